// devserver itself: what its log records, how its script shapes answers, what it serves.
// It shares the build's secrets with this program's bundle, so both sides use the same cipher.
#include "DevServerProcess.h"
#include "api/CryptoHelper.h"
#include "api/Misc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// What one request came to. The elapsed time runs from just before the request is issued until its
// body has been read, so connecting counts too.
struct Answer {
    int status = 0; // 0: no connection
    QByteArray body;
    qint64 elapsedMs = 0;
};

// Sends one request and turns the event loop until the reply is finished, so requests made by
// successive calls reach the server one after another and log entries can be read by index. The
// manager lives for one call, which means a connection kept open by an earlier call is not reused
// after a port went down or came back.
Answer send(const QByteArray& verb, const QString& url, const QByteArray& body = {},
            const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
    // timeout the test has failed but goes on with whatever the reply holds.
    EXPECT_TRUE(TestSupport::waitUntil([reply] { return reply->isFinished(); }));
    // Without an HTTP response the status attribute is an invalid QVariant, and toInt() makes 0 of
    // it. Braced initialisers are evaluated from left to right, so the clock is read after the
    // body.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  clock.elapsed()};
    reply->deleteLater();
    return answer;
}

// Compact JSON, then encrypted: the form in which the tests send parameters, either as a POST body
// or as the "body" item of a query.
QString encipher(const QVariantMap& parameters) {
    return CryptoHelper::encrypt(
               QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact))
        .value();
}

// The signature is computed from the very string sent as sDateTime. A test that changes one of the
// two without the other makes the pair mismatched.
QVariantMap signedParameters(const QString& dateTime) {
    return {{"sDateTime", dateTime}, {"sSignature", Misc::requestSignature(dateTime)}, {"sLocale", "en"}};
}

TEST(DevServerTest, LogShowsDecipheredBodiesAndChecksTheirSignature) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    const QString dateTime = Misc::currentDateTime();
    QVariantMap withSecret = signedParameters(dateTime);
    withSecret.insert("sPassword", "hunter2");
    // The same parameters as a well-signed request; insert() replaces the value of an existing
    // key, so the signature alone is wrong here.
    QVariantMap forged = signedParameters(dateTime);
    forged.insert("sSignature", Misc::md5Hex("forged"));

    // POST: the raw Base64 body; GET: the "body" query item, encoded as the transport does.
    const Answer post = send("POST", devserver.baseURL() + "diagnostics/echo",
                             encipher(withSecret).toLatin1(), {{"Authorization", "Bearer secret-token"}});
    QUrlQuery query;
    // Base64 may hold "+", "/" and "=". Encoded beforehand, a "+" travels as %2B; QUrlQuery would
    // leave a bare "+" as it is, and a server may read that as a space.
    query.addQueryItem("body", QString::fromLatin1(QUrl::toPercentEncoding(encipher(forged))));
    const Answer get =
        send("GET", devserver.baseURL(false) + "diagnostics/echo?" + query.toString(QUrl::FullyEncoded));
    // This body does not go through encipher(). The server is expected to answer it with 200 all
    // the same and to note the failure in the log.
    const Answer garbled = send("POST", devserver.baseURL() + "diagnostics/echo", "bm90IGEgY2lwaGVy");

    // Paths without an endpoint of their own get the empty envelope.
    EXPECT_EQ(post.status, 200);
    // Compared as parsed objects, so the order of the keys and the white space in the reply do not
    // matter.
    EXPECT_EQ(QJsonDocument::fromJson(post.body).object(),
              (QJsonObject{{"header", QJsonObject{{"code", 0}, {"message", ""}}}, {"body", QJsonObject{}}}));
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(garbled.status, 200);

    const QList<QJsonObject> log = devserver.log();
    // ASSERT, because the lines below index the list: log[0] is the POST, log[1] the GET on the
    // secondary port, log[2] the body that cannot be deciphered.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].value("method"), "POST");
    EXPECT_EQ(log[0].value("port"), "primary");
    EXPECT_EQ(log[0].value("path"), "/api/diagnostics/echo");
    EXPECT_EQ(log[0].value("url"), devserver.baseURL() + "diagnostics/echo");
    EXPECT_EQ(log[0].value("signatureValid"), true);
    const QJsonObject body = log[0].value("body").toObject();
    EXPECT_EQ(body.value("sDateTime"), dateTime);
    EXPECT_EQ(body.value("sLocale"), "en");
    // Secrets stay out of the file.
    EXPECT_EQ(body.value("sPassword"), "<redacted>");
    // Headers are logged as [name, value] pairs. The flag is needed because the check inside the
    // loop would pass unnoticed if the Authorization header were missing from the log altogether.
    bool sawAuthorization = false;
    for (const QJsonValue& header : log[0].value("headers").toArray()) {
        if (header.toArray().at(0).toString() == "Authorization") {
            sawAuthorization = true;
            EXPECT_EQ(header.toArray().at(1), "Bearer <redacted>");
        }
    }
    EXPECT_TRUE(sawAuthorization);
    QFile file(devserver.logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched as well, since the checks above look at two fields and a secret
    // could also turn up elsewhere in an entry.
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("hunter2") || text.contains("secret-token"));

    EXPECT_EQ(log[1].value("port"), "secondary");
    EXPECT_EQ(log[1].value("body").toObject().value("sLocale"), "en");
    EXPECT_EQ(log[1].value("signatureValid"), false);
    // The key has to be present with an explicit null: value() gives Undefined for a missing key,
    // and that does not equal Null. For the same reason signatureValid must be there as false.
    EXPECT_EQ(log[2].value("body"), QJsonValue::Null);
    EXPECT_EQ(log[2].value("signatureValid"), false);
    EXPECT_FALSE(log[2].value("bodyError").toString().isEmpty());
}

