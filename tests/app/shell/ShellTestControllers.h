#pragma once

// Controllers the shell tests install in place of later screens and sheets.

#include "app/shell/BaseViewController.h"
#include "ui/AlertSheet.h"

#include <QStringList>

// Stands in for the main content: the window controller installs any controller of this class name.
class ViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

// Records its appearance hooks.
class RecordingController : public BaseViewController {
    Q_OBJECT
public:
    explicit RecordingController(QString name, QStringList* events)
        : m_name(std::move(name))
        , m_events(events) {}

    int hudHiddenReports = 0;

protected:
    void viewWillAppear() override { m_events->append(m_name + QStringLiteral(" will appear")); }
    void viewDidAppear() override { m_events->append(m_name + QStringLiteral(" did appear")); }
    void viewWillDisappear() override { m_events->append(m_name + QStringLiteral(" will disappear")); }
    void viewDidDisappear() override { m_events->append(m_name + QStringLiteral(" did disappear")); }
    void hudWasHidden() override { ++hudHiddenReports; }

private:
    QString m_name;
    QStringList* m_events;
};

// An update notice or rating sheet: it shows what it was given and ends with the code asked for.
class TestAlertSheet : public AlertSheet {
    Q_OBJECT
public:
    QString shownTitle;
    void setupAlertView() override { shownTitle = title; }
    void finish(int code) { done(code); }
};
