/*
 * Unpacks traffic totals from a variant, accepting only the exact type, without conversion.
 */
#include "DataTransmission.h"

std::optional<DataTransmission> DataTransmission::fromVariant(const QVariant& object) {
    if (object.metaType() != QMetaType::fromType<DataTransmission>()) {
        return std::nullopt;
    }
    return object.value<DataTransmission>();
}
