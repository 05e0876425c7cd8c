/*
 * Tests a text against two patterns, one for host names and one for dotted addresses; matching
 * either is enough.
 */
#include "HostAddressValidation.h"

#include <QRegularExpression>

namespace HostAddressValidation {

namespace {

// In "my-host.example" the repeated group takes "my-host." and the end takes "example";
// "localhost" fails for want of a dot.
const QString kHostNamePattern = QStringLiteral("^([a-z0-9]+(-[a-z0-9]+)*\\.)+[a-z]{2,}$");
// [0-9], not \d: with Unicode matching \d would also take the digits of other scripts.
const QString kAddressPattern = QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$");

} // namespace

bool matches(const QString& text, const QString& pattern) {
    // On its own, "$" would also match before a final line break.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    if (!expression.isValid()) {
        return false;
    }
    return expression.match(text).hasMatch();
}

bool isHostName(const QString& text) {
    return matches(text, kHostNamePattern);
}

bool isIPv4Address(const QString& text) {
    return matches(text, kAddressPattern);
}

bool isValidHostOrIP(const QString& text) {
    return isHostName(text) || isIPv4Address(text);
}

} // namespace HostAddressValidation
