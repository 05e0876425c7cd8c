#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

// The accessible interface of a part of a control that is no widget of its own (a list row's
// star, a segment of a segmented control): it has no children and no object, lies in its parent's
// window, and offers actions. A part says what it is (name, role, state, place) and what its
// actions do.
class LeafAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* whole = parent();
        return whole ? whole->window() : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
};