TEST(DevServerTest, ScriptFromTheCommandLineAndTheControlPathShapesAnswers) {
    DevServerProcess devserver;
    // start() needs a number for both ports even though the secondary one begins down. It reads
    // the numbers once, so a port that comes up later has to use the one announced here.
    ASSERT_TRUE(devserver.start(
        {"--down", "secondary", "--status", "503", "--body", "non-json", "--script-port", "primary"}));
    const QString path = "applications/data";
    const Answer scripted = send("GET", devserver.baseURL(true) + path);
    EXPECT_EQ(scripted.status, 503);
    EXPECT_TRUE(scripted.body.startsWith("<html>"));
    EXPECT_EQ(send("GET", devserver.baseURL(false) + path).status, 0); // refused

    // The empty object gives the secondary port a script without "down", which brings it up. The
    // primary port's 503 and HTML body are replaced as a whole by the new delay, status and empty
    // body.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 400}, {"status", 299}, {"body", ""}}},
                                   {"secondary", QJsonObject{}}}));
    const Answer slow = send("GET", devserver.baseURL(true) + path);
    EXPECT_EQ(slow.status, 299);
    EXPECT_TRUE(slow.body.isEmpty());
    // The bound is 50 ms below the 400 ms asked for, so a timer that fires slightly early still
    // passes. There is no upper bound, as a busy machine may take longer.
    EXPECT_GE(slow.elapsedMs, 350);
    EXPECT_EQ(send("GET", devserver.baseURL(false) + path).status, 200);

    ASSERT_TRUE(devserver.control({{"secondary", QJsonObject{{"down", true}}}}));
    EXPECT_EQ(send("GET", devserver.baseURL(false) + path).status, 0);
    // A message that takes down the port it came on is still answered, and the port is down then.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"down", true}}}, {"secondary", QJsonObject{}}}));
    // With the primary port down, the next control() gets 0 from it and goes on to the secondary
    // port. That is why the message above raised the secondary one: with both down, no port could
    // take a message.
    EXPECT_EQ(send("GET", devserver.baseURL(true) + path).status, 0);
    EXPECT_EQ(send("GET", devserver.baseURL(false) + path).status, 200);
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{}}}));
    EXPECT_EQ(send("GET", devserver.baseURL(true) + path).status, 200);
    // control() is also false when neither port can be reached, but the primary port has just
    // answered, so these two are refusals: an unknown port name, and a "down" that is a string
    // instead of a boolean.
    EXPECT_FALSE(devserver.control({{"tertiary", QJsonObject{}}}));
    EXPECT_FALSE(devserver.control({{"primary", QJsonObject{{"down", "yes"}}}}));
}

