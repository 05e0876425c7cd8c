/*
 * Holds a row's values in one vector of slots, where an attribute's index is also its slot and
 * derived text keys have slots of their own. Incoming QVariants are converted by the static stored
 * functions, then written through storeSlot or storeInteger, which report each changed slot to the
 * context. Relationships are left to the context, which answers and changes them on request.
 * Without a context, or once deleted, setters change nothing while attributes stay readable.
 * assign applies the same conversions to a bare vector, with no context to tell.
 */
#include "ManagedObject.h"

#include "ObjectContext.h"

#include <cmath>
#include <limits>

namespace {

// A whole number from a QVariant holding any numeric type; nothing for other kinds.
std::optional<qint64> wholeNumber(const QVariant& value) {
    // The two types the store and the catalogue import hand in are read in place.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return qvariant_cast<qlonglong>(value);
    case QMetaType::Int:
        return qvariant_cast<int>(value);
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar: {
        const qulonglong number = value.toULongLong();
        // A larger number would turn negative in the cast: 2^63 would become -2^63.
        if (number > qulonglong(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return qint64(number);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Only exact whole numbers pass: 3.0 gives 3, 2.5 is refused. The limit lies just below
        // 2^53 (about 9.007e15), up to which a double can tell neighbouring whole numbers apart.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
            return std::nullopt;
        }
        return qint64(number);
    }
    // Bools and strings end here, even a string of digits; storedInteger handles a bool itself
    // before it calls this.
    default:
        return std::nullopt;
    }
}

} // namespace

// Starts with the entity's default values and no context, so setters have no effect until
// ObjectContext attaches the object.
ManagedObject::ManagedObject(const EntityDescription& entity)
    : m_entity(&entity)
    , m_values(entity.defaultSlots())
    , m_members(entity.relationships().size()) {}

ManagedObject::~ManagedObject() {
    if (m_context && !m_deleted) {
        m_context->forget(*this);
    }
}

QVariant ManagedObject::value(QStringView attribute) const {
    return valueAt(m_entity->attributeIndex(attribute));
}

// A numeric slot that holds no number reads as zero or false, so an invalid QVariant means an
// absent text or an index out of range.
QVariant ManagedObject::valueAt(int index) const {
    if (index < 0 || size_t(index) >= m_entity->attributes().size()) {
        return {};
    }
    switch (m_entity->attributes()[size_t(index)].type) {
    case AttributeType::Int16:
        return int(int16At(index));
    case AttributeType::Bool:
        return boolAt(index);
    case AttributeType::Float:
        return floatAt(index);
    case AttributeType::Text:
        if (const auto text = textAt(index)) {
            return text->rawString();
        }
        return {};
    }
    return {};
}

bool ManagedObject::setValue(QStringView attribute, const QVariant& value) {
    return setValueAt(m_entity->attributeIndex(attribute), value);
}

// True means that the value was acceptable, not that it was stored: an unchanged value, a deleted
// object or one without a context also gives true.
bool ManagedObject::setValueAt(int index, const QVariant& value) {
    if (index < 0 || size_t(index) >= m_entity->attributes().size()) {
        return false;
    }
    const AttributeType type = m_entity->attributes()[size_t(index)].type;
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Bool: {
        const std::optional<qint64> number = storedInteger(type, value);
        if (!number) {
            return false;
        }
        storeInteger(index, *number);
        return true;
    }
    case AttributeType::Float: {
        const std::optional<double> number = storedReal(value);
        if (!number) {
            return false;
        }
        storeSlot(index, *number);
        return true;
    }
    case AttributeType::Text: {
        if (value.typeId() == QMetaType::QString) {
            // A text the row already holds as the gate made it would pass it unchanged.
            const auto* current = std::get_if<OutsideText>(&m_values[size_t(index)]);
            if (current && current->rawString() == value.toString()) {
                return true;
            }
        }
        const auto text = storedText(m_entity->attributes()[size_t(index)].textKind, value);
        if (!text) {
            return false;
        }
        setTextAt(index, *text);
        return true;
    }
    }
    return false;
}

