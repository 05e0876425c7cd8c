#pragma once

#include <QCoreApplication>
#include <QPointer>

// Installs one event filter of class Filter (a QObject made with its parent) on the application,
// which owns it: the first call of a run installs it, later calls do nothing, and nothing is
// installed before the application exists. Answers the filter (none without an application).
template <class Filter> Filter* installApplicationEventFilterOnce() {
    static QPointer<Filter> filter;
    QCoreApplication* application = QCoreApplication::instance();
    if (filter || !application) {
        return filter;
    }
    filter = new Filter(application);
    application->installEventFilter(filter);
    return filter;
}
