/*
 * Answers from the process-wide QNetworkInformation instance, trying to load one if there is none
 * yet. A missing instance and one without reachability support both become nullopt, which the
 * overload turns into the answer.
 */
#include "NetworkReachability.h"

#include "vpn/VpnLog.h"

#include <QDebug>

namespace {

QNetworkInformation* loadedInformation() {
    static bool attempted = false;
    if (!attempted && !QNetworkInformation::instance()) {
        // Set before loading, so a failed load is neither repeated nor logged again on later
        // calls.
        attempted = true;
        if (!QNetworkInformation::loadDefaultBackend() &&
            !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            qCDebug(lcVpn).noquote() << QStringLiteral(
                "No network-information backend could be loaded; the network counts as reachable.");
        }
    }
    return QNetworkInformation::instance();
}

} // namespace

bool NetworkReachability::isReachable() {
    const QNetworkInformation* information = loadedInformation();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability)) {
        return isReachable(std::nullopt);
    }
    return isReachable(information->reachability());
}

bool NetworkReachability::isReachable(std::optional<QNetworkInformation::Reachability> reachability) {
    // Unknown, Local and Site give false just as Disconnected does.
    return !reachability || *reachability == QNetworkInformation::Reachability::Online;
}
