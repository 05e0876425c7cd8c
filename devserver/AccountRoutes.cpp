/*
 * Serves the account, device, credential and support endpoints from a single in-memory
 * AccountBackEnd. Registration proves the cipher key and parses the options before it touches the
 * routes, so a refused start adds none. The route handlers, the control member and the deferred
 * publishing step then hold the same back end through a shared pointer, so a device registered by
 * one request or a code scripted by the control member shows in the next reply. The state lasts as
 * long as the process; only the demo account's file is written to disk.
 */
#include "AccountRoutes.h"

#include "DevServer.h"
#include "api/PasswordCipher.h"
#include "platform/PropertyList.h"
#include "platform/Uuid.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <memory>

#ifndef TARVO_DEVSERVER_DEMO_ACCOUNT
// The build may define this path itself; without that, the file lands in the working directory.
#define TARVO_DEVSERVER_DEMO_ACCOUNT "devserver-demo-account.json"
#endif

namespace {

const QString kDemoAccountOption = QStringLiteral("demo-account");
const QString kPskCodeOption = QStringLiteral("psk-code");
const QString kControlMember = QStringLiteral("account");

// Draws each character on its own from the system generator; bounded() excludes its upper limit,
// so an alphabet of 16 characters gives the indexes 0 to 15. The alphabet must not be empty,
// because then no index is valid.
QString randomText(int length, QStringView alphabet) {
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        text.append(alphabet[QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))]);
    }
    return text;
}

