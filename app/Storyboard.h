#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

// The program's interface files, built in C++: each controller the program asks for by name is made
// by a factory registered under that name. Storyboard::main() holds the scenes of the main window
// ("TarvoWindowController", "SplashViewController", "ViewController"); Storyboard::nibs() the window
// controllers of the sheets, by nib name ("CustomAlertController", "UpdateAlertController", ...).
// A name without a factory makes nothing, as a missing scene or nib does. Main thread only.
class Storyboard {
public:
    // Makes a new controller; the caller owns it.
    using Factory = std::function<QObject*()>;
    // Makes the segue object of one run from its identifier, source and destination controllers.
    using SegueFactory =
        std::function<QObject*(const QString& identifier, QObject* source, QObject* destination)>;
    struct Segue {
        QString destination; // the identifier of the destination's scene
        SegueFactory factory;
    };

    static Storyboard& main();
    static Storyboard& nibs();

    void registerController(const QString& identifier, Factory factory);
    void unregisterController(const QString& identifier);
    bool hasController(const QString& identifier) const { return m_factories.contains(identifier); }

    // A new controller of that identifier, or none.
    QObject* instantiateController(const QString& identifier) const;

    // The same, as T; none (and nothing left over) when the controller is of another class.
    template <class T> T* instantiate(const QString& identifier) const {
        QObject* made = instantiateController(identifier);
        T* typed = qobject_cast<T*>(made);
        if (made && !typed) {
            delete made;
        }
        return typed;
    }

    // The segues, by identifier: a run makes the destination scene and a segue object of the
    // registered class (the shell's controllers perform them).
    void registerSegue(const QString& identifier, const QString& destination, SegueFactory factory);
    void unregisterSegue(const QString& identifier) { m_segues.remove(identifier); }
    const Segue* segue(const QString& identifier) const;

    // The segue classes a segue can name, by class name ("CrossfadeSegue", "SplitViewSegue", ...):
    // each makes the segue object of a run. None for a class that is not registered.
    void registerSegueClass(const QString& className, SegueFactory factory);
    SegueFactory segueClass(const QString& className) const { return m_segueClasses.value(className); }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, Segue> m_segues;
    QHash<QString, SegueFactory> m_segueClasses;
};
