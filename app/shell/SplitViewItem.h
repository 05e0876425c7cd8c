#pragma once

#include "PlatformViewController.h"

#include <QObject>
#include <QPointer>

// One pane of a SplitViewController: the controller shown in it and the kind of pane. A sidebar or
// content-list pane keeps its width when the split view grows and may be collapsed; a standard pane
// takes the growth.
class SplitViewItem : public QObject {
    Q_OBJECT
public:
    enum class InitType { standard, sidebar, contentList };

    // The item of that kind for the controller (the owner takes it: the split-view controller once
    // the item is added).
    static SplitViewItem* make(PlatformViewController* controller, InitType type);
    static SplitViewItem* splitViewItemWithViewController(PlatformViewController* controller) {
        return make(controller, InitType::standard);
    }
    static SplitViewItem* sidebarWithViewController(PlatformViewController* controller) {
        return make(controller, InitType::sidebar);
    }
    static SplitViewItem* contentListWithViewController(PlatformViewController* controller) {
        return make(controller, InitType::contentList);
    }

    PlatformViewController* viewController() const { return m_controller; }
    InitType type() const { return m_type; }

private:
    SplitViewItem(PlatformViewController* controller, InitType type)
        : m_controller(controller)
        , m_type(type) {}

    QPointer<PlatformViewController> m_controller;
    InitType m_type;
};
