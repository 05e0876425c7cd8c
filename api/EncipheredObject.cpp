/*
 * Takes a reply member through presence, type, decryption and JSON checks in turn, stopping at the
 * first failure with its reason.
 */
#include "EncipheredObject.h"

#include "CryptoHelper.h"
#include "Misc.h"

std::optional<QVariantMap> EncipheredObject::read(const QVariant& member, QString* problem) {
    if (!member.isValid() || (member.typeId() == QMetaType::QString && member.toString().isEmpty())) {
        *problem = QStringLiteral("is missing");
        return std::nullopt;
    }
    if (member.typeId() != QMetaType::QString) {
        *problem = QStringLiteral("is not text");
        return std::nullopt;
    }
    const auto text = CryptoHelper::decrypt(member.toString());
    if (!text) {
        *problem = QStringLiteral("cannot be deciphered");
        return std::nullopt;
    }
    auto object = Misc::convertToDictionary(*text);
    if (!object) {
        *problem = QStringLiteral("does not hold a JSON object");
    }
    // Also reached without an object, once the reason is set; on success problem is left
    // untouched.
    return object;
}
