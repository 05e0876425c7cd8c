#pragma once

#include "api/Service.h"
#include "platform/DefaultsKeys.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class BaseResponse;

// The product cut-off announcement: the back end's two dates, the connection count after which the
// notice comes back, and the member-area address, kept in the defaults store; and the answers the
// screens and the connect flow ask of them. One shared instance, made on first use on the main
// thread and kept until the process ends; it has its own service locator holding only the
// ForceUpdateService (id 11).
class CutOffManager {
public:
    // The keys (declared with the others: every one is the account's).
    static inline const DefaultsKeys::Key& preCutOffDateTimeKey = DefaultsKeys::preCutOffDateTime;
    static inline const DefaultsKeys::Key& postCutOffDateTimeKey = DefaultsKeys::postCutOffDateTime;
    static inline const DefaultsKeys::IntegerKey& connectionCountLimitKey =
        DefaultsKeys::cutOffConnectionCountLimit;
    static inline const DefaultsKeys::TextKey& userMemberAreaKey = DefaultsKeys::cutOffUserMemberArea;
    static inline const DefaultsKeys::IntegerKey& connectionCountKey = DefaultsKeys::cutOffConnectionCount;

    static CutOffManager& shared();

    CutOffManager(const CutOffManager&) = delete;
    CutOffManager& operator=(const CutOffManager&) = delete;
    virtual ~CutOffManager();

    Service& service() { return m_service; }

    // The stored date, when the key holds a date.
    virtual std::optional<QDateTime> preCutOffDate() const;
    virtual std::optional<QDateTime> postCutOffDate() const;
    // True exactly when both dates are stored, the pre date lies before now and the post date
    // after it.
    virtual bool isInPreCutOffPeriod() const;
    // "yyyy-MM-dd HH:mm:ss" in the local time zone; nothing when the text has another shape.
    virtual std::optional<QDateTime> parseCutOffDate(const QString& text) const;

    // Requests the cut-off times through the own locator and saves a reply; a failure changes
    // nothing. Without the service nothing is sent.
    void fetchCutOffTimes();

    // Stores the reply's fields, each only when it has the right type: a date text that does not
    // parse removes its date (switching the notice off); a missing or ill-typed field keeps its
    // key. A reply that is not a cut-off reply, or has no body, changes nothing.
    void saveCutOffTimes(const std::shared_ptr<BaseResponse>& reply);
    // Removes what a reply stored (the dates, the limit, the member-area address). A sign-in starts
    // without what was asked while nobody was signed in: the account's own reply may leave out what
    // the anonymous one named.
    void forgetCutOffTimes();

    // The stored member-area address when it is text, else the built-in one.
    QString memberAreaURL() const;
    // Info.plist's "TarvoMemberAreaURL".
    static QString builtInMemberAreaURL();

    // Counts a connection: below the limit the count goes up by one, otherwise it starts again at
    // 1. Answers whether the count had reached the limit (always true without a limit).
    bool incrementConnectionCount();

protected:
    CutOffManager();

private:
    Service m_service;
};
