#include "SqliteDatabase.h"

#include <sqlite3.h>

SqliteDatabase::SqliteDatabase(sqlite3* database)
    : m_database(database) {}

SqliteDatabase::~SqliteDatabase() {
    m_cache.clear(); // statements are finalised before their connection closes
    sqlite3_close_v2(m_database);
}

namespace {

// What SQLite keeps only while a statement or a savepoint runs (the pages it would put back should
// either fail) stays in memory, however large, instead of going to a temporary file past 64 KiB:
// there each page an import wrote cost two more writes to the disk, of a copy read back only on a
// failure, and a seventh of the import's time. A setting of the library, so made once, before its
// first connection; should the library already be in use, it keeps its own.
void keepStatementJournalsInMemory() {
    static const bool kept = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
    Q_UNUSED(kept);
}

} // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, int* errorCode,
                                                     QString* errorMessage, Mode mode) {
    keepStatementJournalsInMemory();
    sqlite3* database = nullptr;
    const int flags =
        SQLITE_OPEN_NOMUTEX |
        (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &database, flags, nullptr);
    if (result != SQLITE_OK) {
        if (errorCode) {
            *errorCode = database ? sqlite3_extended_errcode(database) : result;
        }
        if (errorMessage) {
            *errorMessage = QString::fromUtf8(database ? sqlite3_errmsg(database) : sqlite3_errstr(result));
        }
        sqlite3_close_v2(database);
        return nullptr;
    }
    sqlite3_extended_result_codes(database, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(database));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openInMemory() {
    return open(QStringLiteral(":memory:"));
}

bool SqliteDatabase::execute(const QString& sql) {
    return sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_database, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(m_database, statement);
}

SqliteStatement* SqliteDatabase::cached(const QString& sql) {
    auto found = m_cache.constFind(sql);
    if (found != m_cache.constEnd()) {
        found.value()->reset();
        return found.value().get();
    }
    SqliteStatement statement = prepare(sql);
    if (!statement.isValid()) {
        return nullptr;
    }
    auto stored = std::make_shared<SqliteStatement>(std::move(statement));
    m_cache.insert(sql, stored);
    return stored.get();
}

std::optional<qint64> SqliteDatabase::queryInt64(const QString& sql) {
    SqliteStatement statement = prepare(sql);
    if (!statement.isValid() || statement.step() != SqliteStatement::Step::Row) {
        return std::nullopt;
    }
    return statement.columnInt64(0);
}

QString SqliteDatabase::quoted(QStringView identifier) {
    QString text = identifier.toString();
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void SqliteDatabase::releaseMemory() {
    sqlite3_db_release_memory(m_database);
}

bool SqliteDatabase::isInTransaction() const {
    return sqlite3_get_autocommit(m_database) == 0;
}

int SqliteDatabase::errorCode() const {
    return sqlite3_extended_errcode(m_database);
}

QString SqliteDatabase::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(m_database));
}
