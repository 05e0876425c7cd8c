#include "PictureDecoderWorker.h"

#include "DecoderWarnings.h"

#include <QCoreApplication>

PictureDecoderWorker::PictureDecoderWorker(BoundedPicture picture, QObject* parent)
    : PictureDecoding(parent)
    , m_picture(std::move(picture))
    , m_queue(new QObject()) {
    // Here, on the thread that installs handlers, before any picture is handed over.
    DecoderWarnings::install();
    m_thread.setObjectName(QStringLiteral("picture decoder"));
    m_queue->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

PictureDecoderWorker::~PictureDecoderWorker() {
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    // Its thread has ended, so nothing runs on it any more; a deferred deletion would never be
    // delivered there.
    delete m_queue;
}

PictureDecoderWorker& PictureDecoderWorker::program() {
    static PictureDecoderWorker* worker =
        new PictureDecoderWorker(BoundedPicture(), QCoreApplication::instance());
    return *worker;
}

quint64 PictureDecoderWorker::decode(const QByteArray& bytes, const QSize& kept) {
    const quint64 ticket = ++m_lastTicket;
    QMetaObject::invokeMethod(
        m_queue,
        [this, ticket, bytes, kept] {
            if (QThread::currentThread()->isInterruptionRequested()) {
                return; // ending: the rest are dropped
            }
            QString why;
            const QImage image = m_picture.decode(bytes, kept, why);
            // Queued to this object's thread; dropped there when this object is gone.
            QMetaObject::invokeMethod(
                this, [this, ticket, image, why] { emit decoded(ticket, image, why); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}
