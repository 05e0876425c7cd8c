/*
 * Reads and writes typed settings through UserDefaults and keeps the run-wide list of declared
 * keys. Each key object adds its own address to one shared registry when it is constructed, and
 * the name queries at the end walk that registry, so they see just the keys constructed by then.
 * The strict readers test the type of the stored variant before converting it, because QVariant
 * would otherwise convert between types silently. Both kinds of catalogue id reader end in
 * catalogueId, which holds the 16-bit range rule.
 */
#include "DefaultsKeys.h"

#include <cmath>
#include <limits>

namespace DefaultsKeys {

namespace {

// Made on first use, so a key declared in any file registers whatever the order of the files'
// initialisation.
std::vector<const Key*>& registry() {
    static std::vector<const Key*> keys;
    return keys;
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits are checked by hand because toLongLong alone would also accept surrounding
// whitespace. So "+7" gives 7 and "-32768" is accepted, while " 7", "32768", a lone sign and an
// empty text give nothing.
std::optional<qint16> int16FromDecimalText(const QString& text) {
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        start = 1;
    }
    if (start == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i))) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10); // fails beyond 64 bits
    if (!ok || number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return static_cast<qint16>(number);
}

// Bool and the floating types are left out on purpose: strict readers rely on this to treat a
// stored true as no number instead of 1. An absent value's invalid variant falls to the default
// too.
bool isIntegerType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<qint16> catalogueId(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QString) {
        return int16FromDecimalText(stored.toString());
    }
    if (isIntegerType(stored.typeId())) {
        const qlonglong number = stored.toLongLong();
        if (number >= std::numeric_limits<qint16>::min() && number <= std::numeric_limits<qint16>::max()) {
            return static_cast<qint16>(number);
        }
        return std::nullopt;
    }
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Float) {
        const double number = stored.toDouble();
        // A real counts only when it is whole: 12.0 gives 12, 12.5 nothing. The finite and range
        // tests must come before the cast, since converting an out-of-range double to an integer
        // is undefined.
        if (std::isfinite(number) && std::trunc(number) == number &&
            number >= std::numeric_limits<qint16>::min() && number <= std::numeric_limits<qint16>::max()) {
            return static_cast<qint16>(number);
        }
    }
    return std::nullopt;
}

bool BoolKey::isTrue(const UserDefaults& defaults) const {
    // The type test comes first because boolValue alone would also turn a stored number or text
    // into true.
    return defaults.holdsBool(name()) && defaults.boolValue(name());
}

bool BoolKey::value(const UserDefaults& defaults) const {
    return defaults.boolValue(name());
}

bool BoolKey::holdsBool(const UserDefaults& defaults) const {
    return defaults.holdsBool(name());
}

void BoolKey::set(bool value, UserDefaults& defaults) const {
    defaults.set(name(), value);
}

std::optional<qint64> IntegerKey::value(const UserDefaults& defaults) const {
    const QVariant stored = defaults.object(name());
    if (!isIntegerType(stored.typeId())) {
        return std::nullopt;
    }
    return stored.toLongLong();
}

qint64 IntegerKey::valueOr(qint64 fallback, const UserDefaults& defaults) const {
    return value(defaults).value_or(fallback);
}

qint64 IntegerKey::coerced(const UserDefaults& defaults) const {
    return defaults.integer(name());
}

void IntegerKey::set(qint64 value, UserDefaults& defaults) const {
    defaults.set(name(), QVariant::fromValue<qint64>(value));
}

std::optional<QString> TextKey::value(const UserDefaults& defaults) const {
    // Without this test toString would turn a stored number into text, which is the job of
    // coerced.
    if (!defaults.holdsString(name())) {
        return std::nullopt;
    }
    return defaults.object(name()).toString();
}

QString TextKey::valueOr(const QString& fallback, const UserDefaults& defaults) const {
    return value(defaults).value_or(fallback);
}

std::optional<QString> TextKey::coerced(const UserDefaults& defaults) const {
    return defaults.string(name());
}

void TextKey::set(const QString& value, UserDefaults& defaults) const {
    defaults.set(name(), value);
}

std::optional<qint16> CatalogueIdKey::value(const UserDefaults& defaults) const {
    return catalogueId(defaults.object(name()));
}

void CatalogueIdKey::setNumber(qint16 id, UserDefaults& defaults) const {
    defaults.set(name(), QVariant::fromValue<qint64>(id));
}

// Stores id 12 as the text "12" where setNumber stores the integer 12; value reads either form
// back as the same id.
void CatalogueIdKey::setText(qint16 id, UserDefaults& defaults) const {
    defaults.set(name(), QString::number(id));
}

std::optional<QList<qint16>> IdListKey::value(const UserDefaults& defaults) const {
    const QVariant stored = defaults.object(name());
    // An absent key fails here as well, whereas a stored empty list passes and gives an empty
    // list, so the two stay distinct.
    if (stored.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QList<qint16> ids;
    for (const QVariant& element : stored.toList()) {
        // Text is not an id here: these lists were only ever written as numbers.
        if (!isIntegerType(element.typeId())) {
            // A whole real such as 12.0 is refused here too, although catalogueId would take it.
            return std::nullopt;
        }
        const auto id = catalogueId(element);
        if (!id) {
            return std::nullopt;
        }
        ids.append(*id);
    }
    return ids;
}

// An absent list and a spoiled one look alike here, so a caller that adds to this result and calls
// set replaces whatever could not be read.
QList<qint16> IdListKey::valueOrEmpty(const UserDefaults& defaults) const {
    return value(defaults).value_or(QList<qint16>());
}

void IdListKey::set(const QList<qint16>& ids, UserDefaults& defaults) const {
    QVariantList list;
    list.reserve(ids.size());
    for (qint16 id : ids) {
        list.append(QVariant::fromValue<qint64>(id));
    }
    defaults.set(name(), list);
}

Key::Key(const char* name, Scope scope)
    : m_name(name)
    , m_scope(scope) {
    // Nothing ever takes the pointer out again, so a key must outlive every use of the registry;
    // the name's characters are not copied either and must last as long.
    registry().push_back(this);
}

const std::vector<const Key*>& declared() {
    return registry();
}

QStringList declaredNames(Scope scope) {
    QStringList names;
    for (const Key* key : registry()) {
        // Two key objects may share a name and scope; the name is then listed once, at its first
        // place.
        if (key->scope() == scope && !names.contains(key->name())) {
            names.append(key->name());
        }
    }
    return names;
}

QStringList storedKeysNotDeclared(Scope scope, const UserDefaults& defaults) {
    const QStringList declaredOfScope = declaredNames(scope);
    QStringList outside;
    for (const QString& key : defaults.storedKeys()) {
        if (!declaredOfScope.contains(key)) {
            outside.append(key);
        }
    }
    return outside;
}

} // namespace DefaultsKeys
