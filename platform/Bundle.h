#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// An application bundle laid out as Name.app/Contents/{Info.plist, MacOS/, Resources/}.
// The main bundle is the folder two levels above the running executable.
class Bundle {
public:
    explicit Bundle(QString path);

    // The bundle of the running program; tests point it elsewhere with setMainBundlePath().
    static Bundle& main();
    static void setMainBundlePath(const QString& path);

    const QString& path() const { return m_path; }
    QString contentsPath() const;

    // The parsed Info.plist, read once; nothing when it is missing or not a dictionary.
    const std::optional<QVariantMap>& infoDictionary() const;

    // A text of Info.plist, or nothing when absent or not text.
    std::optional<QString> infoString(const QString& key) const;

    // Contents/Resources/<name>.<type>, or nothing when no such file exists.
    std::optional<QString> pathForResource(const QString& name, const QString& type) const;

private:
    QString m_path;
    mutable bool m_infoLoaded = false;
    mutable std::optional<QVariantMap> m_info;
};
