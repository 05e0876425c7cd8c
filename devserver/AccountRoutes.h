#pragma once

#include "ApiRoutes.h"

#include <QCommandLineOption>
#include <QList>
#include <functional>

class DevServer;
class QCommandLineParser;

// The account, connection, notice and support endpoints, with one demo account.
//
// The demo account's e-mail address is fixed and its password is made anew at every start; both
// are printed at start and written to the demo-account file (--demo-account, default
// <build>/devserver-demo-account.json) as {"email", "username", "password", "clientId"}.
//
//   POST users/login            the demo account's e-mail (or user name) and password: the user
//                               record, its VPN password enciphered as the client stores it;
//                               anything else: code 1 with a message
//   POST devices/register       records "sDeviceId" for the demo client ("iClientId"); another
//                               client id or no device id: code 1 with a message
//   POST devices/unregister     forgets it
//   GET  users/<id>/profile     the user record of the demo client
//   POST password/email         code 0
//   POST applications/generate-psk
//                               "vpnUsername", "vpnPassword" (enciphered) and "psk"; or, when a
//                               refusal code is scripted (--psk-code, or "pskCode" of the
//                               control member), that header code with a message and an empty body
//   GET  ip2location            a fixed public address and location (203.0.113.7, documentation range)
//   GET  getCutOffTime          the cut-off dates, settable through "cutOff" of the control member
//   POST tickets/ticket, applications/feedback
//                               code 0 with a thank-you message; or, when a code is scripted
//                               ("supportCode" of the control member), that code with a message
//   GET  referal-content, POST requestChannel, network-monitoring
//                               code 0
//
// Control: POST /__control {"account": {"pskCode": 325, "supportCode": 5, "cutOff": {"pre_cutoff_datetime":
// "...", "post_cutoff_datetime": "...", "connection_count": 3, "member_area_url": "..."}}}; members left out
// keep their values; "pskCode" 0 answers the credentials again, "supportCode" 0 accepts again.
QList<QCommandLineOption> accountRouteOptions();

// Reads the options and the secrets file named by --secrets (for the password cipher's UNI_SPE),
// adds the routes and the control member. False, with a line on standard error, when the secrets
// or the options cannot be used. publishDemoAccount is set to the step that writes the demo
// account's file (--demo-account) and prints it, for main() to run once the ports listen.
bool registerAccountRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser,
                           std::function<bool()>* publishDemoAccount);
