#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PlatformViewController;

// One run of a segue from a source controller to a destination controller; perform() does what the
// segue's class stands for. Source and destination are plain objects: a segue whose ends are not
// view controllers does nothing.
class StoryboardSegue : public QObject {
    Q_OBJECT
public:
    StoryboardSegue(const QString& identifier, QObject* source, QObject* destination);

    const QString& identifier() const { return m_identifier; }
    QObject* source() const { return m_source; }
    QObject* destination() const { return m_destination; }
    PlatformViewController* sourceController() const;
    PlatformViewController* destinationController() const;

    virtual void perform() = 0;

private:
    QString m_identifier;
    QPointer<QObject> m_source;
    QPointer<QObject> m_destination;
};
