#pragma once

#include "vpn/tunnelsdk/TunnelScript.h"

#include <chrono>

// A simulated tunnel fast enough for tests: dials in 5 ms, reports traffic every 5 ms, 1000 bytes
// received and 100 sent per report, from the main thread unless a test asks for the worker.
inline TunnelScript quickScript() {
    using namespace std::chrono_literals;
    TunnelScript script;
    script.dialDelay = 5ms;
    script.trafficInterval = 5ms;
    script.receivedPerTick = 1000;
    script.sentPerTick = 100;
    script.trafficFromWorkerThread = false;
    return script;
}
