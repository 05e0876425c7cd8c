#pragma once

#include <QString>

// The account's data stays private to its user on a shared machine: our files are mode 0600 and our
// folders 0700, whatever the umask, and ones found more open are tightened. Only what is ours is
// touched: a parent folder that existed before is left as it is, and nothing is changed through a
// symbolic link.
namespace PrivateFiles {

// Makes the folder and every missing parent with mode 0700. The folder itself is ours: when it
// exists with more open permissions it is tightened. False when it could not be made.
bool makeFolder(const QString& folder);

// Tightens a file of ours to 0600 when it exists with more open permissions.
void tightenFile(const QString& path);

// Creates the file empty with mode 0600 when it is missing (so that what fills it later keeps the
// mode), or tightens it when it exists. False when it could not be created.
bool prepareFile(const QString& path);

// Sets the mode of an open file, such as a new file not yet renamed over the old one, to 0600.
bool restrictOpenFile(int descriptor);

} // namespace PrivateFiles
