// The catalogue, smart-connect and help services: their models read by hand, the bundle's
// smart-connect file, and the three calls against devserver (what crosses the wire and what the
// replies become), including the catalogue's empty and error variants and the static snapshot.
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "ServiceWireSupport.h"
#include "api/services/GetAllDataService.h"
#include "api/services/HelpService.h"
#include "api/services/SmartConnectService.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ServiceWireSupport;

namespace {

// Turns the text of a case into the map a model parses. Malformed text or a top-level array gives
// an empty map without an error, so a typing mistake in a case looks like a reply without members.
QVariantMap json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

// Fills the four fields that the inputs of the three services have in common. The signature is
// made from the stored time, not from a second reading of the clock. The application type and the
// version stay unset here, although both appear in the requests that devserver logs.
template <class Input> Input signedInput() {
    Input input;
    input.deviceType = "mac";
    input.dateTime = Misc::currentDateTime();
    input.signature = Misc::requestSignature(*input.dateTime);
    input.locale = "en";
    return input;
}

TEST(CatalogueServiceModels, SmartConnectRepliesAreReadServerByServer) {
    SmartConnectResponse reply;
    ASSERT_TRUE(reply.parse(json(R"({"header": {"code": 0, "message": ""}, "body": {"smart_connect": [
        {"protocol_number": 4, "dns": "a.example", "server_type": "smart"},
        {"protocol_number": "5", "dns": "b.example", "server_type": "smart"},
        {"protocol_number": 1.5, "dns": 7}]}})")));
    // A member of the wrong type is left unset without dropping its server. The text "5" and the
    // fraction 1.5 are both no protocol number, and the dns of 7 is no text, yet all three entries
    // remain.
    ASSERT_EQ(reply.servers.size(), 3);
    EXPECT_EQ(reply.servers[0].protocol_number, 4);
    EXPECT_EQ(reply.servers[0].dns, "a.example");
    EXPECT_EQ(reply.servers[1].protocol_number, std::nullopt);
    EXPECT_EQ(reply.servers[1].dns, "b.example");
    EXPECT_EQ(reply.servers[1].server_type, "smart");
    EXPECT_EQ(reply.servers[2].protocol_number, std::nullopt);
    EXPECT_EQ(reply.servers[2].dns, std::nullopt);

    // A missing list is an empty one, but a list of another type makes the reply unreadable, as
    // does an entry that is no object. The header is required. A body that is missing or is an
    // array is accepted and leaves the model without a body.
    const struct {
        const char* reply;
        bool readable;
        qsizetype servers;
        bool body;
    } cases[] = {
        {R"({"header": {"code": 0}, "body": {"smart_connect": []}})", true, 0, true},
        {R"({"header": {"code": 0}, "body": {}})", true, 0, true},
        {R"({"header": {"code": 1}, "body": []})", true, 0, false},
        {R"({"header": {"code": 1}})", true, 0, false},
        {R"({"body": {"smart_connect": []}})", false, 0, true},
        {R"({"header": [], "body": {}})", false, 0, true},
        {R"({"header": {"code": 0}, "body": {"smart_connect": {}}})", false, 0, true},
        {R"({"header": {"code": 0}, "body": {"smart_connect": [{"dns": "a"}, "b"]}})", false, 1, true},
    };
    for (const auto& c : cases) {
        SmartConnectResponse model;
        EXPECT_EQ(model.parse(json(c.reply)), c.readable) << c.reply;
        // After a refusal the model may be partly filled, so its contents are compared just for
        // readable replies.
        if (c.readable) {
            EXPECT_EQ(model.servers.size(), c.servers) << c.reply;
            EXPECT_EQ(model.body.has_value(), c.body) << c.reply;
        }
    }
}