// The alphabet leaves out l, I, O, 0 and 1, which are easily mistaken for each other when the
// printed password is typed by hand. That leaves 57 characters for each of the 20 places.
QString randomPassword() {
    return randomText(20, u"abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
}

// Callers handle 0 before they come here. The default is reachable, because neither the option nor
// the control member limits the code to the four listed: 400, for instance, is sent with the
// general message.
QString pskRefusal(int code) {
    switch (code) {
    case 324:
        return QStringLiteral("No server is available for this location right now.");
    case 325:
        return QStringLiteral("The pre-shared key could not be issued.");
    case 326:
        return QStringLiteral("Your plan does not include this location.");
    case 327:
        return QStringLiteral("Your session has ended. Please sign in again.");
    default:
        return QStringLiteral("The request was refused.");
    }
}

// What the stand-in back end knows: the demo account, its devices and the scripted answers.
struct AccountBackEnd {
    QString uniSpe; // key and vector of the VPN password's cipher
    const QString email = QStringLiteral("demo@example.com");
    const QString username = QStringLiteral("demo");
    // Drawn once, when the back end is constructed, so login, the printed line and the account
    // file agree for the whole run.
    QString password = randomPassword();
    // Also part of the profile route's path and the only client id that device registration
    // accepts.
    const qint64 clientId = 4242;
    const QString guid = Uuid::makeString();
    const QString uuid = Uuid::makeString();
    const QString vpnUsername = QStringLiteral("tarvo-demo");
    QString vpnPassword = randomPassword();
    QMap<QString, qint64> devices; // device id -> client id
    // Device named in the profile reply: the latest one registered, or empty once that one is
    // unregistered.
    QString lastDeviceId;
    // 0 makes generate-psk issue credentials; another value is sent as the header code of a
    // refusal.
    int pskCode = 0;
    // The header code of the support-ticket and feedback replies (0: accepted, with a thank-you).
    int supportCode = 0;
    // The only names control() accepts inside "cutOff"; a member added to the object below must be
    // listed here too before it can be scripted.
    inline static const QStringList kCutOffMembers{
        QStringLiteral("pre_cutoff_datetime"), QStringLiteral("post_cutoff_datetime"),
        QStringLiteral("connection_count"), QStringLiteral("member_area_url")};
    QJsonObject cutOff{
        {QStringLiteral("pre_cutoff_datetime"), QStringLiteral("2099-01-01 00:00:00")},
        {QStringLiteral("post_cutoff_datetime"), QStringLiteral("2099-02-01 00:00:00")},
        {QStringLiteral("connection_count"), 5},
        {QStringLiteral("member_area_url"), QStringLiteral("http://127.0.0.1:8787/web/member-area")},
    };

    // Login and profile share this record. The VPN password is enciphered anew on each call with
    // uniSpe, so that field must be set before the routes answer; a failed encryption would show
    // as an empty password.
    QJsonObject userRecord(const QString& deviceId) const {
        QJsonObject user{
            {QStringLiteral("sEmail"), email},
            {QStringLiteral("sUserName"), username},
            {QStringLiteral("sFirstName"), QStringLiteral("Demo")},
            {QStringLiteral("sLastName"), QStringLiteral("User")},
            {QStringLiteral("iClientId"), clientId},
            {QStringLiteral("iIsPremium"), 1},
            {QStringLiteral("sExpiry"), QStringLiteral("2099-12-31")},
            {QStringLiteral("sPlan"), QStringLiteral("Premium yearly")},
            {QStringLiteral("iIsLifetimeUser"), 0},
            {QStringLiteral("sVPNPassword"),
             PasswordCipher::encrypt(vpnPassword, uniSpe).value_or(QString())},
            {QStringLiteral("sVPNUserName"), vpnUsername},
            {QStringLiteral("sSKU"), QStringLiteral("tarvo.premium.yearly")},
            {QStringLiteral("sGUID"), guid},
            {QStringLiteral("iIsNewlyCreated"), 0},
            {QStringLiteral("sUuid"), uuid},
        };
        // Without a device id the member is left out altogether, not sent as an empty text.
        if (!deviceId.isEmpty()) {
            user.insert(QStringLiteral("sDeviceId"), deviceId);
        }
        return user;
    }

    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure on the way
    // leaves an earlier account file whole. On false, error holds the reason.
    bool writeAccountFile(const QString& path, QString* error) const {
        QSaveFile file(path);
        const QJsonObject account{{QStringLiteral("email"), email},
                                  {QStringLiteral("username"), username},
                                  {QStringLiteral("password"), password},
                                  {QStringLiteral("clientId"), clientId}};
        if (!file.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write the demo-account file ") + path;
            return false;
        }
        // Narrowed to the owner before the password is written, so the contents are not readable
        // by others in between.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(account).toJson());
        // The result of write() needs no check of its own: commit() also returns false when an
        // earlier write failed.
        if (!file.commit()) {
            *error = QStringLiteral("cannot write the demo-account file ") + path;
            return false;
        }
        return true;
    }

    ApiReply supportReply(const QString& thanks) const {
        if (supportCode != 0) {
            return ApiReply::envelope({}, supportCode, QStringLiteral("The request was refused."));
        }
        return ApiReply::envelope({}, 0, thanks);
    }

    // Takes {"pskCode": int, "supportCode": int, "cutOff": {...}}, where a cut-off member that is
    // null is left out of the replies from then on; nothing changes when a member is unusable.
    bool control(const QJsonValue& value, QString* error) {
        if (!value.isObject()) {
            *error = QStringLiteral("\"account\" takes an object");
            return false;
        }
        const QJsonObject object = value.toObject();
        // Kept optional to tell an absent "pskCode" from an explicit 0, which switches the refusal
        // off.
        std::optional<int> code;
        int nextSupportCode = supportCode;
        // Changes gather in copies and reach the fields only after the whole object has passed.
        // With {"cutOff": {"other": 1}, "supportCode": 5} the unknown member returns false and the
        // support code stays as it was.
        QJsonObject nextCutOff = cutOff;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("pskCode") && it.value().isDouble()) {
                code = it.value().toInt();
            } else if (it.key() == QLatin1String("supportCode") && it.value().isDouble()) {
                nextSupportCode = it.value().toInt();
            } else if (it.key() == QLatin1String("cutOff") && it.value().isObject()) {
                const QJsonObject dates = it.value().toObject();
                // Members are merged one by one, so {"connection_count": 3} changes that count and
                // leaves both dates alone.
                for (auto member = dates.begin(); member != dates.end(); ++member) {
                    if (!kCutOffMembers.contains(member.key())) {
                        *error = QStringLiteral("unknown cut-off member: ") + member.key();
                        return false;
                    }
                    if (member.value().isNull()) {
                        nextCutOff.remove(member.key()); // the reply leaves it out
                    } else {
                        // Also brings back a member that an earlier null removed.
                        nextCutOff.insert(member.key(), member.value());
                    }
                }
            } else {
                *error = QStringLiteral("unknown account member or wrong type: ") + it.key();
                return false;
            }
        }
        // From here on nothing can fail, so the three settings change together.
        if (code) {
            pskCode = *code;
        }
        cutOff = nextCutOff;
        supportCode = nextSupportCode;
        return true;
    }
};

// Gives an empty text for a request without a parsed body as well as for a missing key, so
// handlers test for emptiness alone.
QString text(const ApiRequest& request, const QString& key) {
    return request.body ? request.body->value(key).toString() : QString();
}