// The vector must already have a slot for each attribute and key of the entity, since only the
// attribute index is checked.
bool ManagedObject::assign(const EntityDescription& entity, std::vector<StoredValue>& values, int attribute,
                           const QVariant& value) {
    if (attribute < 0 || size_t(attribute) >= entity.attributes().size()) {
        return false;
    }
    const AttributeDescription& description = entity.attributes()[size_t(attribute)];
    switch (description.type) {
    case AttributeType::Int16:
    case AttributeType::Bool:
        if (const std::optional<qint64> number = storedInteger(description.type, value)) {
            values[size_t(attribute)] = *number;
            return true;
        }
        return false;
    case AttributeType::Float:
        if (const std::optional<double> number = storedReal(value)) {
            values[size_t(attribute)] = *number;
            return true;
        }
        return false;
    case AttributeType::Text: {
        const auto text = storedText(description.textKind, value);
        if (!text) {
            return false;
        }
        // The outer optional said the value was accepted; the inner one says whether there is a
        // text.
        values[size_t(attribute)] = *text ? StoredValue(**text) : StoredValue(std::monostate());
        // The keys are set or cleared with the text, so that no key describes a text the row no
        // longer has.
        for (const int keySlot : {entity.sortKeySlot(attribute), entity.searchKeySlot(attribute)}) {
            if (keySlot >= 0) {
                values[size_t(keySlot)] =
                    *text ? StoredValue(entity.keyOf(keySlot, **text)) : StoredValue(std::monostate());
            }
        }
        return true;
    }
    }
    return false;
}

// Three outcomes: an empty outer optional refuses the value, a filled one with nothing inside
// clears the text, and otherwise the text is inside.
std::optional<std::optional<OutsideText>> ManagedObject::storedText(OutsideText::Kind kind,
                                                                    const QVariant& value) {
    // A JSON null, which Qt hands over as a null pointer in a valid QVariant, clears the text just
    // as an invalid one does.
    if (!value.isValid() || value.isNull()) {
        return std::optional<OutsideText>();
    }
    if (value.typeId() == QMetaType::QString) {
        return std::optional(OutsideText::admit(value.toString(), kind));
    }
    // Taken as it is: the gate is not passed again and the kind plays no part.
    if (value.metaType() == QMetaType::fromType<OutsideText>()) {
        return std::optional(value.value<OutsideText>());
    }
    return std::nullopt;
}

