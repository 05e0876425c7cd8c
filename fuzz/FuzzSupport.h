#pragma once

// What every fuzz target shares: a Qt application object, and a home of its own (temporary XDG
// folders) so that the defaults store and the catalogue store never touch the user's files.

#include "platform/Bundle.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace FuzzSupport {

// Call once, from LLVMFuzzerInitialize. Application is the application object the target needs:
// QGuiApplication for one that reads rich text (on the offscreen platform), else QCoreApplication.
template <typename Application = QCoreApplication> inline void start(int* argc, char*** argv) {
    static QTemporaryDir home;
    if (!home.isValid()) {
        std::abort();
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application app(*argc, *argv);
    // The test bundle: its Info.plist holds known, non-secret keys and addresses.
    Bundle::setMainBundlePath(QStringLiteral(TARVO_FUZZ_BUNDLE_DIR));
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A JSON object from the input, or nothing.
inline std::optional<QVariantMap> jsonObject(const QByteArray& input) {
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

// A property that must hold for every input; a breach stops the run like a crash, with the input kept.
inline void require(bool holds, const char* what) {
    if (!holds) {
        qFatal("fuzz property broken: %s", what);
    }
}

} // namespace FuzzSupport