// Each handler that needs the back end copies the shared pointer, which keeps the state alive
// after registration returns. The handlers read its fields at request time, so control changes
// need no new routes.
void addRoutes(ApiRoutes& routes, const std::shared_ptr<AccountBackEnd>& backEnd) {
    const QString post = QStringLiteral("POST");
    const QString get = QStringLiteral("GET");

    routes.add(post, QStringLiteral("users/login"), [backEnd](const ApiRequest& request) {
        // This one member carries either the e-mail address, compared without regard to case, or
        // the user name, which must match exactly.
        const QString login = text(request, QStringLiteral("sEmail"));
        const bool knownUser =
            login.compare(backEnd->email, Qt::CaseInsensitive) == 0 || login == backEnd->username;
        if (!knownUser || text(request, QStringLiteral("sPassword")) != backEnd->password) {
            return ApiReply::envelope({}, 1, QStringLiteral("The email address or password is incorrect."));
        }
        // The device id is only echoed into the record; the device list changes through
        // devices/register alone.
        return ApiReply::envelope(backEnd->userRecord(text(request, QStringLiteral("sDeviceId"))));
    });
    routes.add(post, QStringLiteral("devices/register"), [backEnd](const ApiRequest& request) {
        const QString deviceId = text(request, QStringLiteral("sDeviceId"));
        // A missing body or a value that is not a number becomes 0, which differs from the demo
        // client's id and is refused below.
        const qint64 clientId =
            request.body ? request.body->value(QStringLiteral("iClientId")).toLongLong() : 0;
        if (deviceId.isEmpty() || clientId != backEnd->clientId) {
            return ApiReply::envelope({}, 1, QStringLiteral("The device could not be registered."));
        }
        // Registering the same id again replaces its entry, so the printed device count does not
        // grow.
        backEnd->devices.insert(deviceId, clientId);
        backEnd->lastDeviceId = deviceId;
        std::printf("tarvo-devserver: device %s registered (%zu devices)\n", qPrintable(deviceId),
                    static_cast<size_t>(backEnd->devices.size()));
        // Standard output is usually buffered when it goes to a file or pipe; flushing makes the
        // line visible at once.
        std::fflush(stdout);
        return ApiReply::envelope({}, 0, QStringLiteral("Device registered."));
    });
    routes.add(post, QStringLiteral("devices/unregister"), [backEnd](const ApiRequest& request) {
        const QString deviceId = text(request, QStringLiteral("sDeviceId"));
        // An unknown device prints nothing but still gets the success reply, so the call can be
        // repeated.
        if (backEnd->devices.remove(deviceId) > 0) {
            std::printf("tarvo-devserver: device %s unregistered (%zu devices)\n", qPrintable(deviceId),
                        static_cast<size_t>(backEnd->devices.size()));
            std::fflush(stdout);
        }
        // Other devices may still be registered, yet none takes this place: the profile carries no
        // device id until the next registration.
        if (backEnd->lastDeviceId == deviceId) {
            backEnd->lastDeviceId.clear();
        }
        return ApiReply::envelope({}, 0, QStringLiteral("Device unregistered."));
    });
    // The id is fixed into the path at registration, giving users/4242/profile; this route covers
    // no other client.
    routes.add(get, QStringLiteral("users/%1/profile").arg(backEnd->clientId), [backEnd](const ApiRequest&) {
        return ApiReply::envelope(backEnd->userRecord(backEnd->lastDeviceId));
    });
    routes.add(post, QStringLiteral("password/email"), [](const ApiRequest&) {
        return ApiReply::envelope({}, 0, QStringLiteral("We have e-mailed your password reset link."));
    });
    routes.add(post, QStringLiteral("applications/generate-psk"), [backEnd](const ApiRequest&) {
        // Read on every request, so a refusal scripted while the server runs applies to the next
        // call. The credentials below keep the same user name and password, while the "psk" of 32
        // hexadecimal digits is drawn anew each time.
        if (backEnd->pskCode != 0) {
            return ApiReply::envelope({}, backEnd->pskCode, pskRefusal(backEnd->pskCode));
        }
        return ApiReply::envelope({
            {QStringLiteral("vpnUsername"), backEnd->vpnUsername},
            {QStringLiteral("vpnPassword"),
             PasswordCipher::encrypt(backEnd->vpnPassword, backEnd->uniSpe).value_or(QString())},
            {QStringLiteral("psk"), randomText(32, u"0123456789abcdef")},
        });
    });
    routes.add(get, QStringLiteral("ip2location"), [](const ApiRequest&) {
        return ApiReply::envelope({
            {QStringLiteral("success"), true},
            {QStringLiteral("ip"), QStringLiteral("203.0.113.7")},
            {QStringLiteral("city"), QStringLiteral("Amsterdam")},
            {QStringLiteral("country"), QStringLiteral("Netherlands")},
            {QStringLiteral("iso2"), QStringLiteral("NL")},
            {QStringLiteral("isp"), QStringLiteral("Example Transit B.V.")},
            {QStringLiteral("latitude"), QStringLiteral("52.3740")},
            {QStringLiteral("longituge"), QStringLiteral("4.8897")},
        });
    });
    // Sends the stored object as it is, which is how a member removed by a null disappears from
    // the reply.
    routes.add(get, QStringLiteral("getCutOffTime"),
               [backEnd](const ApiRequest&) { return ApiReply::envelope(backEnd->cutOff); });
    routes.add(get, QStringLiteral("referal-content"), [](const ApiRequest&) {
        return ApiReply::envelope({
            {QStringLiteral("title"), QStringLiteral("Invite your friends")},
            {QStringLiteral("description"), QStringLiteral("Share Tarvo and both of you get a month free.")},
            {QStringLiteral("button_text"), QStringLiteral("Invite")},
            {QStringLiteral("share_message"), QStringLiteral("Try Tarvo with me.")},
            {QStringLiteral("invite_url"), QStringLiteral("http://127.0.0.1:8787/web/invite")},
            {QStringLiteral("referral_url"), QStringLiteral("http://127.0.0.1:8787/web/referral")},
            {QStringLiteral("status"), 1},
        });
    });
    routes.add(post, QStringLiteral("tickets/ticket"), [backEnd](const ApiRequest&) {
        return backEnd->supportReply(
            QStringLiteral("Your ticket has been created. We will get back to you soon."));
    });
    routes.add(post, QStringLiteral("applications/feedback"), [backEnd](const ApiRequest&) {
        return backEnd->supportReply(QStringLiteral("Thank you for your feedback."));
    });
    for (const QString& path : {QStringLiteral("requestChannel"), QStringLiteral("network-monitoring")}) {
        routes.add(post, path, [](const ApiRequest&) { return ApiReply::envelope(); });
    }
}

} // namespace

