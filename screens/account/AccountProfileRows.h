#pragma once

#include "outside/text/OutsideText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rows of the account screen: a title column and a value column. The value list may be
// shorter than the title list; a row without a value reads "N/A".
struct AccountProfileRows {
    QStringList titles;        // ours
    QList<OutsideText> values; // the account's texts as the gate made them, or ours

    // A value of our own, where the account's texts stand in other rows.
    static OutsideText own(const QString& text);

    // The value shown in the row: its entry, or "N/A" when there is none.
    OutsideText valueAt(int row) const;

    // The four rows of a signed-out user, every value "N/A".
    static AccountProfileRows signedOut();

    // The seven rows of a profile: "User ID" (the client id, "--" without one), "Email",
    // "VPN Username", then "Subscription Type", "Subscription Status:", "Billing Cycle" and the
    // expiry row chosen by the premium status: 1 paid ("Exprires On" = expiry), -1 expired
    // ("Exprired On" = expiry), any other free ("Exprires On" = "---"). An absent status or expiry
    // reads as empty text; the expiry is shown as the back end sent it.
    static AccountProfileRows profile(const OutsideText& email, const OutsideText& username,
                                      std::optional<qint64> clientId, const std::optional<QString>& status,
                                      const OutsideText& plan, const std::optional<OutsideText>& expiry,
                                      qint64 premiumStatus);
};
