/*
 * Both ends are held weakly and cast on each call, so a deleted end, or one of another type, comes
 * back as null.
 */
#include "StoryboardSegue.h"

#include "PlatformViewController.h"

StoryboardSegue::StoryboardSegue(const QString& identifier, QObject* source, QObject* destination)
    : m_identifier(identifier)
    , m_source(source)
    , m_destination(destination) {}

PlatformViewController* StoryboardSegue::sourceController() const {
    return qobject_cast<PlatformViewController*>(m_source.data());
}

PlatformViewController* StoryboardSegue::destinationController() const {
    return qobject_cast<PlatformViewController*>(m_destination.data());
}
