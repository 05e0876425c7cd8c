#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <vector>

// A fetch condition on one numeric attribute, named by the attribute's name in the object model.
// Two forms: the attribute equals an integer, or the attribute's value is one of a set of integers.
// Values only ever reach SQL as bound parameters, and the attribute is looked up in the model, so no
// text of the catalogue can become part of a statement.
class Predicate {
public:
    enum class Kind { Equal, In };

    // "self.<attribute> == value"
    static Predicate equal(QString attribute, qint64 value);
    // "self.<attribute> IN values"; duplicates count once, and an empty set matches nothing.
    static Predicate in(QString attribute, const QList<qint16>& values);
    static Predicate in(QString attribute, const QSet<qint16>& values);
    static Predicate in(QString attribute, std::vector<qint64> values);

    Kind kind() const { return m_kind; }
    const QString& attribute() const { return m_attribute; }
    // The value of an Equal condition.
    qint64 value() const { return m_values.front(); }
    // The values of an In condition, ascending, each once.
    const std::vector<qint64>& values() const { return m_values; }

private:
    Predicate(Kind kind, QString attribute, std::vector<qint64> values);

    Kind m_kind;
    QString m_attribute;
    std::vector<qint64> m_values;
};
