/*
 * Fetches a pre-shared key for one dial and settles each request at most once. request() turns the
 * choice into a GeneratePSKInput, starts the time-out, then hands the gate a closure that calls
 * the service; the time-out, the reply handler and the error handler share one Pending, whose flag
 * lets the first of them through. The input draws on both the choice object and the stored
 * defaults, so both must be up to date before request() is called. Paths that end without a
 * callback, such as a missing service or an unhandled code, leave the request to the time-out.
 */
#include "PreSharedKeyRequest.h"

#include "ConnectionLog.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/analytics/MixpanelManager.h"
#include "api/services/GeneratePSKService.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"
#include "vpn/ConnectionClass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

const QString PreSharedKeyRequest::kErrorDomain = QStringLiteral("Tarvo.MAC");

namespace {

const QString kNoCountryMessage =
    QStringLiteral("There’s a problem with the connection, please try again later.");
const QString kTimeoutMessage =
    QStringLiteral("The connection could not be prepared in time, please try again later.");
const QString kLogoutNotification = QStringLiteral("Logout_View_Controller_Notification");

// The number stored under the key (a real is cut to its whole part); nothing when it holds none.
std::optional<qint64> storedIdentifier(const DefaultsKeys::Key& key) {
    const UserDefaults& defaults = UserDefaults::standard();
    return defaults.holdsNumber(key.name()) ? std::optional<qint64>(defaults.integer(key.name()))
                                            : std::nullopt;
}

// Settles a request once: the first of reply, failure and time-out wins.
struct Pending {
    PreSharedKeyRequest::Success success;
    PreSharedKeyRequest::Failure failure;
    bool settled = false;

    void succeed(const QVariantMap& body) {
        if (!settled) {
            // Set before the callback runs, so a callback that leads back here finds the request
            // already settled.
            settled = true;
            success(body);
        }
    }
    void fail(const PreSharedKeyRequest::Error& error) {
        if (!settled) {
            settled = true;
            failure(error);
        }
    }
};

} // namespace

PreSharedKeyRequest::PreSharedKeyRequest(ServiceProvider service, TokenGate gate, Clock& clock,
                                         QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_gate(std::move(gate))
    , m_clock(clock) {}

// A feature picked in the choice stands alone; the enabled features are gathered only when none is
// picked and the purpose is "Quick Connect". A picked feature with id 7 and slug "p2p" gives
// {"aAdvanceFeatures": [{"id": "7", "slug": "p2p"}]}, the id as text.
std::optional<QString> PreSharedKeyRequest::extrasFor(const ConnectionClass& choice) {
    QJsonArray features;
    if (choice.selectedAdvanceFeature) {
        QJsonObject feature{
            {QStringLiteral("id"), QString::number(choice.selectedAdvanceFeature->advance_feature_id())}};
        if (const std::optional<OutsideText> slug = choice.selectedAdvanceFeature->slug()) {
            feature.insert(QStringLiteral("slug"), slug->rawString());
        }
        features.append(feature);
    } else if (AppManager::shared().selectedPurpose == QStringLiteral("Quick Connect")) {
        for (const QVariantMap& enabled : AppManager::enabledAdvanceFeatures()) {
            QJsonObject feature;
            for (const char* key : {"id", "slug"}) {
                const QVariant value = enabled.value(QString::fromLatin1(key));
                // Only text is copied: an id held as a number is left out, not converted. The
                // object is appended even when neither key held text, so the list is then not
                // empty.
                if (value.typeId() == QMetaType::QString) {
                    feature.insert(QString::fromLatin1(key), value.toString());
                }
            }
            features.append(feature);
        }
    }
    if (features.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("aAdvanceFeatures"), features}})
                                .toJson(QJsonDocument::Indented);
    return QString::fromUtf8(json).trimmed();
}

GeneratePSKInput PreSharedKeyRequest::inputFor(const ConnectionClass& choice) {
    GeneratePSKInput input;
    input.clientId = DefaultsKeys::clientId.value();
    input.GUID = DefaultsKeys::guid.coerced();
    // A channel choice sends just the stored channel id; country and city stay as GeneratePSKInput
    // leaves them.
    if (choice.selectedServerType == QStringLiteral("Channel")) {
        input.channelId = storedIdentifier(DefaultsKeys::selectedChannelId);
    } else {
        if (choice.selectedCountry) {
            input.countryId = choice.selectedCountry->country_id();
        }
        // The stored city id stands in when the choice holds no city, so a choice of a country
        // alone relies on QuickViewController having removed that key.
        input.cityId = storedIdentifier(DefaultsKeys::selectedCityId);
        if (choice.selectedCity) {
            input.cityId = choice.selectedCity->city_id();
            // The city's own country id replaces the one set above, so the two ids that are sent
            // belong together.
            input.countryId = choice.selectedCity->country_id();
        }
    }
    const qint64 protocolNumber = AppManager::selectedProtocolNumber();
    input.protocolNumber1 = protocolNumber;
    input.protocolNumber2 = protocolNumber;
    input.protocolNumber3 = protocolNumber;
    input.deviceType = QStringLiteral("mac");
    if (const std::optional<OutsideText> email = DefaultsKeys::email.value()) {
        input.email = email->rawString();
    }
    // Taken once: both signatures are computed from the same text that is sent as the time, and a
    // second reading of the clock could differ from it.
    input.dateTime = Misc::currentDateTime();
    input.sPE = Misc::peSignature(*input.dateTime);
    input.signature = Misc::requestSignature(*input.dateTime);
    input.locale = QStringLiteral("en");
    input.sExtras = extrasFor(choice);
    return input;
}