// The sentinel of "nothing more was sent": it ends its wait on its own request only, not on a
// request of the program's that is logged meanwhile, and it reaches the log with the primary port
// down too.
TEST(DevServerTest, TheLogSentinelWaitsForItsOwnRequest) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    // From here on each sentinel fails on the primary port first and then goes to the secondary
    // one.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"down", true}}}}));
    // Counts by prefix, because logSentinel() numbers its paths: /api/sentinel-1, then
    // /api/sentinel-2.
    const auto sentinels = [&devserver] {
        int count = 0;
        for (const QJsonObject& entry : devserver.log()) {
            count += entry.value("path").toString().startsWith("/api/sentinel") ? 1 : 0;
        }
        return count;
    };

    // A request of the program's, on its way (it leaves with the sentinel's first turn of the event
    // loop), is logged while the sentinel waits.
    QNetworkAccessManager manager;
    // Sent to the secondary port, the one that is up, and deliberately not waited for here.
    QNetworkReply* program =
        manager.get(QNetworkRequest(QUrl(devserver.baseURL(false) + "applications/data")));
    ASSERT_TRUE(devserver.logSentinel());
    // One entry although two ports were tried: the attempt on the closed port leaves nothing in
    // the log.
    EXPECT_EQ(sentinels(), 1);
    // The sentinel's return says nothing about this request, so its end is awaited before the
    // entries are counted. The expected 2 are this request and the sentinel; the control message
    // sent earlier is not among them.
    ASSERT_TRUE(TestSupport::waitUntil([program] { return program->isFinished(); }));
    program->deleteLater();
    EXPECT_EQ(devserver.log().size(), 2);

    // The new sentinel has a new number, so the entry of the first one, still in the log, cannot
    // end this wait.
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_EQ(sentinels(), 2);
}

TEST(DevServerTest, StaticFilesAreServedFromTheirRootOnly) {
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(root.path()).mkpath("premium/mac/6.3.0"));
    QFile config(root.path() + "/premium/mac/6.3.0/config.json");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"base_url":"http://127.0.0.1:8787/api/"})");
    // Closing flushes the buffered text to disk, where another process is about to read it.
    config.close();
    QFile secret(outside.path() + "/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("outside");
    secret.close();
    // A link inside the root whose target lies outside it. Its path looks harmless as text, so the
    // server has to judge the resolved location to refuse it.
    ASSERT_TRUE(QFile::link(outside.path(), root.path() + "/escape"));

    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start({"--static-root", root.path()}));
    const Answer file = send("GET", devserver.origin() + "/premium/mac/6.3.0/config.json");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, R"({"base_url":"http://127.0.0.1:8787/api/"})");
    EXPECT_EQ(send("GET", devserver.origin() + "/escape/secret.txt").status, 404);
    EXPECT_EQ(send("GET", devserver.origin() + "/missing.json").status, 404);

    // A raw request line keeps its "..", which a URL class would resolve away.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, devserver.primaryPort());
    ASSERT_TRUE(socket.waitForConnected(TestSupport::patienceMilliseconds));
    // Both temporary folders normally share a parent, so this comes out like
    // "../other-folder/secret.txt". Simply appended to the root, it would name a file that exists,
    // so a 404 shows a refusal and not a missing file.
    const QByteArray relative = QDir(root.path()).relativeFilePath(outside.path() + "/secret.txt").toUtf8();
    socket.write("GET /" + relative + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    // The reply may arrive in pieces, so they are gathered until the blank line that ends the
    // headers; the status line is complete by then.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        socket.waitForReadyRead(50);
        reply += socket.readAll();
        return reply.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 404")) << reply.constData();
}

