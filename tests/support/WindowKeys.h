#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

// Keys as the window system hands them to the program: to a window, which gives each to the
// control with the keyboard's focus; a press marked as a repeat or not, at a moment of the
// keyboard's clock. A held key comes as presses with no release between (on X11 none of them
// marked, elsewhere some), or as a release and a press at one moment.
namespace WindowKeys {

struct Step {
    QEvent::Type type;
    quint64 timestamp;
    bool markedRepeat = false;
};

// The text the key types with the modifiers (none for a key that types nothing).
inline QString textOf(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (modifiers.testFlag(Qt::ControlModifier)) {
            return QString(QChar(key - Qt::Key_A + 1));
        }
        const QChar letter(key);
        return modifiers.testFlag(Qt::ShiftModifier) ? QString(letter) : QString(letter.toLower());
    }
    return {};
}

inline void deliver(QWidget* window, int key, const Step& step,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(step.type, key, modifiers, textOf(key, modifiers), step.markedRepeat);
    event.setTimestamp(step.timestamp);
    QApplication::sendEvent(window->windowHandle(), &event);
}

} // namespace WindowKeys