void PreSharedKeyRequest::request(const ConnectionClass& choice, Success success, Failure failure) {
    auto pending = std::make_shared<Pending>(Pending{std::move(success), std::move(failure)});
    if (choice.selectedServerType != QStringLiteral("Channel") && !choice.selectedCountry) {
        pending->fail({kErrorDomain, 0, OutsideText::composed(kNoCountryMessage, {})});
        return;
    }
    const GeneratePSKInput input = inputFor(choice);
    MixpanelManager::shared().timeTakenToFindFastestServerStart = m_clock.now();
    // Started before the gate is asked, so time spent waiting for the access token counts towards
    // the 30 s.
    m_clock.after(kTimeoutMs, this, [pending] {
        if (!pending->settled) {
            qCDebug(lcConnectionScreens) << "the pre-shared-key request timed out";
        }
        pending->fail({kErrorDomain, 0, OutsideText::composed(kTimeoutMessage, {})});
    });
    // The gate and the transport may answer after this request object is gone (its screen went
    // away meanwhile): they hold a guarded pointer, never this.
    const QPointer<PreSharedKeyRequest> self(this);
    // The key and the credentials are for the account signed in now: the request is marked with its
    // session, so a sign-out before it goes out or before its reply comes silences it.
    const AccountSession::Ref session = AccountSession::current();
    const auto send = [self, input, pending, session] {
        if (!self) {
            qCDebug(lcConnectionScreens) << "the pre-shared-key request is gone: nothing sent";
            return;
        }
        // The gate may open after the time-out; sending then would fetch a key nobody takes.
        if (pending->settled) {
            return;
        }
        GeneratePSKService* service = self->m_service ? self->m_service() : nullptr;
        if (!service) {
            qCDebug(lcConnectionScreens) << "no pre-shared-key service: nothing sent";
            return;
        }
        service->generatePSK(
            input, session,
            [self, pending](const std::shared_ptr<GeneratePSKResponse>& reply) {
                if (!self) {
                    qCDebug(lcConnectionScreens)
                        << "pre-shared-key reply after its request was gone: dropped";
                    return;
                }
                // Noted for each reply that reaches a live request, also one whose code is then
                // ignored or that comes after the time-out.
                MixpanelManager::shared().timeTakenToFindFastestServerEnd = self->m_clock.now();
                const std::optional<qint64> code =
                    ReplyValue::integer(reply->header.value(QStringLiteral("code")));
                const OutsideText message =
                    ReplyValue::outsideText(reply->header.value(QStringLiteral("message")),
                                            OutsideText::Kind::Message)
                        .value_or(OutsideText());
                if (!code) {
                    qCDebug(lcConnectionScreens) << "pre-shared-key reply without an integer code: ignored";
                    return;
                }
                const qint64 value = *code;
                if (value == 0) {
                    // A reply without a body still counts as success and hands over an empty map,
                    // so the success callback must check for the fields it needs.
                    pending->succeed(reply->body.value_or(QVariantMap()));
                } else if (value >= 324 && value <= 326) {
                    pending->fail({kErrorDomain, int(value), message});
                } else if (value == 327) {
                    const Error error{kErrorDomain, int(value), message};
                    // Raised before the notice goes out, so that an observer of the logout can ask
                    // isRejectingTheAccount() and leave the ending of the attempt to the failure
                    // callback below.
                    self->m_rejectingTheAccount = true;
                    if (!pending->settled) {
                        NotificationCenter::defaultCenter().post(kLogoutNotification);
                    }
                    pending->fail(error);
                    // The failure callback may have deleted this request, so the guarded pointer
                    // is tested again before the flag is written.
                    if (self) {
                        self->m_rejectingTheAccount = false;
                    }
                } else {
                    qCDebug(lcConnectionScreens) << "pre-shared-key reply code" << value << "not handled";
                }
            },
            [self, pending](const ApiError&) {
                if (self) {
                    pending->fail({kErrorDomain, 0, OutsideText::composed(kNoCountryMessage, {})});
                }
            });
    };
    // The gate may run send at once, later or not at all; in the last case the timer alone settles
    // the request.
    m_gate(send);
}