TEST(CatalogueServiceModels, HelpRepliesAreReadArticleByArticle) {
    HelpResponse reply;
    ASSERT_TRUE(reply.parse(json(R"({"header": {"code": 0}, "body": {"helpContent": [
        {"title": "Q1", "description": "A1", "id": 7, "sort_order": 2, "is_updated": 0, "is_deleted": 1},
        {"title": 5, "description": null, "id": 40000, "sort_order": "3", "is_updated": 1.5, "is_deleted": true}
    ]}})")));
    EXPECT_TRUE(reply.holdsHelpContent);
    ASSERT_EQ(reply.helpContents.size(), 2);
    const Help& first = reply.helpContents[0];
    EXPECT_EQ(first.title, "Q1");
    EXPECT_EQ(first.help_description, "A1");
    EXPECT_EQ(first.contentID, 7);
    EXPECT_EQ(first.sort_order, 2);
    EXPECT_EQ(first.is_updated, 0);
    EXPECT_EQ(first.is_deleted, 1);
    // Every member given here is unusable and stays unset. The id 40000 is a whole number, so
    // contentID is limited by range as well as by type. The boolean true is not taken as 1, and
    // 1.5 is not rounded.
    const Help& second = reply.helpContents[1];
    EXPECT_EQ(second.title, std::nullopt);
    EXPECT_EQ(second.help_description, std::nullopt);
    EXPECT_EQ(second.contentID, std::nullopt);
    EXPECT_EQ(second.sort_order, std::nullopt);
    EXPECT_EQ(second.is_updated, std::nullopt);
    EXPECT_EQ(second.is_deleted, std::nullopt);
    EXPECT_EQ(second.sAppType, std::nullopt);

    // Only a body holding a "helpContent" array counts as a list of articles, an empty one included.
    const struct {
        const char* reply;
        bool readable;
        bool holdsHelpContent;
    } cases[] = {
        {R"({"header": {"code": 0}, "body": {"helpContent": []}})", true, true},
        {R"({"header": {"code": 3, "message": "No"}})", true, false},
        {R"({"header": {"code": 0}, "body": {}})", true, false},
        {R"({"header": {"code": 0}, "body": {"helpContent": {}}})", true, false},
        {R"({"header": {"code": 0}, "body": "none"})", true, false},
        {R"({"header": {"code": 0}, "body": {"helpContent": [1]}})", false, false},
        {R"({"body": {"helpContent": []}})", false, false},
    };
    // Here, unlike in the smart-connect reply, a "helpContent" of the wrong type is still readable
    // and merely counts as no list. An entry that is no object does make the reply unreadable, and
    // then neither the flag nor any article is kept.
    for (const auto& c : cases) {
        HelpResponse model;
        EXPECT_EQ(model.parse(json(c.reply)), c.readable) << c.reply;
        EXPECT_EQ(model.holdsHelpContent, c.holdsHelpContent) << c.reply;
        EXPECT_TRUE(model.helpContents.isEmpty()) << c.reply;
    }
}

TEST(CatalogueServiceModels, InputsSendOnlyTheirSetFieldsAndNeverTheTimeStamp) {
    GetAllDataInput data = signedInput<GetAllDataInput>();
    data.timeStamp = "2026-01-01 00:00:00";
    const QVariantMap parameters = data.toDictionary();
    // The map returns its keys sorted, so the expected names have to be listed alphabetically.
    EXPECT_EQ(parameters.keys(), (QStringList{"sDateTime", "sDeviceType", "sLocale", "sSignature"}));
    // Looking through the values as well shows that the time stamp has not slipped in under
    // another name.
    EXPECT_FALSE(parameters.values().contains(QVariant("2026-01-01 00:00:00")));

    SmartConnectInput smart;
    // One set field gives one entry: unset fields are left out, not sent as empty text.
    smart.sAppType = "Premium";
    EXPECT_EQ(smart.toDictionary(), (QVariantMap{{"sAppType", "Premium"}}));
    EXPECT_TRUE(HelpInput().toDictionary().isEmpty());
    EXPECT_EQ(signedInput<HelpInput>().toDictionary().keys(),
              (QStringList{"sDateTime", "sDeviceType", "sLocale", "sSignature"}));
}

