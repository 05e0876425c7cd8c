#pragma once

#include "outside/text/OutsideText.h"

#include <QString>
#include <QStringView>
#include <optional>

// The order of names in every sorted list of the catalogue: texts are compared in Normalization
// Form C by their Unicode scalar values, case-sensitive and without locale rules (so "Zambia" comes
// before "albania", and "albania" before "Åland"); canonically equivalent texts are equal. An absent
// text sorts after every text, so a list's first entry is one that has its text.
//
// A name's sort key (its Normalization Form C) is made once, from the name as the gate made it (its
// runs of marks cut, so that reordering them costs little), when the name is stored; the store keeps
// it beside the name and sorted fetches compare the stored keys. Keys an older rule made are made
// again once, when the store is opened (KeyRemake).
namespace NameOrder {

// The name in Normalization Form C, the form that compare() expects.
QString sortKey(const OutsideText& name);

// Compares two texts already in sort-key form by Unicode scalar values: negative, zero or positive.
int compare(QStringView a, QStringView b);
// The same for keys that may be absent (null): absent last.
int compare(const QString* a, const QString* b);

// Compares two names by their sort keys.
int compareNames(const std::optional<OutsideText>& a, const std::optional<OutsideText>& b);

} // namespace NameOrder
