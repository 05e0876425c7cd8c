/*
 * Builds the store's error values and turns them into debug text: description() gives the one-line
 * form, userInfoDescription() the detailed texts, and the two factories fill the fields by
 * position.
 */
#include "StoreError.h"

#include <QStringList>

QString StoreError::description() const {
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(domain).arg(code).arg(localizedDescription);
}

// Empty texts are left out, so an error from sqlite() with a message shows localizedDescription
// alone, and one with no texts gives "{}".
QString StoreError::userInfoDescription() const {
    QStringList entries;
    if (!localizedDescription.isEmpty()) {
        entries.append(QStringLiteral("localizedDescription = \"%1\"").arg(localizedDescription));
    }
    if (!localizedFailureReason.isEmpty()) {
        entries.append(QStringLiteral("localizedFailureReason = \"%1\"").arg(localizedFailureReason));
    }
    if (!underlyingError.isEmpty()) {
        entries.append(QStringLiteral("underlyingError = \"%1\"").arg(underlyingError));
    }
    return QLatin1Char('{') + entries.join(QLatin1String("; ")) + QLatin1Char('}');
}

StoreError StoreError::sqlite(int code, const QString& message) {
    // SQLite's message becomes the main description here, whereas storeUnavailable() puts it under
    // underlyingError.
    return {QStringLiteral("SQLite"), code, message, QString(), QString()};
}

StoreError StoreError::storeUnavailable(const QString& underlying) {
    return {QStringLiteral("YOUR_ERROR_DOMAIN"), 9999,
            QStringLiteral("Failed to initialize the application's saved data"),
            QStringLiteral("There was an error creating or loading the application's saved data."),
            underlying};
}
