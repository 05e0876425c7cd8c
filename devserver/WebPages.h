#pragma once

class DevServer;

// The product's web pages on the static-file host (primary port), shown in the program's web page
// screens or opened in the browser: small self-contained HTML pages that load nothing else.
//
//   GET /web/security_tools_app/      the security-tools page
//   GET /web/lookout-app              the partner security feature page
//   GET /web/review                   the outside review page
void registerWebPages(DevServer& server);
