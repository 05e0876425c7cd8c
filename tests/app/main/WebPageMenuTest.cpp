// Whether the side menu can open a web page, which decides if the program asks for the shared
// graphics contexts the web engine needs.
#include "app/main/WebPageMenu.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case becomes a small property list on disk, and the answer sideMenuShowsWebPage gives for
// its path is compared with the expected one. The row helper builds single entries, the case table
// joins them into an array, and writeMenu wraps that in a plist. Only the last test reads the menu
// in the resources folder instead.
QString writeMenu(const QTemporaryDir& folder, const QByteArray& rows) {
    const QString path = folder.filePath(QStringLiteral("MenuItems.plist"));
    // Every case reuses this name, so Truncate must drop the previous menu; the destructor closes
    // the file before the caller reads it.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + rows + "</plist>\n");
    return path;
}

QByteArray row(const QByteArray& tabIndex = {}) {
    QByteArray entry = "<dict><key>title</key><string>Row</string>";
    // "0" is not empty, so row("0") still writes its number; only row() omits the key.
    if (!tabIndex.isEmpty()) {
        entry += "<key>tabIndex</key><integer>" + tabIndex + "</integer>";
    }
    return entry + "</dict>";
}

} // namespace

TEST(WebPageMenuTest, OnlyARowShowingAWebPageTabCounts) {
    QTemporaryDir folder;
    // Unnumbered rows count by position from zero: the thirteenth stands at 12, a page tab, while
    // twelve rows end at 11.
    const struct {
        const char* what;
        QByteArray plist;
        bool showsPage;
    } cases[] = {
        {"numbered rows without a page", "<array>" + row("0") + row("6") + row("11") + "</array>", false},
        {"a row naming the security-tools tab", "<array>" + row("0") + row("12") + "</array>", true},
        {"a row naming the feature page tab", "<array>" + row("13") + "</array>", true},
        {"a thirteenth row in a menu without tab numbers", "<array>" + row().repeated(13) + "</array>", true},
        {"twelve rows without tab numbers", "<array>" + row().repeated(12) + "</array>", false},
        {"not a list", "<dict/>", false},
        {"damaged", "<array><dict>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sideMenuShowsWebPage(writeMenu(folder, c.plist)), c.showsPage) << c.what;
    }
    EXPECT_FALSE(sideMenuShowsWebPage(folder.filePath(QStringLiteral("missing.plist"))));
}

TEST(WebPageMenuTest, TheShippedMenuOpensNoWebPage) {
    EXPECT_FALSE(
        sideMenuShowsWebPage(QStringLiteral(TARVO_TEST_FIXTURES_DIR "/../../resources/MenuItems.plist")));
}
