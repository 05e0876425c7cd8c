#pragma once

#include <functional>

class DataBaseManagar;
class HelpResponse;
class Service;

// The help articles' fetch, for the launch and for the help screen (which passes the access-token
// gate first): "applications/help-content/list" through the locator's HelpService (id 4) with a
// HelpInput of "mac", the request date, its signature and "en"; the reply's articles then replace the
// stored ones.
//
// Only a reply whose body holds a "helpContent" array replaces the articles (an empty array empties
// them): a reply without one (an error header, no body) keeps them, as does a failed request.
class HelpContentFetch {
public:
    // Runs once the reply has been handled; true when the articles were replaced.
    using Finished = std::function<void(bool replaced)>;

    // service: the caller's locator; store: the writer that keeps the articles. Both must outlive
    // the fetches.
    HelpContentFetch(Service& service, DataBaseManagar& store);

    // Sends the request; nothing is sent when the locator holds no HelpService.
    void fetchHelpContent(Finished finished = {});

    // Hands the reply's articles to DataBaseManagar::saveHelpContents when its body held a
    // "helpContent" array; false (with a debug line) otherwise.
    static bool storeHelpContents(DataBaseManagar& store, const HelpResponse& reply);

private:
    Service& m_service;
    DataBaseManagar& m_store;
};