// The default code is the text "0", so the number check in registerAccountRoutes also passes when
// the option is not given.
QList<QCommandLineOption> accountRouteOptions() {
    return {
        {kDemoAccountOption, QStringLiteral("Write the demo account's e-mail and password to this file."),
         QStringLiteral("json"), QStringLiteral(TARVO_DEVSERVER_DEMO_ACCOUNT)},
        {kPskCodeOption,
         QStringLiteral("Answer applications/generate-psk with this header code (324 to 327)."),
         QStringLiteral("code"), QStringLiteral("0")},
    };
}

// The parser must already have processed the command line and must know the "secrets" option,
// which is not among those of accountRouteOptions().
bool registerAccountRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser,
                           std::function<bool()>* publishDemoAccount) {
    // Returns false so that a caller can report and leave in one statement. It captures nothing,
    // so the publishing step can keep a copy after this function has returned.
    auto fail = [](const QString& error) {
        std::fprintf(stderr, "tarvo-devserver: %s\n", qPrintable(error));
        return false;
    };
    auto backEnd = std::make_shared<AccountBackEnd>();
    const auto secrets = PropertyList::fromFile(parser.value(QStringLiteral("secrets")));
    const QVariant uniSpe = secrets ? secrets->toMap().value(QStringLiteral("UNI_SPE")) : QVariant();
    // The type is checked first because toString() would also turn a number into text. The trial
    // encryption of an empty text then proves the key usable at start, rather than leaving empty
    // passwords in later replies.
    if (uniSpe.typeId() != QMetaType::QString || !PasswordCipher::encrypt(QString(), uniSpe.toString())) {
        return fail(QStringLiteral("the secrets lack a UNI_SPE of 16 bytes"));
    }
    backEnd->uniSpe = uniSpe.toString();
    bool ok = false;
    // Only a text that is no number is refused here; the range is left to pskRefusal().
    backEnd->pskCode = parser.value(kPskCodeOption).toInt(&ok);
    if (!ok) {
        return fail(QStringLiteral("--psk-code takes a number"));
    }
    // The file names the account of the devserver that answers on the ports: it is written only
    // once this one listens, so a devserver that cannot bind leaves a running one's file alone.
    *publishDemoAccount = [backEnd, fail, accountFile = parser.value(kDemoAccountOption)] {
        // Runs later, when the caller invokes the step; the captured back end and path keep it
        // independent of the parser's lifetime.
        QString error;
        if (!backEnd->writeAccountFile(accountFile, &error)) {
            return fail(error);
        }
        std::printf("tarvo-devserver demo account: %s / %s (written to %s)\n", qPrintable(backEnd->email),
                    qPrintable(backEnd->password), qPrintable(accountFile));
        std::fflush(stdout);
        return true;
    };

    addRoutes(routes, backEnd);
    server.addControl(kControlMember, [backEnd](const QJsonValue& value, QString* why) {
        return backEnd->control(value, why);
    });
    return true;
}
