#pragma once

#include <QString>
#include <functional>

class GlobalConfigResponse;
class Service;

// The two launch fetches of the application delegate from the static-file host: the endpoint
// configuration (through the locator's ApiUrlService, id 13) and the enciphered global
// configuration (through its GlobalConfigService, id 18). Each is a whole-URL GET with no
// parameters; a fetch is skipped when the locator lacks its service. A failed fetch, or a reply that
// cannot be used, changes nothing and writes one debug line.
class StaticConfigFetch {
public:
    static const QString endpointConfigurationPath; // "/premium/mac/6.3.0/config.json"
    static const QString globalConfigurationPath;   // "/premium/mac/global-config.json"

    // Runs once the reply has been handled; true when it was used.
    using Finished = std::function<void(bool used)>;

    // service: the delegate's locator; it must outlive the fetches' callers.
    explicit StaticConfigFetch(Service& service);

    // The static-file host: Info.plist's "TarvoStaticBaseURL" (paths are appended to it).
    const QString& staticBaseURL() const { return m_staticBaseURL; }
    void setStaticBaseURL(const QString& url) { m_staticBaseURL = url; }

    // The endpoint configuration; its reply model replaces, stores and applies it.
    void getAllApis(Finished finished = {});
    // The global configuration; its "data" is deciphered and handed to GlobalConfigEntity.
    void getGlobalConfig(Finished finished = {});

    // Deciphers the reply's "data" and updates the switches; false (one debug line) when the reply
    // has no data text, it cannot be deciphered, or the text is not a JSON object.
    static bool applyGlobalConfiguration(const GlobalConfigResponse& reply);

private:
    Service& m_service;
    QString m_staticBaseURL;
};
