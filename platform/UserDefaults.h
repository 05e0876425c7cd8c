#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The user's defaults: one typed property-list file per domain, kept in memory and written atomically.
// Values keep their exact type (Boolean, integer, real, text, date, data, array, dictionary), so that
// "holds a Boolean" and the like are real type tests on what was stored. Registered defaults live in
// memory only and answer reads of keys that hold nothing.
//
// Safe to use from any thread: the launch-time token request reads it from the background queue.
// Writes are coalesced and saved on the main thread, or at once when no application object exists.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The domain "com.tarvo.mac" at $XDG_CONFIG_HOME/Tarvo/com.tarvo.mac.plist.
    static UserDefaults& standard();
    static QString standardFilePath();

    const QString& filePath() const { return m_filePath; }

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant object(const QString& key) const;
    // Stores a copy; an invalid QVariant removes the key.
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // True when a value is stored under the key (registered defaults do not count).
    bool contains(const QString& key) const;
    // The keys that hold a stored value (registered defaults do not count), in key order.
    QStringList storedKeys() const;

    // Readers with the usual coercions: numbers and "YES"/"true"/digits count as Booleans, numeric
    // texts as numbers. Absent or unreadable values give false, 0 or nothing.
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;

    // Type tests on what is stored (or registered) under the key.
    bool holdsBool(const QString& key) const;
    bool holdsNumber(const QString& key) const; // integer or real, not Boolean
    bool holdsString(const QString& key) const;

    void registerDefaults(const QVariantMap& defaults);
    // Stored values merged over the registered ones.
    QVariantMap dictionaryRepresentation() const;
    // Forgets every stored value of the domain (the file is rewritten empty).
    void removePersistentDomain();

    // Writes pending changes now; false when the file could not be written.
    bool synchronize();

private:
    void load();
    void scheduleSave();
    bool saveLocked();

    const QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    QVariantMap m_registered;
    bool m_dirty = false;
    bool m_saveScheduled = false;
};
