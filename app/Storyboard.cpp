/*
 * Keeps factories by name and runs them on request. The two shared instances have separate tables,
 * so a name registered in one is unknown to the other, and registering a name again replaces its
 * earlier entry.
 */
#include "Storyboard.h"

Storyboard& Storyboard::main() {
    static Storyboard storyboard;
    return storyboard;
}

Storyboard& Storyboard::nibs() {
    static Storyboard nibs;
    return nibs;
}

void Storyboard::registerController(const QString& identifier, Factory factory) {
    m_factories.insert(identifier, std::move(factory));
}

void Storyboard::unregisterController(const QString& identifier) {
    m_factories.remove(identifier);
}

QObject* Storyboard::instantiateController(const QString& identifier) const {
    const auto factory = m_factories.constFind(identifier);
    // An empty factory counts as an unregistered one, since calling an empty std::function throws.
    return factory == m_factories.constEnd() || !*factory ? nullptr : (*factory)();
}

void Storyboard::registerSegue(const QString& identifier, const QString& destination, SegueFactory factory) {
    m_segues.insert(identifier, Segue{destination, std::move(factory)});
}

const Storyboard::Segue* Storyboard::segue(const QString& identifier) const {
    const auto found = m_segues.constFind(identifier);
    // The pointer leads into the hash, so use it before the segues are changed again.
    return found == m_segues.constEnd() ? nullptr : &*found;
}

void Storyboard::registerSegueClass(const QString& className, SegueFactory factory) {
    m_segueClasses.insert(className, std::move(factory));
}
