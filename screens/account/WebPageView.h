#pragma once

#include "platform/WebAddress.h"

#include <QUrl>
#include <QtPlugin>
#include <functional>

class QWidget;

// A web view that shows one page of the product's web site. The web engine behind it is heavy, so
// it lives in a plugin that is loaded the first time a web page screen is shown, never at launch.
class WebPageView {
public:
    virtual ~WebPageView() = default;

    virtual QWidget* widget() = 0;
    // Loads the address; the finished callback runs when the load ends (true) or fails (false).
    virtual void load(const QUrl& address) = 0;
    // Stops a load under way.
    virtual void stop() = 0;
    virtual void setLoadFinished(std::function<void(bool ok)> finished) = 0;
    // The title of the page shown.
    virtual QString pageTitle() const = 0;

    // Pages and the links followed on them may lead only to web addresses; anything else (a local
    // file, another program's scheme, a script address) is refused.
    static bool allowsNavigation(const QUrl& address) { return isWebAddress(address); }
};

// Makes web views; the plugin's root object implements it.
class WebPageViewFactory {
public:
    virtual ~WebPageViewFactory() = default;
    // A new view, a child of the parent.
    virtual WebPageView* create(QWidget* parent) = 0;
};

#define WebPageViewFactory_iid "com.tarvo.WebPageViewFactory/1"
Q_DECLARE_INTERFACE(WebPageViewFactory, WebPageViewFactory_iid)
