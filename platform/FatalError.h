#pragma once

#include <QString>

// Ends the program in an orderly way for a fault it cannot work around (a broken build
// configuration): the message goes to standard error and the process exits with status 70.
[[noreturn]] void fatalError(const QString& message);
