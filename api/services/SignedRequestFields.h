#pragma once

#include "RequestParameters.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request date, its signature and the locale that every signed request model carries; absent
// after construction, like the models' other fields.
class SignedRequestFields {
public:
    std::optional<QString> dateTime;
    std::optional<QString> signature;
    std::optional<QString> locale;

protected:
    // "sDateTime", "sSignature" and "sLocale", each only when it is set.
    void addSignedFields(QVariantMap& parameters) const {
        RequestParameters::add(parameters, QStringLiteral("sDateTime"), dateTime);
        RequestParameters::add(parameters, QStringLiteral("sSignature"), signature);
        RequestParameters::add(parameters, QStringLiteral("sLocale"), locale);
    }
};
