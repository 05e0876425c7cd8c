#pragma once

// The whole content of a store file as text, read with a connection of its own (SQLite itself, not
// the store's wrapper): every table in name order, every row in row-key order, every column. Two
// dumps are equal when the files hold the same.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace StoreDump {

inline QStringList column(sqlite3* database, const QByteArray& sql, bool wholeRows) {
    QStringList lines;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        return {QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(database))};
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < (wholeRows ? sqlite3_column_count(statement) : 1); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            columns.append(text ? QString::fromUtf8(text) : QStringLiteral("null"));
        }
        lines.append(columns.join(QLatin1Char('|')));
    }
    sqlite3_finalize(statement);
    return lines;
}

inline QString dump(const QString& path) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return QStringLiteral("<unreadable>");
    }
    QStringList lines;
    const QStringList tables =
        column(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", false);
    for (const QString& table : tables) {
        const QByteArray quoted = '"' + table.toUtf8().replace('"', "\"\"") + '"';
        for (const QString& row : column(database, "SELECT * FROM " + quoted + " ORDER BY rowid", true)) {
            lines.append(table + QLatin1Char('|') + row);
        }
    }
    sqlite3_close(database);
    return lines.join(QLatin1Char('\n'));
}

} // namespace StoreDump
