#pragma once

#include <QCoreApplication>
#include <QPointer>

// Installs one event filter of class Filter (a QObject made with its parent) on the application,
// which owns it: the first call of a run installs it, later calls do nothing, and nothing is
// installed before the application exists.
template <class Filter> void installApplicationEventFilterOnce() {
    static QPointer<QObject> filter;
    QCoreApplication* application = QCoreApplication::instance();
    if (filter || !application) {
        return;
    }
    filter = new Filter(application);
    application->installEventFilter(filter);
}
