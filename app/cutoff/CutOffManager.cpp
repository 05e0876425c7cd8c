/*
 * Keeps the cut-off announcement in the defaults store and answers from there, so what one reply
 * stored still counts after a restart. fetchCutOffTimes() asks the service, saveCutOffTimes()
 * writes the usable fields, and the getters read the store afresh on each call. Readers check the
 * stored type and treat a wrong one as absent, so writers must store exactly the types the readers
 * expect. The running connection count lives beside these values but is changed by
 * incrementConnectionCount() alone.
 */
#include "CutOffManager.h"

#include "api/DateText.h"
#include "api/ReplyValue.h"
#include "api/services/ForceUpdateService.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

namespace {

// Accepts only a value stored as a date; a text that looks like one is not converted and counts as
// absent.
std::optional<QDateTime> storedDate(const DefaultsKeys::Key& key) {
    const QVariant value = key.object();
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid()) {
        return std::nullopt;
    }
    return value.toDateTime();
}

// The stored integer; 0 when absent or not an integer (the store keeps every integer as qint64).
qint64 storedInteger(const DefaultsKeys::Key& key) {
    const QVariant value = key.object();
    return value.typeId() == QMetaType::LongLong ? value.toLongLong() : 0;
}

} // namespace

CutOffManager::CutOffManager() {
    m_service.loadService(ServiceId::ForceUpdate);
}

CutOffManager::~CutOffManager() = default;

CutOffManager& CutOffManager::shared() {
    static CutOffManager instance;
    return instance;
}

std::optional<QDateTime> CutOffManager::preCutOffDate() const {
    return storedDate(preCutOffDateTimeKey);
}

std::optional<QDateTime> CutOffManager::postCutOffDate() const {
    return storedDate(postCutOffDateTimeKey);
}

bool CutOffManager::isInPreCutOffPeriod() const {
    const auto pre = preCutOffDate();
    const auto post = postCutOffDate();
    if (!pre || !post) {
        return false;
    }
    // The time is read once so that both comparisons use the same instant. Both are strict: at the
    // very moment of either date the answer is false.
    const QDateTime now = QDateTime::currentDateTime();
    return *pre<now&& * post> now;
}

std::optional<QDateTime> CutOffManager::parseCutOffDate(const QString& text) const {
    // The strict reader of that shape works in UTC; the same wall-clock time is then taken in the
    // local time zone.
    const auto asUtc = DateText::parseUtc(text);
    if (!asUtc) {
        return std::nullopt;
    }
    // The parts are put together again rather than converted: 10:00:00 in the text stays 10:00:00
    // on the local clock, whatever the offset from UTC.
    const QDateTime local(asUtc->date(), asUtc->time(), Qt::LocalTime);
    return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
}

// The reply handler captures a bare this, so the manager must outlive the request; the shared
// instance does.
void CutOffManager::fetchCutOffTimes() {
    const std::shared_ptr<ForceUpdateService> service = m_service.forceUpdateService;
    if (!service) {
        return;
    }
    // The parameters carry the account signed in now (or nobody), and the reply its member-area
    // address: the reply is that session's, and stores nothing once who is signed in changed.
    service->getCutOffTime(
        AccountSession::current(),
        [this](const std::shared_ptr<CutOffResponseResponse>& reply) { saveCutOffTimes(reply); },
        [](const ApiError&) {});
}

void CutOffManager::saveCutOffTimes(const std::shared_ptr<BaseResponse>& reply) {
    // The cast gives null both for a null reply and for a reply of another class, so one test
    // covers the two.
    const auto cutOff = std::dynamic_pointer_cast<CutOffResponseResponse>(reply);
    if (!cutOff || !cutOff->body) {
        return;
    }
    const QVariantMap& body = *cutOff->body;
    UserDefaults& defaults = UserDefaults::standard();
    const std::pair<QLatin1String, const DefaultsKeys::Key&> dates[] = {
        {QLatin1String("pre_cutoff_datetime"), preCutOffDateTimeKey},
        {QLatin1String("post_cutoff_datetime"), postCutOffDateTimeKey},
    };
    // Each date is handled by itself. A reply with one good date stores it and leaves an absent
    // one as it was; isInPreCutOffPeriod() needs both.
    for (const auto& [field, key] : dates) {
        if (const auto text = ReplyValue::opaqueText(body.value(field))) {
            if (const auto date = parseCutOffDate(*text)) {
                defaults.set(key.name(), *date);
            } else {
                key.remove(defaults);
            }
        }
    }
    if (const auto limit = ReplyValue::integer(body.value(QStringLiteral("connection_count")))) {
        // The explicit qint64 matters: storedInteger() takes only that type and would read another
        // one as 0.
        defaults.set(connectionCountLimitKey.name(), QVariant::fromValue<qint64>(*limit));
    }
    if (const auto address = ReplyValue::outsideText(body.value(QStringLiteral("member_area_url")),
                                                     OutsideText::Kind::Address)) {
        defaults.set(userMemberAreaKey.name(), address->rawString());
    }
}

void CutOffManager::forgetCutOffTimes() {
    // The casts give the braced list a single element type, which the loop needs because the keys
    // are of different classes. The running connection count is not in the list and survives.
    for (const DefaultsKeys::Key* key : {&preCutOffDateTimeKey, &postCutOffDateTimeKey,
                                         static_cast<const DefaultsKeys::Key*>(&connectionCountLimitKey),
                                         static_cast<const DefaultsKeys::Key*>(&userMemberAreaKey)}) {
        key->remove();
    }
}

QString CutOffManager::memberAreaURL() const {
    const UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.holdsString(userMemberAreaKey.name())) {
        return builtInMemberAreaURL();
    }
    return defaults.string(userMemberAreaKey.name()).value_or(builtInMemberAreaURL());
}

QString CutOffManager::builtInMemberAreaURL() {
    return Bundle::main()
        .infoString(QStringLiteral("TarvoMemberAreaURL"))
        .value_or(QStringLiteral("http://127.0.0.1:8787/web/member-area"));
}

// With a limit of 3 and a count of 0, three calls store 1, 2 and 3 and answer false; the fourth
// stores 1 and answers true, and from then on every third call does. With no limit stored the
// limit is 0, so the count stays at 1.
bool CutOffManager::incrementConnectionCount() {
    const qint64 count = storedInteger(connectionCountKey);
    const qint64 limit = storedInteger(connectionCountLimitKey);
    UserDefaults::standard().set(connectionCountKey.name(),
                                 QVariant::fromValue<qint64>(count < limit ? count + 1 : 1));
    return count >= limit;
}
