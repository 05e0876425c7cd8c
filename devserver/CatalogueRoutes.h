#pragma once

#include "ApiRoutes.h"

#include <QCommandLineOption>
#include <QList>

class DevServer;
class QCommandLineParser;

// The catalogue, smart-connect and help endpoints.
//
//   GET applications/data             the catalogue file (--catalogue, by default the full sample
//                                     catalogue generated at build time) as it stands: a reply with
//                                     "header" and the catalogue "body"
//   GET /apps-tarvo/premium/mac/6.3.0/data.json
//                                     (static-file host) the catalogue snapshot: the same file;
//                                     with --static-root, the file of that folder instead
//   GET applications/smart-connect-dns
//                                     "smart_connect": a few smart-connect servers
//   GET applications/help-content/list
//                                     "helpContent": a few help articles, each answer a whole
//                                     HTML document (--help-content: the articles of that file)
//
// Options:
//   --catalogue <file>                the catalogue served (a JSON object with a "body" object)
//   --catalogue-data full|empty|error what "applications/data" answers: the catalogue; an empty
//                                     body ({}); or header code 1 with a message and no body
//   --catalogue-snapshot full|empty|missing
//                                     what the snapshot answers: the catalogue; an empty body; or
//                                     status 404
//   --help-content <file>             the help articles served: the JSON array of that file, each
//                                     article as the back end sends it ("id", "title",
//                                     "description", "sort_order", "is_updated", "is_deleted")
//
// Control: POST /__control {"catalogue": {"data": "empty", "snapshot": "missing"}}; members left
// out keep their values.
QList<QCommandLineOption> catalogueRouteOptions();

// Reads the options and the catalogue file, adds the routes, the snapshot file and the control
// member. False, with a line on standard error, when the file or the options cannot be used.
bool registerCatalogueRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser);
