#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <utility>

namespace rlottie {
class Animation;
}

// Loaded vector animations by name, least recently used first out: a name played before is not
// loaded again while it is cached. A name that cannot be loaded is not cached. Main thread only.
class AnimationCache {
public:
    // Loads the animation of that name; none when it cannot.
    using Loader = std::function<std::shared_ptr<rlottie::Animation>(const QString& name)>;

    explicit AnimationCache(int capacity = kDefaultCapacity, Loader loader = bundleLoader());

    // The players' shared cache, loading from the main bundle.
    static AnimationCache& shared();
    // Reads the bundle resource "<name>.json" of the main bundle.
    static Loader bundleLoader();
    // Parses Lottie JSON; none (with a debug line) when it is not an animation.
    static std::shared_ptr<rlottie::Animation> fromJson(const QByteArray& json, const QString& name);

    // The cached animation (now the most recently used) or a newly loaded one; none when it cannot
    // be loaded.
    std::shared_ptr<rlottie::Animation> animation(const QString& name);

    // The cached names, most recently used first.
    QStringList names() const;
    int capacity() const { return m_capacity; }

    static constexpr int kDefaultCapacity = 8;

private:
    int m_capacity;
    Loader m_loader;
    std::list<std::pair<QString, std::shared_ptr<rlottie::Animation>>> m_entries; // most recent first
};