std::optional<qint64> ManagedObject::storedInteger(AttributeType type, const QVariant& value) {
    if (type == AttributeType::Bool) {
        if (value.typeId() == QMetaType::Bool) {
            return value.toBool() ? 1 : 0;
        }
        const auto number = wholeNumber(value);
        if (!number) {
            return std::nullopt;
        }
        // Any whole number other than zero becomes 1, so 5 is stored as 1, while 0.5 has been
        // refused above.
        return *number != 0 ? 1 : 0;
    }
    const auto number = wholeNumber(value);
    // Refused rather than wrapped: 32767 is stored, but 32768 would read back as -32768. A bool is
    // refused for an Int16 too.
    if (!number || *number < std::numeric_limits<qint16>::min() ||
        *number > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> ManagedObject::storedReal(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    // QVariant would convert these two, giving 1 for true and 2.5 for "2.5", so they are excluded
    // by type.
    if (!ok || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString) {
        return std::nullopt;
    }
    // Rounding to float first makes the value equal to what setFloatAt stores for the same number.
    // Otherwise 0.1 would differ from the stored 0.10000000149 and count as a change at each
    // write.
    return double(float(number));
}

qint64 ManagedObject::integerSlot(int slot) const {
    const StoredValue& value = m_values[size_t(slot)];
    if (const auto* number = std::get_if<qint64>(&value)) {
        return *number;
    }
    return 0;
}

qint16 ManagedObject::int16At(int attribute) const {
    return qint16(integerSlot(attribute));
}

void ManagedObject::setInt16At(int attribute, qint16 value) {
    storeInteger(attribute, value);
}

bool ManagedObject::boolAt(int attribute) const {
    return integerSlot(attribute) != 0;
}

void ManagedObject::setBoolAt(int attribute, bool value) {
    storeInteger(attribute, value ? 1 : 0);
}

float ManagedObject::floatAt(int attribute) const {
    const StoredValue& value = m_values[size_t(attribute)];
    if (const auto* number = std::get_if<double>(&value)) {
        return float(*number);
    }
    return 0.0f;
}

void ManagedObject::setFloatAt(int attribute, float value) {
    storeSlot(attribute, double(value));
}

std::optional<OutsideText> ManagedObject::textAt(int attribute) const {
    const StoredValue& value = m_values[size_t(attribute)];
    if (const auto* text = std::get_if<OutsideText>(&value)) {
        return *text;
    }
    return std::nullopt;
}

void ManagedObject::setTextAt(int attribute, const std::optional<OutsideText>& value) {
    const auto* current = std::get_if<OutsideText>(&m_values[size_t(attribute)]);
    // A slot without a text counts as unchanged when the text is to be cleared. The keys are then
    // left alone as well, which relies on them having been written together with the text.
    if (m_deleted || !m_context || (value ? current && *current == *value : !current)) {
        return; // most writes of an import change nothing: no key is made for them
    }
    storeSlot(attribute, value ? StoredValue(*value) : StoredValue(std::monostate()));
    // The keys are made once, here, from the text as the gate made it.
    for (const int keySlot : {m_entity->sortKeySlot(attribute), m_entity->searchKeySlot(attribute)}) {
        if (keySlot >= 0) {
            // storeSlot compares once more, so a key that comes out the same for a different text
            // is not reported as changed.
            storeSlot(keySlot,
                      value ? StoredValue(m_entity->keyOf(keySlot, *value)) : StoredValue(std::monostate()));
        }
    }
}

QStringView ManagedObject::searchKeyAt(int attribute) const {
    // Only for an attribute that has a search key, as the slot is not checked. The view points
    // into the slot and must not be used after the key is changed or the object is gone.
    const auto* key = std::get_if<QString>(&m_values[size_t(m_entity->searchKeySlot(attribute))]);
    return key ? QStringView(*key) : QStringView();
}

void ManagedObject::storeInteger(int slot, qint64 value) {
    // The same as storeSlot without making a value to compare: most writes of an import change nothing.
    const auto* current = std::get_if<qint64>(&m_values[size_t(slot)]);
    // A slot that holds no number counts as changed even for 0, although it already reads as 0.
    if (m_deleted || !m_context || (current && *current == value)) {
        return;
    }
    m_values[size_t(slot)] = value;
    // Called after the write, so the context finds the new value in the slot.
    m_context->objectDidChange(*this, slot);
}

void ManagedObject::storeSlot(int slot, StoredValue value) {
    if (m_deleted || !m_context || m_values[size_t(slot)] == value) {
        return;
    }
    m_values[size_t(slot)] = std::move(value);
    m_context->objectDidChange(*this, slot);
}

std::shared_ptr<ManagedObject> ManagedObject::toOneAt(int relationship) const {
    // The getters of relationships test only the context, whereas the setters below also refuse a
    // deleted object.
    return m_context ? m_context->destination(*this, relationship) : nullptr;
}

void ManagedObject::setToOneAt(int relationship, const std::shared_ptr<ManagedObject>& destination) {
    if (m_context && !m_deleted) {
        m_context->setDestination(*this, relationship, destination);
    }
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::toManyAt(int relationship) const {
    return m_context ? m_context->members(*this, relationship) : QList<std::shared_ptr<ManagedObject>>();
}

void ManagedObject::setToManyAt(int relationship, const QList<std::shared_ptr<ManagedObject>>& members) {
    if (m_context && !m_deleted) {
        m_context->setMembers(*this, relationship, members);
    }
}

void ManagedObject::setToManyRowKeysAt(int relationship, std::vector<qint64> rowKeys) {
    if (m_context && !m_deleted) {
        m_context->setMemberRowKeys(*this, relationship, std::move(rowKeys));
    }
}
