/*
 * Keeps the stored values in m_values, filled from the file on construction, and the fallbacks in
 * m_registered. Reads go through object() and are then coerced by type. A change to the stored
 * values sets m_dirty and calls scheduleSave, which leads to synchronize and saveLocked, where the
 * whole map is rewritten. One non-recursive mutex guards both maps and both flags, so a method
 * must let go of it before it calls another that locks.
 */
#include "UserDefaults.h"

#include "Paths.h"
#include "PrivateFiles.h"
#include "PropertyList.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Bool is left out, so holdsNumber is false for it and the coercing readers test for it
// separately.
bool isNumberType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Normalises integer types so that what is read back has the type that a reload would give.
QVariant normalised(const QVariant& value) {
    // An int 5 becomes a qint64 5, the type PropertyList gives to an integer it reads. The readers
    // rely on this: integer() takes its exact path for LongLong only.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QStringList:
        return QVariant(value.toList());
    default:
        return value;
    }
}

// The leading number of a text, as the platform's text-to-number conversions read it.
double leadingNumber(const QString& text) {
    // Takes an optional sign, then digits and dots: " -3.5kg" is cut to "-3.5" and gives -3.5,
    // while "abc" leaves an empty text, which does not convert and gives 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('+') || trimmed[end] == QLatin1Char('-'))) {
        ++end;
    }
    while (end < trimmed.size() && (trimmed[end].isDigit() || trimmed[end] == QLatin1Char('.'))) {
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath)) {
    load();
}

// Writes what is still pending, because Qt drops a queued save once its receiver is destroyed.
UserDefaults::~UserDefaults() {
    synchronize();
}

QString UserDefaults::standardFilePath() {
    return Paths::configHome() + QStringLiteral("/Tarvo/com.tarvo.mac.plist");
}

// Built once, even when several threads ask first at the same time, and not deleted here, so the
// last save hangs on aboutToQuit rather than on the destructor.
UserDefaults& UserDefaults::standard() {
    static UserDefaults* instance = [] {
        auto* defaults = new UserDefaults(standardFilePath());
        if (auto* app = QCoreApplication::instance()) {
            // First use may be on the background queue; saves belong to the main thread.
            defaults->moveToThread(app->thread());
            // A save still queued when the event loop ends would not run; this one writes the
            // changes during the quit.
            QObject::connect(app, &QCoreApplication::aboutToQuit, defaults,
                             [defaults] { defaults->synchronize(); });
        }
        return defaults;
    }();
    return *instance;
}

void UserDefaults::load() {
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    // The file's folder is ours (Tarvo's own folder under the config home).
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // Only a folder that already exists is tightened here, so merely reading defaults creates
    // nothing on disk; saveLocked makes the folder when there is something to write.
    if (QFileInfo(folder).isDir()) {
        PrivateFiles::makeFolder(folder);
    }
    if (!QFileInfo::exists(m_filePath)) {
        return;
    }
    PrivateFiles::tightenFile(m_filePath);
    const auto root = PropertyList::fromFile(m_filePath);
    // The root must be a dictionary: a well-formed list with, say, an array at its root is treated
    // like a damaged file.
    if (root && root->typeId() == QMetaType::QVariantMap) {
        m_values = root->toMap();
        return;
    }
    // A damaged file must not stop the program or be overwritten: keep it beside, start empty.
    const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool moved = QFile::rename(m_filePath, aside);
    qCDebug(lcPlatform, "UserDefaults: %s is not a readable property list; %s, starting with empty defaults",
            qPrintable(m_filePath),
            moved ? qPrintable(QStringLiteral("moved to ") + aside) : "could not move it");
}

// Returns a copy made under the lock, so the typed readers can examine it afterwards. A stored
// value hides the registered one even if its type does not suit the reader.
QVariant UserDefaults::object(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    auto it = m_values.constFind(key);
    if (it != m_values.cend()) {
        return *it;
    }
    return m_registered.value(key);
}

void UserDefaults::set(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    // A trial conversion, made before the lock is taken. One value without a property-list form
    // would make saveLocked fail for the whole map, so it is turned away here and the old value
    // stays.
    if (!PropertyList::toXml(value)) {
        qCDebug(lcPlatform, "UserDefaults: the value for %s has no property-list form; not stored",
                qPrintable(key));
        return;
    }
    {
        // The inner scope ends the lock before scheduleSave takes the same mutex; holding it
        // across that call would deadlock.
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, normalised(value));
        m_dirty = true;
    }
    scheduleSave();
}

