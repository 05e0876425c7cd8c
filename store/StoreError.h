#pragma once

#include <QString>

// An error value of the object store: a domain, a code and texts for the debug output.
struct StoreError {
    QString domain;
    int code = 0;
    QString localizedDescription;
    QString localizedFailureReason;
    QString underlyingError; // the library's own wording, when there is one

    // "Error Domain=<domain> Code=<code> "<description>""
    QString description() const;
    // The user information as "{key = value; ...}".
    QString userInfoDescription() const;

    // A failure reported by SQLite.
    static StoreError sqlite(int code, const QString& message);
    // The store could not be set up; saves without a store file fail with this error too.
    static StoreError storeUnavailable(const QString& underlying = QString());
};
