// The help articles: how a list replaces them, and the fetch that hands the help reply to the store,
// against devserver, including a reply without a list of articles, which must keep them.
#include "app/sync/HelpContentFetch.h"

#include "EndpointDefaults.h"
#include "GatedText.h"
#include "ImportTestSupport.h"
#include "ServiceWireSupport.h"
#include "api/Service.h"
#include "api/services/HelpService.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/HelpContent.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ImportTestSupport;
using namespace StoreTestSupport;

namespace {

Help entry(std::optional<qint16> id, const char* title, std::optional<qint16> sortOrder = 1) {
    Help help;
    help.contentID = id;
    help.title = GatedText::message(QString::fromLatin1(title));
    help.help_description =
        OutsideText::admit(QStringLiteral("<p>%1</p>").arg(QLatin1String(title)), OutsideText::Kind::Markup);
    help.sort_order = sortOrder;
    help.is_deleted = 0;
    help.is_updated = 0;
    return help;
}

class HelpContentsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { isolateDefaults(); }

    // "id:title" of the stored articles, in display order.
    QStringList articles() {
        QStringList rows;
        for (const auto& article : DataBaseFetchRequestManegar(m_writer).helpContents()) {
            rows.append(QString::number(article->contentID()) + ':' +
                        GatedText::raw(article->contentTitle()).value_or(QStringLiteral("null")));
        }
        return rows;
    }
    QStringList articlesInFile() {
        return StoreFile(m_store.home().storePath())
            .rows("SELECT contentID || ':' || ifnull(contentTitle, 'null') FROM HelpContent ORDER BY "
                  "sort_order");
    }

    TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
};

TEST_F(HelpContentsTest, AListReplacesTheArticlesWhole) {
    m_writer.saveHelpContents({entry(1, "Old one"), entry(2, "Old two")});
    EXPECT_EQ(articlesInFile(), (QStringList{"1:Old one", "2:Old two"}));

    Help untitled = entry(5, "", 1);
    untitled.title.reset();
    Help unsorted = entry(6, "No order");
    unsorted.sort_order.reset();
    DebugCapture debug;
    m_writer.saveHelpContents({entry(3, "Third", 3), entry(4, "First", 0), entry(3, "Third again", 3),
                               untitled, unsorted, entry(std::nullopt, "No id")});
    EXPECT_EQ(articlesInFile(), (QStringList{"4:First", "5:null", "3:Third again"}));
    EXPECT_TRUE(debug.contains("index 4 is skipped"));
    EXPECT_TRUE(debug.contains("index 5 is skipped"));

    // An empty list removes every article from the context and from the file at once: nothing is
    // left pending for a save that may never come.
    m_writer.saveHelpContents({});
    EXPECT_TRUE(articles().isEmpty());
    EXPECT_TRUE(articlesInFile().isEmpty());
    EXPECT_FALSE(m_store.context().hasChanges());
}

TEST_F(HelpContentsTest, OnlyAReplyHoldingAListOfArticlesReplacesThem) {
    m_writer.saveHelpContents({entry(1, "Kept")});
    HelpResponse noList;
    ASSERT_TRUE(noList.parse(QVariantMap{{"header", QVariantMap{{"code", 1}, {"message", "Try later"}}}}));
    EXPECT_FALSE(HelpContentFetch::storeHelpContents(m_writer, noList));
    EXPECT_EQ(articles(), QStringList{"1:Kept"});

    HelpResponse emptyList;
    ASSERT_TRUE(emptyList.parse(QVariantMap{{"header", QVariantMap{{"code", 0}}},
                                            {"body", QVariantMap{{"helpContent", QVariantList()}}}}));
    EXPECT_TRUE(HelpContentFetch::storeHelpContents(m_writer, emptyList));
    EXPECT_TRUE(articles().isEmpty());
}

class HelpContentFetchTest : public HelpContentsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_devserver.start());
        ServiceWireSupport::useDevServer(m_devserver);
        m_service.getHelpService = std::make_shared<HelpService>();
    }
    void TearDown() override { TestSupport::resetEndpointsWhenIdle(); }

    // Runs one fetch; what its completion said.
    std::optional<bool> fetch() {
        std::optional<bool> replaced;
        HelpContentFetch(m_service, m_writer).fetchHelpContent([&replaced](bool value) { replaced = value; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return replaced.has_value(); }));
        return replaced;
    }

    DevServerProcess m_devserver;
    Service m_service;
};

TEST_F(HelpContentFetchTest, TheArticlesOfTheReplyAreStoredAndKeptWhenAReplyHoldsNone) {
    m_writer.saveHelpContents({entry(9, "Stale")});
    EXPECT_EQ(fetch(), true);
    const QStringList fetched = articles();
    ASSERT_EQ(fetched.size(), 3);
    EXPECT_TRUE(fetched[0].startsWith("1:")); // by sort order, not by the reply's order
    EXPECT_EQ(articlesInFile(), fetched);

    const auto entries = m_devserver.log();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().value("path"), "/api/applications/help-content/list");
    const QJsonObject body = entries.last().value("body").toObject();
    EXPECT_EQ(body.value("sDeviceType"), "mac");
    EXPECT_EQ(body.value("sLocale"), "en");
    EXPECT_EQ(entries.last().value("signatureValid"), true);

    // An error header without a body, then a failed request: the articles stay.
    ASSERT_TRUE(
        m_devserver.control({{"primary", QJsonObject{{"body", R"({"header":{"code":1,"message":"No"}})"},
                                                     {"contentType", "application/json"}}}}));
    EXPECT_EQ(fetch(), false);
    EXPECT_EQ(articles(), fetched);
    ASSERT_TRUE(m_devserver.control({{"primary", QJsonObject{{"status", 500}, {"body", ""}}},
                                     {"secondary", QJsonObject{{"down", true}}}}));
    EXPECT_EQ(fetch(), false);
    EXPECT_EQ(articlesInFile(), fetched);
}

// devserver told to serve the articles of a file (as the whole program is driven with answers of
// one's own) answers with them.
TEST_F(HelpContentFetchTest, DevserverServesTheArticlesOfAFileWhenToldTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("help.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": 7, "title": "From the file", "description": "<p>Answer</p>", "sort_order": 1,
                   "is_updated": 0, "is_deleted": 0}])");
    file.close();
    DevServerProcess own;
    ASSERT_TRUE(own.start({"--help-content", file.fileName()}));
    ServiceWireSupport::useDevServer(own);
    EXPECT_EQ(fetch(), true);
    EXPECT_EQ(articles(), QStringList{"7:From the file"});
}

} // namespace
