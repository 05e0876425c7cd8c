#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the presses and releases that reach a control, for as long as the control lives.
class KeysReaching : public QObject {
public:
    explicit KeysReaching(QWidget* control)
        : QObject(control) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            ++count;
        }
        return false;
    }
    int count = 0;
};