TEST(DevServerTest, WebPagesAreServedAsHtmlOnThePrimaryPortOnly) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    // The first path ends in a slash and the other two do not; both forms must be served.
    for (const char* path : {"/web/security_tools_app/", "/web/lookout-app", "/web/review"}) {
        const Answer page = send("GET", devserver.origin() + path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_TRUE(page.body.startsWith("<!DOCTYPE html>")) << path;
        EXPECT_EQ(send("GET", devserver.origin(false) + path).status, 404) << path;
    }
}

TEST(DevServerTest, TicketAndFeedbackAnswerWithAThankYouOrTheScriptedCode) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    // One enciphered body serves for each request below, so the server must accept the same date
    // and signature more than once.
    const QByteArray body = encipher(signedParameters(Misc::currentDateTime())).toLatin1();
    // If the reply is not JSON, the result is an empty object, whose "code" is Undefined and not
    // 0, so the comparisons below fail instead of passing by accident.
    auto header = [&](const char* path) {
        return QJsonDocument::fromJson(send("POST", devserver.baseURL() + path, body).body)
            .object()
            .value("header")
            .toObject();
    };
    EXPECT_EQ(header("tickets/ticket").value("code"), 0);
    EXPECT_FALSE(header("tickets/ticket").value("message").toString().isEmpty());
    EXPECT_EQ(header("applications/feedback").value("code"), 0);
    EXPECT_FALSE(header("applications/feedback").value("message").toString().isEmpty());

    // "account" stands beside the port names in a control message. Its one supportCode governs
    // both endpoints and stays until another message sets it, as the 0 below does.
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"supportCode", 5}}}}));
    EXPECT_EQ(header("tickets/ticket").value("code"), 5);
    EXPECT_EQ(header("applications/feedback").value("code"), 5);
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"supportCode", 0}}}}));
    EXPECT_EQ(header("tickets/ticket").value("code"), 0);
}

