#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of the SQLite C library, finalised when it goes out of scope.
// Values only ever reach SQL as bound parameters (indexes start at 1, columns at 0).
class SqliteStatement {
public:
    enum class Step { Row, Done, Failed };

    SqliteStatement() = default;
    SqliteStatement(sqlite3* database, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }

    bool bindInt64(int index, qint64 value);
    bool bindDouble(int index, double value);
    bool bindText(int index, const QString& value);
    bool bindNull(int index);

    Step step();
    // Steps until the statement is done; false when a step failed or it answered a row.
    bool execute();
    // Makes the statement ready to run again, with every parameter unbound.
    void reset();

    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    // Whether two columns of the row hold the same text, compared as stored (no text is made).
    bool columnTextsEqual(int a, int b) const;
    // Whether a column holds the text, compared as stored (no text is made from the column).
    bool columnTextEquals(int column, QStringView text) const;
    std::optional<QString> columnOptionalText(int column) const;

    // The connection's last error, as the library words it.
    int errorCode() const;
    QString errorMessage() const;

private:
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    // The UTF-8 of the texts bound since the last reset: the library reads them in place. Declared
    // last, so that they go only after the statement is finalised.
    std::vector<QByteArray> m_boundTexts;
};
