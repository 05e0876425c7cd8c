#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// A tracking area over one widget: it reports the pointer entering and leaving the widget (its
// children included) while it exists. Made as a child of the tracked widget, so it goes with it;
// deleting it removes the area.
class HoverTracker : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget* trackedView)>;

    HoverTracker(QWidget* trackedView, Handler entered, Handler exited);

    QWidget* trackedView() const { return m_trackedView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_trackedView;
    Handler m_entered;
    Handler m_exited;
};