// A sign-in and other secret-bearing requests, sent as the transport sends them (a POST body and
// a GET "body" query item): the log keeps the deciphered parameters, but neither a secret nor the
// enciphered text that carries it, and only its owner can read the file.
TEST(DevServerTest, LogHoldsNoSecretInClearOrEncipheredAndIsTheOwnersAlone) {
    QTemporaryDir dir;
    const QString accountFile = dir.filePath(QStringLiteral("demo.json"));
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start({QStringLiteral("--demo-account"), accountFile}));
    // Read straight after start(), so the server must have written the account file before it
    // announces its ports.
    QFile account(accountFile);
    ASSERT_TRUE(account.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(account.readAll()).object();
    const QString password = demo.value("password").toString();
    // An empty password would be found in any text and make the search of the log below
    // meaningless.
    ASSERT_FALSE(password.isEmpty());

    // One request per case, in this order, so log[i] belongs to cases[i]. The e-mail address is
    // among the parameters but not among the secret texts, because the log is meant to keep it.
    struct Case {
        const char* name;
        QByteArray verb;
        QString path;
        QVariantMap secrets;     // sent beside the signed parameters
        QStringList secretTexts; // none of them may appear in the log
    } cases[] = {
        {"sign-in by POST",
         "POST",
         "users/login",
         {{"sEmail", demo.value("email").toString()}, {"sPassword", password}},
         {password}},
        {"sign-in by GET",
         "GET",
         "users/login",
         {{"sEmail", demo.value("email").toString()}, {"sPassword", password}},
         {password}},
        {"VPN password and pre-shared key",
         "POST",
         "diagnostics/echo",
         {{"sVPNPassword", "vpn-pass-7Q"}, {"psk", "psk-9Z"}, {"pskCode", "psk-code-3X"}},
         {"vpn-pass-7Q", "psk-9Z", "psk-code-3X"}},
        {"tokens at any depth",
         "POST",
         "diagnostics/echo",
         {{"sToken", "tok-A1"},
          {"sDeviceToken", "tok-B2"},
          {"nested", QVariantMap{{"access_token", "tok-C3"},
                                 {"list", QVariantList{QVariantMap{{"refresh_token", "tok-D4"}}}}}}},
         {"tok-A1", "tok-B2", "tok-C3", "tok-D4"}},
    };
    QStringList enciphered;
    for (const Case& c : cases) {
        QVariantMap parameters = signedParameters(Misc::currentDateTime());
        parameters.insert(c.secrets);
        const QString cipherText = encipher(parameters);
        // Kept exactly as sent, for the search of the log at the end.
        enciphered.append(cipherText);
        Answer answer;
        if (c.verb == "POST") {
            answer = send("POST", devserver.baseURL() + c.path, cipherText.toLatin1());
        } else {
            QUrlQuery query;
            query.addQueryItem("body", QString::fromLatin1(QUrl::toPercentEncoding(cipherText)));
            answer = send("GET", devserver.baseURL() + c.path + "?" + query.toString(QUrl::FullyEncoded));
        }
        // ASSERT ends the test at the first bad answer, since the entries are looked up by
        // position afterwards.
        ASSERT_EQ(answer.status, 200) << c.name;
        if (c.verb == "POST" && c.path == "users/login") {
            // A real sign-in: the demo account's credentials were taken.
            EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("header").toObject().value("code"),
                      0);
        }
    }

    const QList<QJsonObject> log = devserver.log();
    ASSERT_EQ(log.size(), std::size(cases));
    // The deciphered parameters are still there, with a mark for each secret.
    const QJsonObject signIn = log[0].value("body").toObject();
    EXPECT_EQ(signIn.value("sEmail"), demo.value("email"));
    EXPECT_EQ(signIn.value("sPassword"), "<redacted>");
    EXPECT_EQ(log[1].value("body").toObject().value("sPassword"), "<redacted>");
    EXPECT_EQ(log[2].value("body").toObject().value("psk"), "<redacted>");
    EXPECT_EQ(log[3].value("body").toObject().value("nested").toObject().value("access_token"), "<redacted>");

    QFile file(devserver.logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const Case& c : cases) {
        for (const QString& secret : c.secretTexts) {
            EXPECT_FALSE(text.contains(secret.toUtf8())) << c.name << ": " << secret.toStdString();
        }
    }
    for (const QString& cipherText : enciphered) {
        // A fragment is enough: neither the Base64 text nor its percent-encoded form is written.
        EXPECT_FALSE(text.contains(cipherText.left(24).toLatin1()));
        // An escaped character takes three places, so these 24 cover fewer characters of the
        // cipher text than the fragment above. The two are equal when the start holds nothing to
        // escape.
        EXPECT_FALSE(text.contains(QUrl::toPercentEncoding(cipherText).left(24)));
    }
    // Owner, group and others: read and write for the owner alone (0600).
    const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
    // permissions() also reports the current user's rights in bits of their own (0x0700). The mask
    // drops them and keeps owner, group and others, so the expected value is 0x4000 | 0x2000 =
    // 0x6000.
    EXPECT_EQ(QFileInfo(devserver.logPath()).permissions() & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// A second devserver whose port is taken ends without touching the demo-account file of the one
// that answers on it.
TEST(DevServerTest, ADevServerThatCannotListenLeavesTheRunningOnesDemoAccountFileAlone) {
    QTemporaryDir dir;
    const QString accountFile = dir.filePath(QStringLiteral("demo-account.json"));
    DevServerProcess running;
    ASSERT_TRUE(running.start({QStringLiteral("--demo-account"), accountFile}));
    QFile written(accountFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    // Makes sure the copy holds a real account; two empty contents would compare equal and prove
    // nothing.
    ASSERT_TRUE(before.contains("demo@example.com"));

    DevServerProcess second;
    // start() puts these arguments after its own "--port 0", so the test relies on the later
    // --port winning. When the process ends without its ready line, the wait in start() stops
    // early, the primary port is still 0 and start() returns false.
    EXPECT_FALSE(second.start({QStringLiteral("--port"), QString::number(running.primaryPort()),
                               QStringLiteral("--demo-account"), accountFile}));
    // Reopening starts again at the beginning of the file, so the whole content is compared with
    // the copy taken before the second server ran.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
}
