/*
 * Builds the title and value columns of the account screen for a signed-out user or a profile.
 * Texts made here pass through own(), so that they share one type with the account's texts. Titles
 * and values are paired by index alone.
 */
#include "AccountProfileRows.h"

OutsideText AccountProfileRows::own(const QString& text) {
    return OutsideText::composed(text, {}, OutsideText::Kind::Name);
}

OutsideText AccountProfileRows::valueAt(int row) const {
    // Negative rows and rows past the end take the fallback, which lets signedOut leave its value
    // list empty.
    return row >= 0 && row < values.size() ? values.at(row) : own(QStringLiteral("N/A"));
}

AccountProfileRows AccountProfileRows::signedOut() {
    return {{QStringLiteral("User ID"), QStringLiteral("Subscription Status"),
             QStringLiteral("Subscription Type"), QStringLiteral("Expires On")},
            {}};
}

AccountProfileRows AccountProfileRows::profile(const OutsideText& email, const OutsideText& username,
                                               std::optional<qint64> clientId,
                                               const std::optional<QString>& status, const OutsideText& plan,
                                               const std::optional<OutsideText>& expiry,
                                               qint64 premiumStatus) {
    // Starts from the free case, which a premium status such as 0 or 2 keeps; the expiry is then
    // ignored.
    QString type = QStringLiteral("Free");
    QString lastTitle = QStringLiteral("Exprires On");
    OutsideText lastValue = own(QStringLiteral("---"));
    if (premiumStatus == 1) {
        type = QStringLiteral("Paid");
        lastValue = expiry.value_or(OutsideText());
    } else if (premiumStatus == -1) {
        type = QStringLiteral("Expired");
        lastTitle = QStringLiteral("Exprired On");
        lastValue = expiry.value_or(OutsideText());
    }
    AccountProfileRows rows;
    // The order must match rows.values below: a title inserted here without its value would shift
    // the rows after it.
    rows.titles = {QStringLiteral("User ID"),
                   QStringLiteral("Email"),
                   QStringLiteral("VPN Username"),
                   QStringLiteral("Subscription Type"),
                   QStringLiteral("Subscription Status:"),
                   QStringLiteral("Billing Cycle"),
                   lastTitle};
    rows.values = {own(clientId ? QString::number(*clientId) : QStringLiteral("--")),
                   email,
                   username,
                   own(type),
                   own(status.value_or(QString())),
                   plan,
                   lastValue};
    return rows;
}
