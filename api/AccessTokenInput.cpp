/*
 * Builds the token request's parameter map from a small table that pairs each sent name with its
 * field.
 */
#include "AccessTokenInput.h"

QVariantMap AccessTokenInput::toDictionary() const {
    QVariantMap parameters;
    const std::pair<const char*, const std::optional<QString>*> sent[] = {
        {"client_id", &qrt_client_id},
        {"client_secret", &qrt_client_secret},
        {"scope", &qrt_scope},
        {"grant_type", &qrt_grant_type},
    };
    for (const auto& [key, field] : sent) {
        // One star gives the optional and two give its text, so a field set to empty text is still
        // inserted.
        if (*field) {
            parameters.insert(QString::fromLatin1(key), **field);
        }
    }
    return parameters;
}
