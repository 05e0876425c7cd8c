#pragma once

#include <QString>

// The crash and usage reporting client. It is configured with the app secret of the build
// ("APP_CENTER_SECRET_KEY"); configured means the secret is not empty (it is kept for nothing else
// and never written out). Its crash service installs a handler for the fatal signals that writes a
// report file into the crash folder ($XDG_DATA_HOME/Tarvo/crashes/) and then lets the signal end the
// process as it would have. Its usage service has no service to report to: starting it only marks
// it started. Made and started on the main thread, once per process.
class CrashReporter {
public:
    static CrashReporter& shared();

    void configure(const QString& appSecret);
    bool isConfigured() const { return m_configured; }

    // Both do nothing unless configured.
    void startAnalytics();
    void startCrashes();

    bool isAnalyticsStarted() const { return m_analyticsStarted; }
    bool isCrashesStarted() const { return m_crashesStarted; }

    // $XDG_DATA_HOME/Tarvo/crashes
    static QString crashFolder();

private:
    CrashReporter() = default;

    bool m_configured = false;
    bool m_analyticsStarted = false;
    bool m_crashesStarted = false;
};
