#pragma once

#include <QLoggingCategory>

// Debug lines go through Qt's categorised logging: each library has one category ("tarvo.api",
// "tarvo.store", ...) declared in its own <Library>Log.h. The program installs one message handler
// that writes every line to standard error; tests install a capturing handler instead (LogCapture).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace Logging {

// Installs the program's handler: "<category>: <message>" on standard error, one line each.
void installMessageHandler();

} // namespace Logging
