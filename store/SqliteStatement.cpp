/*
 * Runs one prepared statement: the bind calls fill its parameters, step() moves to a row, the
 * column calls read that row, and reset() readies it for new values. SQLite reads bound texts in
 * place, so m_boundTexts keeps their bytes until reset() or finalising. SQLite refuses new values
 * while a run is unfinished, so reset() comes before binding again.
 */
#include "SqliteStatement.h"

#include <QStringDecoder>
#include <cstring>
#include <sqlite3.h>
#include <utility>

SqliteStatement::SqliteStatement(sqlite3* database, sqlite3_stmt* statement)
    : m_database(database)
    , m_statement(statement) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

// The source is left with null handles, so its destructor finalises nothing; the moved vector
// keeps the same buffers, so the addresses SQLite holds stay good.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_database(std::exchange(other.m_database, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_boundTexts(std::move(other.m_boundTexts)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The old statement goes first, while the texts it may still point at are alive.
        sqlite3_finalize(m_statement);
        m_database = std::exchange(other.m_database, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_boundTexts = std::move(other.m_boundTexts);
    }
    return *this;
}

bool SqliteStatement::bindInt64(int index, qint64 value) {
    return sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::bindDouble(int index, double value) {
    return sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::bindText(int index, const QString& value) {
    // The library reads the text in place until the bindings are cleared, instead of copying it.
    m_boundTexts.push_back(value.toUtf8());
    const QByteArray& utf8 = m_boundTexts.back();
    // When the vector grows it moves the QByteArray objects, not their heap buffers, so addresses
    // given to earlier binds stay valid.
    return sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                               SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::bindNull(int index) {
    return sqlite3_bind_null(m_statement, index) == SQLITE_OK;
}

SqliteStatement::Step SqliteStatement::step() {
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

bool SqliteStatement::execute() {
    return step() == Step::Done;
}

void SqliteStatement::reset() {
    // sqlite3_reset keeps the bindings, so they are cleared separately, and the texts are freed
    // last, once no parameter points at them.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_boundTexts.clear();
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::columnDouble(int column) const {
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The byte count is asked for after the text, since sqlite3_column_text may first convert the
    // value to UTF-8. A NULL column gives 0 bytes and so an empty QString; columnOptionalText()
    // tells the two apart.
    const QByteArrayView utf8(text, sqlite3_column_bytes(m_statement, column));
    // QString::fromUtf8 takes a leading U+FEFF for a byte order mark and leaves it out; stored, it is a
    // character of the text, and a text read back must be the text written (else every import would
    // find a name beginning with one changed, and write it again).
    if (utf8.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(utf8);
    }
    return QString::fromUtf8(utf8);
}

bool SqliteStatement::columnTextsEqual(int a, int b) const {
    const unsigned char* first = sqlite3_column_text(m_statement, a);
    const int size = sqlite3_column_bytes(m_statement, a);
    const unsigned char* second = sqlite3_column_text(m_statement, b);
    // A NULL on either side gives false, even NULL against NULL.
    return first && second && size == sqlite3_column_bytes(m_statement, b) &&
           std::memcmp(first, second, size_t(size)) == 0;
}

bool SqliteStatement::columnTextEquals(int column, QStringView text) const {
    const unsigned char* bytes = sqlite3_column_text(m_statement, column);
    const qsizetype size = sqlite3_column_bytes(m_statement, column);
    if (!bytes) {
        return false;
    }
    // ASCII, as nearly every stored text is, compares unit by byte; any other text as its UTF-8.
    if (size == text.size()) {
        qsizetype at = 0;
        for (; at < size && text[at].unicode() < 0x80; ++at) {
            if (bytes[at] != text[at].unicode()) {
                return false;
            }
        }
        if (at == size) {
            return true;
        }
    }
    // A stored "é" is 2 bytes against 1 unit, so it skips the loop and is compared here. Against a
    // stored "e" the counts match at 1, the loop stops at once, and sizes 2 and 1 differ here.
    const QByteArray utf8 = text.toUtf8();
    return utf8.size() == size && std::memcmp(utf8.constData(), bytes, size_t(size)) == 0;
}

std::optional<QString> SqliteStatement::columnOptionalText(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return columnText(column);
}

// The error belongs to the connection, so read it before another call there replaces it. A
// statement that did not compile holds no connection; that failure is read from SqliteDatabase.
int SqliteStatement::errorCode() const {
    return sqlite3_extended_errcode(m_database);
}

QString SqliteStatement::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(m_database));
}
