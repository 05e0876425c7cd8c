#include "AccountProfileRows.h"

QString AccountProfileRows::valueAt(int row) const {
    return row >= 0 && row < values.size() ? values.at(row) : QStringLiteral("N/A");
}

AccountProfileRows AccountProfileRows::signedOut() {
    return {{QStringLiteral("User ID"), QStringLiteral("Subscription Status"),
             QStringLiteral("Subscription Type"), QStringLiteral("Expires On")},
            {}};
}

AccountProfileRows AccountProfileRows::profile(const QString& email, const QString& username,
                                               std::optional<qint64> clientId,
                                               const std::optional<QString>& status, const QString& plan,
                                               const std::optional<QString>& expiry, qint64 premiumStatus) {
    QString type = QStringLiteral("Free");
    QString lastTitle = QStringLiteral("Exprires On");
    QString lastValue = QStringLiteral("---");
    if (premiumStatus == 1) {
        type = QStringLiteral("Paid");
        lastValue = expiry.value_or(QString());
    } else if (premiumStatus == -1) {
        type = QStringLiteral("Expired");
        lastTitle = QStringLiteral("Exprired On");
        lastValue = expiry.value_or(QString());
    }
    AccountProfileRows rows;
    rows.titles = {QStringLiteral("User ID"),
                   QStringLiteral("Email"),
                   QStringLiteral("VPN Username"),
                   QStringLiteral("Subscription Type"),
                   QStringLiteral("Subscription Status:"),
                   QStringLiteral("Billing Cycle"),
                   lastTitle};
    rows.values = {clientId ? QString::number(*clientId) : QStringLiteral("--"),
                   email,
                   username,
                   type,
                   status.value_or(QString()),
                   plan,
                   lastValue};
    return rows;
}
