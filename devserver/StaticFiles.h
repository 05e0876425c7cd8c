#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files below a root folder, served by their URL path. Paths that leave the root (through "..",
// links or otherwise) are not served.
class StaticFiles {
public:
    struct File {
        QByteArray content;
        QByteArray contentType;
    };

    // An empty root serves nothing.
    explicit StaticFiles(const QString& root);

    std::optional<File> find(const QString& urlPath) const;

private:
    QString m_root; // canonical, or empty
};
