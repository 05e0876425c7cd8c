/*
 * Finds and swaps the widget that fills a window and remembers which controller it belongs to. The
 * widget is looked up in the window itself on each call, while the controller is kept in a small
 * child object, so the getter compares the two and reports a controller only while its view is
 * still in place. The setter changes the widgets first and the record after them.
 */
#include "WindowContent.h"

#include "PlatformViewController.h"

#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Remembers a window's content controller; a child of the window, found by its name.
class ContentRecord : public QObject {
public:
    explicit ContentRecord(QWidget* window)
        : QObject(window) {
        setObjectName(QStringLiteral("windowContentRecord"));
    }
    // Turns null when the controller is deleted first, so the record never dangles.
    QPointer<PlatformViewController> controller;
};

ContentRecord* recordOf(QWidget* window, bool make) {
    ContentRecord* record = nullptr;
    for (QObject* child : window->children()) {
        // The class has no Q_OBJECT macro, so qobject_cast cannot be used here.
        if ((record = dynamic_cast<ContentRecord*>(child))) {
            break;
        }
    }
    if (!record && make) {
        record = new ContentRecord(window);
    }
    return record;
}

} // namespace

namespace WindowContent {

QWidget* windowOf(QWidget* view) {
    return view && view->parentWidget() ? view->window() : nullptr;
}

QWidget* contentView(QWidget* window) {
    if (!window) {
        return nullptr;
    }
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        return main->centralWidget();
    }
    QLayout* layout = window->layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            return widget;
        }
    }
    return nullptr;
}

PlatformViewController* contentViewController(QWidget* window) {
    ContentRecord* record = window ? recordOf(window, false) : nullptr;
    if (!record || !record->controller || !record->controller->isViewLoaded()) {
        return nullptr;
    }
    return contentView(window) == record->controller->view() ? record->controller.data() : nullptr;
}

void setContentViewController(QWidget* window, PlatformViewController* controller) {
    if (!window || !controller) {
        return;
    }
    QWidget* view = controller->view();
    QWidget* old = contentView(window);
    if (old == view) {
        recordOf(window, true)->controller = controller;
        return;
    }
    // Both sizes are read before the swap, which can resize the views. A 900x650 window around
    // 900x600 content that gets a 700x500 view ends at 700x550.
    const QSize wanted = view->size();
    const QSize oldSize = old ? old->size() : QSize();
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        if (old) {
            // Without this, setCentralWidget would delete the old view.
            main->takeCentralWidget();
        }
        main->setCentralWidget(view);
    } else {
        QLayout* layout = window->layout();
        if (!layout) {
            layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        if (old) {
            // replaceWidget hands back the old layout item, which the caller owns; deleting it
            // leaves the old widget alive.
            delete layout->replaceWidget(old, view);
        } else {
            layout->addWidget(view);
        }
    }
    if (old) {
        old->hide();
        old->setParent(nullptr); // the view stays with its controller
    }
    view->show();
    recordOf(window, true)->controller = controller;
    // The window keeps its frame around the content and takes the new content's size.
    window->resize(old ? window->size() + (wanted - oldSize) : wanted);
}

} // namespace WindowContent
