#pragma once

#include "SqliteStatement.h"

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;

// One connection of the SQLite C library, closed when it goes out of scope. SQL texts given here
// are built by the program from its own object model; values are always bound parameters.
class SqliteDatabase {
public:
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    enum class Mode { ReadWrite, ReadOnly };

    // Opens the file (read-write: creating it when missing); nothing when the library refuses. The file
    // is only read on first use, so a file that is not a database shows up at the first statement.
    static std::unique_ptr<SqliteDatabase> open(const QString& path, int* errorCode = nullptr,
                                                QString* errorMessage = nullptr, Mode mode = Mode::ReadWrite);
    // A private database that lives in memory only.
    static std::unique_ptr<SqliteDatabase> openInMemory();

    // Runs SQL without parameters (schema statements, pragmas, transaction control).
    bool execute(const QString& sql);
    SqliteStatement prepare(const QString& sql);
    // A statement kept for the connection's lifetime, reset and ready to bind; nothing when the SQL
    // does not compile. Valid until the connection closes.
    SqliteStatement* cached(const QString& sql);

    // The value of the first column of the first row, for pragmas and counts; nothing on failure.
    std::optional<qint64> queryInt64(const QString& sql);

    // A name quoted as an SQL identifier.
    static QString quoted(QStringView identifier);

    bool isInTransaction() const;
    // Frees what the connection can give up (unused pages of its cache) without closing anything.
    void releaseMemory();
    int errorCode() const;
    QString errorMessage() const;
    sqlite3* handle() const { return m_database; }

private:
    explicit SqliteDatabase(sqlite3* database);

    sqlite3* m_database = nullptr;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_cache;
};
