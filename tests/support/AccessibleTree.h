#pragma once

// What assistive technology can read of everything the program shows: the accessible tree walked
// from the application down, every object asked for each of its texts.

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QStringList>

namespace AccessibleTree {

// Every text every object below the interface answers, the interface's own included: its name,
// description, value, help and accelerator, its characters and its value, each as
// "<role> <kind>: <text>" so that a finding says where it was read.
inline QStringList everyText(QAccessibleInterface* accessible) {
    QStringList texts;
    if (!accessible || !accessible->isValid()) {
        return texts;
    }
    const QString where = QString::number(int(accessible->role()), 16) + QLatin1Char(' ');
    const QAccessible::Text kinds[] = {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                       QAccessible::Help, QAccessible::Accelerator};
    for (QAccessible::Text kind : kinds) {
        texts.append(where + QString::number(int(kind)) + QStringLiteral(": ") + accessible->text(kind));
    }
    if (QAccessibleTextInterface* text = accessible->textInterface()) {
        texts.append(where + QStringLiteral("characters: ") + text->text(0, text->characterCount()));
    }
    if (QAccessibleValueInterface* value = accessible->valueInterface()) {
        texts.append(where + QStringLiteral("value: ") + value->currentValue().toString());
    }
    for (int i = 0; i < accessible->childCount(); ++i) {
        texts += everyText(accessible->child(i));
    }
    return texts;
}

// Every text of every window of the application.
inline QStringList everyText() {
    return everyText(QAccessible::queryAccessibleInterface(qApp));
}

} // namespace AccessibleTree