TEST(CatalogueServiceModels, TheBundledSmartConnectFileHasTheReplyLayout) {
    const auto path = Bundle::main().pathForResource("smartconnect_premium", "json");
    ASSERT_TRUE(path);
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    SmartConnectResponse reply;
    ASSERT_TRUE(reply.parse(QJsonDocument::fromJson(file.readAll()).object().toVariantMap()));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(reply.servers.isEmpty());
    for (const SmartConnectServer& server : reply.servers) {
        // The parser tolerates servers with missing members, so the completeness of the bundled
        // entries has to be checked here.
        EXPECT_TRUE(server.protocol_number && server.dns && server.server_type);
    }
}

// Fixture with a devserver for each test and two ways to fetch a catalogue model. getAllData()
// goes through the service's own call, while getSnapshot() uses the service's transport with a
// whole address. Both wait for the answer and return the finished call, so a test can switch
// devserver's variant with control() and fetch again.
class CatalogueServicesWireTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    void SetUp() override {
        ASSERT_TRUE(devserver.start());
        useDevServer(devserver);
    }
    void TearDown() override { TestSupport::resetEndpointsWhenIdle(); }

    // The catalogue call with its reply.
    Call<GetAllDataResponse> getAllData() {
        Call<GetAllDataResponse> call;
        auto service = std::make_shared<GetAllDataService>();
        GetAllDataInput input = signedInput<GetAllDataInput>();
        // A recognisable value that no other field holds, so that a test can search the logged
        // request for it.
        input.timeStamp = "2026-05-05 05:05:05";
        service->getAllData(input, call.success(), call.failure());
        EXPECT_TRUE(call.wait());
        return call;
    }

    // The snapshot, fetched as a whole URL into a catalogue reply model.
    Call<GetAllDataResponse> getSnapshot() {
        Call<GetAllDataResponse> call;
        auto service = std::make_shared<GetAllDataService>();
        // The snapshot lies outside the API's base address, so the transport must take the text as
        // a complete URL.
        service->http->isCustomURL = true;
        auto model = std::make_shared<GetAllDataResponse>();
        // The transport fills the model passed as the last argument, and the callback hands that
        // same model on without using the raw reply. The callback refers to the local call, which
        // is why the function waits before it returns.
        service->http->get(
            devserver.origin() + "/apps-tarvo/premium/mac/6.3.0/data.json", QVariantMap(),
            [&call, model](const HttpReply&) { call.success()(model); }, call.failure(), model);
        EXPECT_TRUE(call.wait());
        return call;
    }

    DevServerProcess devserver;
};

TEST_F(CatalogueServicesWireTest, EachCallIsASignedGetWithTheHeaderSet) {
    Call<SmartConnectResponse> smart;
    Call<HelpResponse> help;
    auto smartService = std::make_shared<SmartConnectService>();
    auto helpService = std::make_shared<HelpService>();
    // Both requests are started before either is waited for, so they may be under way together.
    // Their replies are kept apart by separate call objects.
    smartService->getSmartConnectServers(signedInput<SmartConnectInput>(), smart.success(), smart.failure());
    helpService->getHelpContent(signedInput<HelpInput>(), help.success(), help.failure());
    ASSERT_TRUE(smart.wait() && help.wait());
    const Call<GetAllDataResponse> data = getAllData();

    for (const char* path :
         {"applications/data", "applications/smart-connect-dns", "applications/help-content/list"}) {
        const auto entry = lastRequest(devserver, QLatin1String(path));
        ASSERT_TRUE(entry) << path;
        EXPECT_EQ(entry->value("method"), "GET") << path;
        EXPECT_EQ(headerSetNames(*entry), headerSet()) << path;
        // This is devserver's own verdict on the signature, taken from its log, so the signing is
        // checked by the receiving side.
        EXPECT_EQ(entry->value("signatureValid"), true) << path;
        const QJsonObject body = entry->value("body").toObject();
        // Six names arrive although signedInput() sets four: the application type and the version
        // are added on the way out.
        EXPECT_EQ(body.keys(),
                  (QStringList{"sAppType", "sDateTime", "sDeviceType", "sLocale", "sSignature", "sVersion"}))
            << path;
        EXPECT_EQ(body.value("sAppType"), "Premium") << path;
        EXPECT_EQ(body.value("sDeviceType"), "mac") << path;
    }
    // The stored time stamp travels nowhere in the catalogue request.
    EXPECT_FALSE(QJsonDocument(*lastRequest(devserver, "applications/data")).toJson().contains("2026-05-05"));

    ASSERT_EQ(smart.successes, 1);
    EXPECT_EQ(smart.code(), 0);
    ASSERT_FALSE(smart.model->servers.isEmpty());
    EXPECT_TRUE(smart.model->servers[0].dns->rawString().endsWith(".vpn.tarvo.example"));
    ASSERT_EQ(help.successes, 1);
    EXPECT_TRUE(help.model->holdsHelpContent);
    EXPECT_EQ(help.model->helpContents.size(), 3);
    ASSERT_EQ(data.successes, 1);
    ASSERT_TRUE(data.model->body);
    // A lower bound, not an exact number, lets the demo catalogue change without breaking the
    // test.
    EXPECT_GT(data.model->body->value("country").toList().size(), 100);
    EXPECT_TRUE(data.model->body->value("property").toMap().contains("sTimeStamp"));
}

