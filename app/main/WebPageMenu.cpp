/*
 * Resolves menu rows to tab numbers and scans a menu file by that rule, up to the first web page
 * tab.
 */
#include "WebPageMenu.h"

#include "TarvoTabViewController.h"
#include "platform/PropertyList.h"

#include <QVariantList>

int menuRowTab(const QVariantMap& row, int rowIndex) {
    const QVariant value = row.value(QStringLiteral("tabIndex"));
    // Nothing is converted here: a "tabIndex" stored as the text "3" in row 2 gives tab 2.
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int) {
        return rowIndex;
    }
    return static_cast<int>(value.toLongLong());
}

bool sideMenuShowsWebPage(const QString& menuFile) {
    const auto root = PropertyList::fromFile(menuFile);
    if (!root || root->typeId() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList rows = root->toList();
    for (int index = 0; index < rows.size(); ++index) {
        // An entry that is no dictionary becomes an empty map, so its position decides.
        const int tab = menuRowTab(rows.at(index).toMap(), index);
        if (tab == TarvoTabViewController::securityToolsTab ||
            tab == TarvoTabViewController::featurePageTab) {
            return true;
        }
    }
    return false;
}
