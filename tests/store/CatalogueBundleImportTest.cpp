// The import of the bundle's catalogue file and what it does with files that cannot be used.
#include "ImportTestSupport.h"
#include "platform/Bundle.h"
#include "store/ImportCatalogue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ImportTestSupport;
using namespace StoreTestSupport;

namespace {

// The path is joined from string literals, so TARVO_TEST_FIXTURES_DIR has to be a literal macro.
// The test reads the resource itself, so a change to Tarvo.json is tested without touching a
// fixture.
const QString bundledCatalogue = QStringLiteral(TARVO_TEST_FIXTURES_DIR "/../../resources/Tarvo.json");

// A temporary folder plays the application bundle, and each test has a folder and a store of its
// own. The main bundle path is shared by the whole process, so SetUp points it at the folder and
// TearDown puts the test bundle back for the suites that follow.
class CatalogueBundleImportTest : public testing::Test {
protected:
    static void SetUpTestSuite() { isolateDefaults(); }
    void SetUp() override {
        clearImportedDefaults();
        QDir().mkpath(m_bundle.path() + "/Contents/Resources");
        Bundle::setMainBundlePath(m_bundle.path());
    }
    void TearDown() override { Bundle::setMainBundlePath(QStringLiteral(TARVO_TEST_BUNDLE_DIR)); }

    // Writes the bundle's catalogue file; nothing writes none.
    void bundleFile(const std::optional<QByteArray>& content) {
        // The old file goes first, so a case without content really finds no file, not the one the
        // case before it left.
        const QString path = m_bundle.path() + "/Contents/Resources/Tarvo.json";
        QFile::remove(path);
        if (content) {
            // The file is closed when this block ends, which puts its bytes on disk before the
            // import reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*content);
        }
    }

    // m_writer is made from m_store, so it has to stay declared after it.
    QTemporaryDir m_bundle;
    TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
};

TEST_F(CatalogueBundleImportTest, TheBundledCatalogueIsImportedWhole) {
    QFile source(bundledCatalogue);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();
    bundleFile(text);
    importCatalogueFromBundle(m_writer);

    const QVariantMap body = catalogue(text.constData()).value("body").toMap();
    StoreFile file(m_store.home().storePath());
    const struct {
        const char* key;
        const char* table;
    } keys[] = {
        {"purpose", "Purposes"},       {"country", "Countries"},        {"city", "Cities"},
        {"protocol", "Protocols"},     {"data_center", "Data_Centers"}, {"city_protocol", "City_Protocols"},
        {"channels", "Proxy_Channel"}, {"failovers", "Failovers"}};
    // The counts agree only while the bundled lists hold no repeated id, no malformed row and, for
    // purged tables, no row marked deleted.
    for (const auto& key : keys) {
        EXPECT_EQ(file.count(QLatin1String(key.table)), body.value(QLatin1String(key.key)).toList().size())
            << key.key;
    }
    EXPECT_TRUE(UserDefaults::standard().contains("sTimeStamp"));
    EXPECT_TRUE(UserDefaults::standard().contains("default_protocol_id"));
}

TEST_F(CatalogueBundleImportTest, AFileThatCannotBeUsedChangesNothing) {
    const struct {
        const char* what;
        std::optional<QByteArray> content;
        bool debugLine;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"not JSON", QByteArray("{\"body\": "), false},
        {"not an object", QByteArray("[{\"body\": {}}]"), false},
        {"no body", QByteArray(R"({"header": {"code": 0}})"), true},
        {"a body that is not an object", QByteArray(R"({"body": [{"country": []}]})"), true},
    };
    for (const auto& c : cases) {
        bundleFile(c.content);
        // A new capture for each case keeps the debug line of one case from satisfying the next.
        DebugCapture debug;
        importCatalogueFromBundle(m_writer);
        EXPECT_EQ(debug.contains("\"body\""), c.debugLine) << c.what;
        // The file check comes first, so a store that was never written counts as unchanged and is
        // not opened.
        EXPECT_FALSE(QFile::exists(m_store.home().storePath()) &&
                     StoreFile(m_store.home().storePath()).count("Countries") > 0)
            << c.what;
        EXPECT_FALSE(UserDefaults::standard().contains("sTimeStamp")) << c.what;
    }
}

TEST_F(CatalogueBundleImportTest, AnEmptyBodyKeepsTheRowsAndDerivesTheDefaultProtocolAgain) {
    bundleFile(
        R"({"body": {"protocol": [{"id": 4, "name": "P4", "number": 40, "description": "d", "status": 1,
                                           "is_deleted": 0, "is_updated": 0, "is_default": 1, "slug": "p4"}]}})");
    importCatalogueFromBundle(m_writer);
    // With the keys cleared, the values checked below can come only from the stored protocol row,
    // since the second body brings none.
    clearImportedDefaults();

    bundleFile(R"({"header": {"code": 0}, "body": {}})");
    importCatalogueFromBundle(m_writer);
    EXPECT_EQ(StoreFile(m_store.home().storePath()).count("Protocols"), 1);
    EXPECT_EQ(UserDefaults::standard().object("default_protocol_id"), QVariant(qint64(4)));
    EXPECT_EQ(UserDefaults::standard().object("default_protocol"), QVariant("P4"));
}

} // namespace
