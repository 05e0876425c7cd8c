#pragma once

#include <QByteArray>

// libplist 2.2 stops the program (a failed assertion) when it walks a dictionary whose key holds a
// NUL character, which only the binary form can carry. This checks every dictionary key of a binary
// property list before the library walks it.
namespace BinaryPropertyListKeys {

// True when the bytes are not the binary form (nothing to check), or when they are and every
// dictionary key is a string without NUL. False for a NUL in a key, a key that is not a string, or
// object tables that point outside the bytes.
bool safeToWalk(const QByteArray& bytes);

} // namespace BinaryPropertyListKeys
