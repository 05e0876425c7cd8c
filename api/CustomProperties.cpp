/*
 * Finds a request's existing callback holder among its direct children, or creates one with the
 * request as parent.
 */
#include "CustomProperties.h"

#include <QNetworkReply>

CustomProperties::CustomProperties(QObject* owner)
    : QObject(owner) {}

CustomProperties* CustomProperties::of(QNetworkReply* request) {
    if (auto* existing = request->findChild<CustomProperties*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new CustomProperties(request);
}
