#pragma once

#include <QString>

// The texts a user may type as a dedicated server, each tested on the whole text as typed.
namespace HostAddressValidation {

// True when the pattern accepts the whole text (an anchored match, as a predicate "MATCHES").
bool matches(const QString& text, const QString& pattern);

// Lower-case labels of letters and digits with single inner hyphens, each followed by a dot, then
// a top-level label of two or more lower-case letters. Case-sensitive: capitals fail.
bool isHostName(const QString& text);

// Four groups of one to three ASCII digits separated by dots. The groups are not range-checked:
// "999.999.999.999" passes.
bool isIPv4Address(const QString& text);

// A host name or an address.
bool isValidHostOrIP(const QString& text);

} // namespace HostAddressValidation
