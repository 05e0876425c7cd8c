#pragma once

// A program of its own for a screen or sheet test: the defaults and data folders in a temporary
// home, one application delegate (one per process), and a main window controller that records the
// sheets asked for.

#include "RecordingWindowController.h"
#include "app/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <memory>

namespace DelegateTestSupport {

inline QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

inline std::unique_ptr<AppDelegate>& delegate() {
    static std::unique_ptr<AppDelegate> instance;
    return instance;
}

// Once per test program, before anything reads the defaults or the store.
inline void start() {
    qputenv("XDG_CONFIG_HOME", home().path().toUtf8());
    qputenv("XDG_DATA_HOME", home().path().toUtf8());
    delegate() = std::make_unique<AppDelegate>();
}

inline void stop() {
    delegate().reset();
}

// Before each test: an empty defaults store and a new recording window controller.
inline RecordingWindowController* freshWindow() {
    UserDefaults::standard().removePersistentDomain();
    auto* window = new RecordingWindowController();
    delegate()->setTarvoWindowController(window);
    return window;
}

} // namespace DelegateTestSupport
