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
    return factory == m_factories.constEnd() || !*factory ? nullptr : (*factory)();
}
