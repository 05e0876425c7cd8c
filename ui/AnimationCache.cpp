/*
 * Keeps parsed animations in a list ordered by last use. A request moves a found entry to the
 * front; otherwise the loader supplies it, by default from the bundle's JSON through the parser,
 * and the list is trimmed from the back. A failed load leaves the list as it was, so the next
 * request for that name tries again.
 */
#include "AnimationCache.h"

#include "UiLog.h"
#include "platform/Bundle.h"

#include <QFile>
#include <rlottie.h>

// A capacity below 1 counts as 1, so the animation just loaded is not itself dropped.
AnimationCache::AnimationCache(int capacity, Loader loader)
    : m_capacity(std::max(1, capacity))
    , m_loader(std::move(loader)) {}

AnimationCache& AnimationCache::shared() {
    static AnimationCache cache;
    return cache;
}

std::shared_ptr<rlottie::Animation> AnimationCache::fromJson(const QByteArray& json, const QString& name) {
    // rlottie's own model cache stays out of it: this cache decides what is kept.
    std::unique_ptr<rlottie::Animation> parsed =
        rlottie::Animation::loadFromData(json.toStdString(), name.toStdString(), std::string(), false);
    // An animation without frames is refused like unreadable text.
    if (!parsed || parsed->totalFrame() == 0) {
        qCDebug(lcUi) << "animation" << name << "is not a readable animation";
        return nullptr;
    }
    return std::shared_ptr<rlottie::Animation>(std::move(parsed));
}

AnimationCache::Loader AnimationCache::bundleLoader() {
    return [](const QString& name) -> std::shared_ptr<rlottie::Animation> {
        const std::optional<QString> path = Bundle::main().pathForResource(name, QStringLiteral("json"));
        if (!path) {
            qCDebug(lcUi) << "animation" << name << "is not in the bundle";
            return nullptr;
        }
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCDebug(lcUi) << "animation" << name << "cannot be read:" << file.errorString();
            return nullptr;
        }
        return fromJson(file.readAll(), name);
    };
}

std::shared_ptr<rlottie::Animation> AnimationCache::animation(const QString& name) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == name) {
            // Splicing relinks the node without copying it, and the iterator stays valid.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().second;
        }
    }
    std::shared_ptr<rlottie::Animation> loaded = m_loader ? m_loader(name) : nullptr;
    if (!loaded) {
        return nullptr;
    }
    m_entries.emplace_front(name, loaded);
    // With capacity 2, loading A and B, asking for A again and then loading C drops B. A caller
    // still holding B keeps it alive through its shared pointer.
    while (int(m_entries.size()) > m_capacity) {
        m_entries.pop_back();
    }
    return loaded;
}

QStringList AnimationCache::names() const {
    QStringList names;
    for (const auto& entry : m_entries) {
        names.append(entry.first);
    }
    return names;
}
