/*
 * Builds fetch conditions from a kind, an attribute name and a list of integers; both qint16 forms
 * of in() widen their values and hand them to the vector form.
 */
#include "Predicate.h"

#include <algorithm>

Predicate::Predicate(Kind kind, QString attribute, std::vector<qint64> values)
    : m_kind(kind)
    , m_attribute(std::move(attribute))
    , m_values(std::move(values)) {}

Predicate Predicate::equal(QString attribute, qint64 value) {
    return Predicate(Kind::Equal, std::move(attribute), {value});
}

Predicate Predicate::in(QString attribute, const QList<qint16>& values) {
    return in(std::move(attribute), std::vector<qint64>(values.begin(), values.end()));
}

Predicate Predicate::in(QString attribute, const QSet<qint16>& values) {
    return in(std::move(attribute), std::vector<qint64>(values.begin(), values.end()));
}

Predicate Predicate::in(QString attribute, std::vector<qint64> values) {
    // Sorting comes first because unique drops only neighbouring duplicates: {3, 1, 3} becomes {1,
    // 3, 3}, then {1, 3}.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return Predicate(Kind::In, std::move(attribute), std::move(values));
}
