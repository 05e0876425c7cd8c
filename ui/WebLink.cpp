/*
 * Checks a text as a web address and passes it to the stored opener or, when that is empty, to the
 * desktop. open() goes through webAddress() first, so neither receives an address that failed the
 * check.
 */
#include "WebLink.h"

#include "platform/WebAddress.h"

#include <QDesktopServices>

namespace WebLink {

namespace {

Opener& customOpener() {
    static Opener opener;
    return opener;
}

} // namespace

std::optional<QUrl> webAddress(const QString& text) {
    // Strict mode rejects a malformed address instead of repairing it; only surrounding blanks are
    // forgiven.
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return isWebAddress(address) ? std::optional<QUrl>(address) : std::nullopt;
}

bool open(const QString& text) {
    const auto address = webAddress(text);
    if (!address) {
        return false;
    }
    if (const Opener& opener = customOpener()) {
        return opener(*address);
    }
    return QDesktopServices::openUrl(*address);
}

void setOpener(Opener opener) {
    customOpener() = std::move(opener);
}

} // namespace WebLink
