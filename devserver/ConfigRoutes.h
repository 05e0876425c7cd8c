#pragma once

#include "ApiRoutes.h"

#include <QCommandLineOption>
#include <QList>

class DevServer;
class QCommandLineParser;

// The configuration endpoints: the two files of the static-file host and the token service.
//
//   GET  /premium/mac/6.3.0/config.json   (static-file host) the endpoint configuration: every key
//                               with its default path, "base_url" and "secondary_base_url" naming
//                               this server's own two ports ("http://127.0.0.1:<port>/api/")
//   GET  /premium/mac/global-config.json  (static-file host) {"data": <Base64 of the enciphered
//                               JSON of the switches>}; by default every switch at its default
//   POST v2/token/authorize     "client_id" and "client_secret" checked against QRT_CLIENT_ID and
//                               QRT_CLIENT_SECRET of the secrets file (compared, never printed):
//                               code 0 with {"data": <enciphered token record>}: a new access and
//                               refresh token, "token_type" "Bearer", the requested "scope" and
//                               "expires_in"; a wrong client gets status 401 with code 401, an
//                               unreadable body or a grant type other than "client_credentials" 400
//
// Options:
//   --global-config <json>      the switches served: this JSON object instead of the defaults (its
//                               members are served as given, wrong types included)
//   --token-expires-in <s>      "expires_in" of the tokens issued (default 3600)
//   --require-token             an API request that carries an Authorization header must carry
//                               "<type> <token>" of a token issued here whose lifetime has not run
//                               out, else status 401 with code 401 (the token request is exempt)
//   --update-notice <state>     adds the update notice's members to the switches served: "none"
//                               ("is_force_update" false), "optional" or "mandatory" (with
//                               "force_update_html", whose image points at this server and must
//                               never be fetched, and "force_update_file_url" = /web/download)
//   --start-page-popup          serves "showStartPagePopup" true
//
// Control: POST /__control {"config": {"globalConfig": {...}, "tokenExpiresIn": 1,
// "requireToken": true, "updateNotice": "mandatory", "startPagePopup": true}}; members left out
// keep their values.
QList<QCommandLineOption> configRouteOptions();

// Reads the options and the client credentials and payload key of the secrets file named by
// --secrets, adds the routes, the two files, the token check and the control member. False, with a
// line on standard error, when the secrets or the options cannot be used.
bool registerConfigRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser);
