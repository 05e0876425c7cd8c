#pragma once

class DevServer;
class QCommandLineParser;

// The analytics service's sink, on the primary port:
//
//   POST /analytics/track    a JSON array of events {"event": name, "properties": {...}}, each
//                            with the properties "token", "distinct_id" and "time"
//   POST /analytics/engage   a JSON array of people updates {"$token", "$distinct_id", ...}
//
// A well-formed batch is answered {"status": 1}; a body that is not such an array gets 400 with
// {"status": 0, "error": ...}. The request log keeps each batch under "body": {"events": [...]}
// (or {"updates": [...]}) in place of the raw body, with the project token replaced by
// "tokenValid": whether it equals the MIXPANEL_LIVE of the secrets file; the token itself never
// reaches the log. A refused batch is logged with "body": null and its "bodyError".
//
// Reads MIXPANEL_LIVE from the secrets file named by --secrets. False, with a line on standard
// error, when it cannot.
bool registerAnalyticsRoutes(DevServer& server, const QCommandLineParser& parser);
