#pragma once

// The end of a test that talked to a back end of its own: the endpoint registry goes back to its
// defaults only once no call of the transport is in flight. A call still on its way would send its
// second try to the defaults (the test bundle's unserved port), and its answer would reach the next
// test instead of this one.
#include "TestSupport.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"

namespace TestSupport {

// Runs the event loop until no call of any transport is in flight: no reply, and no second try on
// the other base URL, is on its way any more.
[[nodiscard]] inline bool waitForIdleTransport(const char* file = __builtin_FILE(),
                                               int line = __builtin_LINE()) {
    return waitUntil([] { return HttpRequestManager::callsInFlight() == 0; },
                     "no call of the transport to be in flight", file, line);
}

// Every registry value back to its default, once the transport is idle. A transport that never
// becomes idle has failed the test in the wait; the registry is reset all the same, for the next test.
inline void resetEndpointsWhenIdle(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    [[maybe_unused]] const bool idle = waitForIdleTransport(file, line);
    EndpointRegistry::resetToDefaults();
}

} // namespace TestSupport
