#include "PersistentStoreCoordinator.h"

#include "ObjectModel.h"
#include "SchemaMigration.h"
#include "platform/PrivateFiles.h"
#include "store/StoreLog.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

namespace {

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// "20261216T102248Z": the moment a damaged file was set aside, in UTC, in ASCII digits.
QString timeStamp() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::asprintf("%04d%02d%02dT%02d%02d%02dZ", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

} // namespace

std::unique_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::make(const ObjectModel& model,
                                                                             const QString& storePath) {
    std::unique_ptr<PersistentStoreCoordinator> coordinator(new PersistentStoreCoordinator(model, storePath));
    if (!coordinator->addStore()) {
        return nullptr;
    }
    return coordinator;
}

PersistentStoreCoordinator::PersistentStoreCoordinator(const ObjectModel& model, QString storePath)
    : m_model(model)
    , m_storePath(std::move(storePath)) {}

bool PersistentStoreCoordinator::addStore() {
    // The store and its journal files are private to the user: found more open, they are tightened;
    // the journal files take the store file's mode when SQLite makes them.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        PrivateFiles::tightenFile(m_storePath + QLatin1String(suffix));
    }
    QString reason;
    Outcome outcome = openFile(reason);
    if (outcome == Outcome::Damaged) {
        outcome = setAside(reason) ? openFile(reason) : Outcome::Failed;
    }
    if (outcome == Outcome::Ready) {
        m_hasPersistentStore = true;
        return true;
    }

    m_database.reset();
    m_storeFailure = reason;
    qCDebug(lcStore).noquote()
        << QStringLiteral("The catalogue store %1 cannot be opened (%2); the catalogue is kept in "
                          "memory for this run and is not saved.")
               .arg(m_storePath, reason);
    m_database = SqliteDatabase::openInMemory();
    return m_database && SchemaMigration(*m_database, m_model).run();
}

PersistentStoreCoordinator::Outcome PersistentStoreCoordinator::checkFile(QString& reason) {
    // The check only reads: a connection that may write could checkpoint or remove the journal files
    // of a damaged store before they are set aside with it.
    if (!QFile::exists(m_storePath)) {
        return Outcome::Ready;
    }
    int code = 0;
    m_database = SqliteDatabase::open(m_storePath, &code, &reason, SqliteDatabase::Mode::ReadOnly);
    if (!m_database) {
        return isDamage(code) ? Outcome::Damaged : Outcome::Ready; // opening for writing tells the rest
    }
    // The first read shows whether the file is a database at all; the quick check finds damage inside
    // one that is.
    Outcome outcome = Outcome::Ready;
    if (!m_database->queryInt64(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        outcome = failure(QStringLiteral("reading the schema"), reason);
    } else {
        SqliteStatement check = m_database->prepare(QStringLiteral("PRAGMA quick_check"));
        if (!check.isValid() || check.step() != SqliteStatement::Step::Row) {
            outcome = failure(QStringLiteral("checking the file"), reason);
        } else if (const QString verdict = check.columnText(0); verdict != QLatin1String("ok")) {
            reason = QStringLiteral("the file is damaged: ") + verdict;
            outcome = Outcome::Damaged;
        }
    }
    m_database.reset();
    // Anything but damage is left to the opening for writing, which reports it.
    return outcome == Outcome::Damaged ? outcome : Outcome::Ready;
}

PersistentStoreCoordinator::Outcome PersistentStoreCoordinator::openFile(QString& reason) {
    if (checkFile(reason) == Outcome::Damaged) {
        return Outcome::Damaged;
    }
    // A new store starts as an empty private file, which SQLite takes as an empty database.
    PrivateFiles::prepareFile(m_storePath);
    int code = 0;
    m_database = SqliteDatabase::open(m_storePath, &code, &reason);
    if (!m_database) {
        return isDamage(code) ? Outcome::Damaged : Outcome::Failed;
    }
    m_database->execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
    if (!m_database->queryInt64(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        return failure(QStringLiteral("reading the schema"), reason);
    }
    if (!m_database->execute(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !m_database->execute(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
        return failure(QStringLiteral("setting up the journal"), reason);
    }
    SchemaMigration migration(*m_database, m_model);
    if (!migration.run()) {
        reason = QStringLiteral("migrating the schema: ") + migration.errorMessage();
        return isDamage(migration.errorCode()) ? Outcome::Damaged : Outcome::Failed;
    }
    return Outcome::Ready;
}

PersistentStoreCoordinator::Outcome PersistentStoreCoordinator::failure(const QString& what,
                                                                        QString& reason) {
    const int code = m_database->errorCode();
    reason = what + QStringLiteral(": ") + m_database->errorMessage();
    return isDamage(code) ? Outcome::Damaged : Outcome::Failed;
}

bool PersistentStoreCoordinator::setAside(const QString& reason) {
    m_database.reset();
    const QString base = m_storePath + QStringLiteral(".corrupt-") + timeStamp();
    QString aside = base;
    for (int n = 2; QFile::exists(aside) || QFile::exists(aside + QStringLiteral("-wal")); ++n) {
        aside = base + QLatin1Char('-') + QString::number(n);
    }
    // The journal files belong to the damaged file and go with it: a new store must not replay them.
    QStringList moved;
    bool ok = true;
    for (const QString& suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (!QFile::exists(m_storePath + suffix)) {
            continue;
        }
        if (!QFile::rename(m_storePath + suffix, aside + suffix)) {
            ok = false;
            break;
        }
        moved.append(suffix);
    }
    ok = ok && QFile::rename(m_storePath, aside);
    if (!ok) {
        for (const QString& suffix : moved) {
            QFile::rename(aside + suffix, m_storePath + suffix);
        }
        qCDebug(lcStore).noquote()
            << QStringLiteral("The catalogue store %1 is unreadable (%2) and cannot be set aside.")
                   .arg(m_storePath, reason);
        return false;
    }
    qCDebug(lcStore).noquote()
        << QStringLiteral("The catalogue store %1 is unreadable (%2); it was set aside as %3 and a "
                          "new store was created.")
               .arg(m_storePath, reason, aside);
    return true;
}
