#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The order of names in every sorted list of the catalogue: texts are compared in Normalization
// Form C by their Unicode scalar values, case-sensitive and without locale rules (so "Zambia" comes
// before "albania", and "albania" before "Åland"); canonically equivalent texts are equal. An absent
// text sorts after every text, so a list's first entry is one that has its text.
namespace NameOrder {

// The text in Normalization Form C, the form that compare() expects.
QString sortKey(const QString& text);
std::optional<QString> sortKey(const std::optional<QString>& text);

// Compares two texts already in sort-key form by Unicode scalar values: negative, zero or positive.
int compare(QStringView a, QStringView b);
int compare(const std::optional<QString>& a, const std::optional<QString>& b);

// Compares two texts in any form.
int compareNames(const std::optional<QString>& a, const std::optional<QString>& b);

} // namespace NameOrder
