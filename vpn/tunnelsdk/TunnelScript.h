#pragma once

#include "vpn/tunnelsdk/TunnelLocation.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// How the simulated tunnel (TunnelSimulator) behaves on each dial. Tests set it with
// TunnelSimulator::setScript; whole-program runs give it in the environment variable
// TARVO_TUNNEL_SCRIPT as a JSON object, read when the simulator is made. Every key may be left out
// (its default applies); times are in seconds and may have fractions:
//
//   "dial"            "connect" (default), "error" (the dial begins, then fails with "code":
//                     tunnelManagerDialErrorReceived) or "refuse" (refused before it begins: the
//                     error block of connectWithProperties gets "code")
//   "code"            error code of "error" and "refuse" (default 5001), e.g. 5039, 5041, 5043
//   "message"         the error's text (default: a text naming the code)
//   "delay"           seconds from the dial to its outcome, and between redials (default 2)
//   "redials"         failed attempts the SDK redials by itself before the outcome, each
//                     reported with tunnelManagerOnRedialing (default 0)
//   "dropAfter"       seconds after connecting when the tunnel drops unexpectedly (default never)
//   "noInternetAfter" seconds after connecting when the internet becomes unreachable through the
//                     tunnel; the traffic stops growing (default never)
//   "interval"        seconds between traffic reports while connected (default 1)
//   "received", "sent" bytes added per traffic report (defaults 262144 and 32768)
//   "location"        the connected location {"ip": text, "country": name, "slug": text}, or null
//                     for a location look-up that fails (default 203.0.113.10, Netherlands, nl)
//   "trafficThread"   "worker" (default; the real SDK may report traffic from a thread of its own)
//                     or "main"
//
// Example: TARVO_TUNNEL_SCRIPT='{"dial":"error","code":5041,"delay":0.5}'
// Text that is not such an object, an unknown key or a value out of range gives a debug line and
// the default script.
struct TunnelScript {
    enum class DialOutcome { Connect, DialError, Refuse };

    static constexpr int kDefaultErrorCode = 5001;
    static constexpr const char* kEnvironmentVariable = "TARVO_TUNNEL_SCRIPT";

    DialOutcome dialOutcome = DialOutcome::Connect;
    int errorCode = kDefaultErrorCode;
    QString errorMessage; // empty: made from the code
    std::chrono::milliseconds dialDelay{2000};
    int redials = 0;
    std::optional<std::chrono::milliseconds> dropAfter;
    std::optional<std::chrono::milliseconds> noInternetAfter;
    std::chrono::milliseconds trafficInterval{1000};
    quint64 receivedPerTick = 262144;
    quint64 sentPerTick = 32768;
    std::optional<TunnelLocation> location = defaultLocation();
    bool trafficFromWorkerThread = true;

    static TunnelLocation defaultLocation();

    // The script of a JSON text; none, with the reason in problem, when the text is not valid.
    static std::optional<TunnelScript> fromJson(const QByteArray& text, QString* problem = nullptr);
    // The script of TARVO_TUNNEL_SCRIPT: the default when unset or empty; when the text is not
    // valid, a debug line and the default.
    static TunnelScript fromEnvironment();
};