void UserDefaults::remove(const QString& key) {
    {
        QMutexLocker lock(&m_mutex);
        // Removing a key that is not stored changes nothing and causes no write.
        if (m_values.remove(key) == 0) {
            return;
        }
        m_dirty = true;
    }
    scheduleSave();
}

bool UserDefaults::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

bool UserDefaults::boolValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (isNumberType(value.typeId())) {
        return value.toDouble() != 0.0;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return false;
        }
        // The first character alone decides: "Yes" and "7 days" are true, "on" and "0" are false.
        const QChar first = text.front();
        return first == QLatin1Char('Y') || first == QLatin1Char('y') || first == QLatin1Char('T') ||
               first == QLatin1Char('t') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
    }
    return false;
}

qint64 UserDefaults::integer(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? 1 : 0;
    }
    // Kept apart from the other numbers because a double holds integers exactly only up to 2^53.
    if (value.typeId() == QMetaType::LongLong) {
        return value.toLongLong();
    }
    if (isNumberType(value.typeId())) {
        // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(value.toDouble());
    }
    if (value.typeId() == QMetaType::QString) {
        return static_cast<qint64>(leadingNumber(value.toString()));
    }
    return 0;
}

double UserDefaults::doubleValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? 1.0 : 0.0;
    }
    if (isNumberType(value.typeId())) {
        return value.toDouble();
    }
    if (value.typeId() == QMetaType::QString) {
        return leadingNumber(value.toString());
    }
    return 0.0;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    // A number reads as its text, 5 as "5", but a Boolean gives nothing.
    if (isNumberType(value.typeId())) {
        return value.toString();
    }
    return std::nullopt;
}

bool UserDefaults::holdsBool(const QString& key) const {
    return object(key).typeId() == QMetaType::Bool;
}

bool UserDefaults::holdsNumber(const QString& key) const {
    return isNumberType(object(key).typeId());
}

bool UserDefaults::holdsString(const QString& key) const {
    return object(key).typeId() == QMetaType::QString;
}

// Adds to what was registered before, replacing equal keys. m_dirty is left alone, as these values
// do not go to the file.
void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        m_registered.insert(it.key(), normalised(it.value()));
    }
}

QStringList UserDefaults::storedKeys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QVariantMap UserDefaults::dictionaryRepresentation() const {
    QMutexLocker lock(&m_mutex);
    QVariantMap merged = m_registered;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        merged.insert(it.key(), it.value());
    }
    return merged;
}

// Registered defaults survive this, so reads fall back to them afterwards.
void UserDefaults::removePersistentDomain() {
    {
        QMutexLocker lock(&m_mutex);
        m_values.clear();
        m_dirty = true;
    }
    scheduleSave();
}

// Call without holding m_mutex. The queued call runs in the thread this object lives in and needs
// an event loop there; m_saveScheduled keeps further changes from queuing another until
// synchronize has started.
void UserDefaults::scheduleSave() {
    auto* app = QCoreApplication::instance();
    if (!app) {
        synchronize();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_saveScheduled) {
            return;
        }
        m_saveScheduled = true;
    }
    // Many keys change together (a sign-in writes a dozen); one write on the main thread covers them.
    QMetaObject::invokeMethod(
        this, [this] { synchronize(); }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize() {
    QMutexLocker lock(&m_mutex);
    // Cleared before writing and under the same lock, so a change that comes after this save
    // queues a new one.
    m_saveScheduled = false;
    if (!m_dirty) {
        return true;
    }
    return saveLocked();
}

// The caller must hold m_mutex, and readers wait while the file is written. After a failure
// m_dirty stays set, so the next synchronize tries again.
bool UserDefaults::saveLocked() {
    const auto xml = PropertyList::toXml(QVariant(m_values));
    if (!xml) {
        qCDebug(lcPlatform, "UserDefaults: a stored value has no property-list form; %s not written",
                qPrintable(m_filePath));
        return false;
    }
    PrivateFiles::makeFolder(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only in commit; returning
    // earlier discards it and leaves the old file as it was.
    QSaveFile file(m_filePath);
    // The new file is private before it takes the old one's place.
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrictOpenFile(file.handle()) ||
        file.write(*xml) != xml->size() || !file.commit()) {
        qCDebug(lcPlatform, "UserDefaults: could not write %s", qPrintable(m_filePath));
        return false;
    }
    m_dirty = false;
    return true;
}
