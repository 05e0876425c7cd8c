#pragma once

// Included by the test programs that start the web engine: as in the program, the engine shares the
// application's graphics contexts, which must be said before the application object is made, so it
// is said while the program's globals are made.

#include <QCoreApplication>

namespace WebEngineTestSupport {

inline const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace WebEngineTestSupport
