#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into terminationRequested() on the main thread, so that the program ends
// through its own orderly path (the event loop returns, the defaults are written) instead of being
// cut off. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
