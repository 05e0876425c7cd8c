#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Opening an address in the user's browser. Addresses that come from the back end or from the
// settings are opened only when they are web addresses (http or https with a host), so that a
// reply can never make the program open a local file, a script or another program's scheme.
namespace WebLink {

// The address of the text when it is a well-formed web address (isWebAddress).
std::optional<QUrl> webAddress(const QString& text);

// Opens the text's web address in the user's browser. False when the text is no web address or
// the desktop refused to open it.
bool open(const QString& text);

// Replaces the browser (tests); an empty opener restores the desktop's.
using Opener = std::function<bool(const QUrl& address)>;
void setOpener(Opener opener);

} // namespace WebLink
