#include "WebLink.h"

#include <QDesktopServices>

namespace WebLink {

namespace {

Opener& customOpener() {
    static Opener opener;
    return opener;
}

} // namespace

bool isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

std::optional<QUrl> webAddress(const QString& text) {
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