TEST_F(CatalogueServicesWireTest, TheCatalogueVariantsAndTheSnapshot) {
    Call<GetAllDataResponse> snapshot = getSnapshot();
    ASSERT_EQ(snapshot.successes, 1);
    ASSERT_TRUE(snapshot.model->body);
    EXPECT_TRUE(snapshot.model->body->contains("city"));
    // The snapshot must be the latest request when the log's last entry is read, so this comes
    // before the next call.
    const auto staticEntry = devserver.log().last();
    EXPECT_EQ(staticEntry.value("path"), "/apps-tarvo/premium/mac/6.3.0/data.json");

    ASSERT_TRUE(devserver.control({{"catalogue", QJsonObject{{"data", "empty"}, {"snapshot", "empty"}}}}));
    Call<GetAllDataResponse> empty = getAllData();
    ASSERT_EQ(empty.successes, 1);
    EXPECT_EQ(empty.code(), 0);
    // An empty catalogue has a body that is present and empty. The error variant below has none,
    // and the two must stay distinguishable.
    EXPECT_EQ(empty.model->body, QVariantMap());
    snapshot = getSnapshot();
    ASSERT_EQ(snapshot.successes, 1);
    EXPECT_EQ(snapshot.model->body, QVariantMap());

    ASSERT_TRUE(devserver.control({{"catalogue", QJsonObject{{"data", "error"}, {"snapshot", "missing"}}}}));
    Call<GetAllDataResponse> error = getAllData();
    // An error reported by the server still reaches the success callback, with the code 1 in its
    // header. The missing snapshot file, in contrast, ends in the failure callback.
    ASSERT_EQ(error.successes, 1);
    EXPECT_EQ(error.code(), 1);
    EXPECT_FALSE(error.model->body.has_value());
    EXPECT_EQ(getSnapshot().failures, 1);

    // An unknown variant name is refused, so a misspelt one in a test fails at control() and does
    // not silently leave the old variant in force.
    EXPECT_FALSE(devserver.control({{"catalogue", QJsonObject{{"data", "sometimes"}}}}));
}

TEST_F(CatalogueServicesWireTest, AReplyThatIsNoObjectLeavesTheModelAsMade) {
    ASSERT_TRUE(devserver.control(
        {{"primary", QJsonObject{{"body", "[1, 2]"}, {"contentType", "application/json"}}}}));
    Call<SmartConnectResponse> call;
    auto service = std::make_shared<SmartConnectService>();
    service->getSmartConnectServers(signedInput<SmartConnectInput>(), call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    // The text is valid JSON, so the call succeeds, but a list has no members to read. The model
    // keeps its starting state: an empty header, an empty body and no servers. A caller cannot
    // take success alone as a sign that a header arrived.
    ASSERT_EQ(call.successes, 1);
    EXPECT_TRUE(call.model->header.isEmpty());
    EXPECT_EQ(call.model->body, QVariantMap());
    EXPECT_TRUE(call.model->servers.isEmpty());
}

} // namespace
