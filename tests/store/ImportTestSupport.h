#pragma once

// Helpers of the catalogue import tests: catalogues written as JSON text, the defaults store in a
// folder of its own, and plain SQL reads of the store file, apart from the context that wrote it.

#include "StoreTestSupport.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ImportTestSupport {

// A catalogue object from JSON text (an invalid text fails the test).
inline QVariantMap catalogue(const char* json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_TRUE(document.isObject()) << qPrintable(error.errorString()) << "\n" << json;
    return document.object().toVariantMap();
}

// Points the defaults store at a folder of its own for the test program (before its first use).
inline void isolateDefaults() {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
}

// The defaults keys that the import writes.
inline const QStringList& importedDefaultsKeys() {
    static const QStringList keys{"mixpanel_events",       "sTimeStamp",
                                  "iIsReferralEnabled",    "default_protocol",
                                  "default_protocol_slug", "default_protocol_number",
                                  "default_protocol_id"};
    return keys;
}

inline void clearImportedDefaults() {
    for (const QString& key : importedDefaultsKeys()) {
        UserDefaults::standard().remove(key);
    }
}

// The store file read with a connection of its own (the SQLite library itself, not the store's
// wrapper): what is committed, nothing pending.
class StoreFile {
public:
    explicit StoreFile(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_database, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(m_database);
            m_database = nullptr;
        }
    }
    ~StoreFile() { sqlite3_close(m_database); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool isOpen() const { return m_database != nullptr; }

    // The rows of a query, each as its columns joined by "|" (NULL as "null").
    QStringList rows(const QString& sql) {
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_database, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << qPrintable(sql) << ": " << sqlite3_errmsg(m_database);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                columns.append(text ? QString::fromUtf8(text) : QStringLiteral("null"));
            }
            rows.append(columns.join(QLatin1Char('|')));
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // The single value of a query ("" when there is no row).
    QString value(const QString& sql) { return rows(sql).value(0); }
    qint64 count(const QString& table) {
        return value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    }
    // Every row of every table, in row order, table by table: the whole committed catalogue.
    QStringList dump() {
        QStringList all;
        for (const QString& table :
             rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            for (const QString& row :
                 rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
                all.append(table + QLatin1Char(' ') + row);
            }
        }
        return all;
    }
    // Runs a statement; false (and a test failure) when it fails.
    bool execute(const QString& sql) {
        char* message = nullptr;
        const bool ok =
            sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok) {
            ADD_FAILURE() << qPrintable(sql) << ": " << (message ? message : "");
        }
        sqlite3_free(message);
        return ok;
    }

private:
    sqlite3* m_database = nullptr;
};

} // namespace ImportTestSupport
