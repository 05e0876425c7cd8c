#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps a child view filling its host view: leading, trailing, top and bottom edges equal to the
// host's, as the host is resized. Made as a child of the pinned view, so it goes with it.
class EdgePin : public QObject {
    Q_OBJECT
public:
    // Makes the view a child of the host (when it is not one yet), fills the host and raises it.
    static void pin(QWidget* view, QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EdgePin(QWidget* view, QWidget* host);

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_host;
};
