#pragma once

#include "BoundedPicture.h"
#include "ImageAllocationLimit.h"
#include "PictureDecoding.h"

#include <QThread>

// The picture decoder's worker: one thread of its own on which pictures are decoded within their
// bounds (BoundedPicture), one at a time, in the order they were handed over. The answer reaches
// this object's thread through a queued signal, so the window's thread never waits for a picture.
// The decoders' warnings reach the log once per picture: the worker puts DecoderWarnings before the
// program's message handler when it is made. On destruction the picture being decoded is finished,
// and the rest are dropped unanswered.
class PictureDecoderWorker : public PictureDecoding {
    Q_OBJECT
public:
    explicit PictureDecoderWorker(BoundedPicture picture = BoundedPicture(), QObject* parent = nullptr);
    ~PictureDecoderWorker() override;

    // The program's one worker, made on first use and ended with the application object.
    static PictureDecoderWorker& program();

    quint64 decode(const QByteArray& bytes, const QSize& kept) override;

private:
    // Set here, on the thread that makes the worker, before the worker's thread starts: the
    // decodes find it in place and never write the program-wide setting while the window's
    // thread may be reading it.
    const ImageAllocationLimit m_allocationLimit{BoundedPicture::kAllocationLimitMegabytes};
    const BoundedPicture m_picture;
    QThread m_thread;
    // Lives on m_thread; what is posted to it runs there, one after another.
    QObject* m_queue;
    quint64 m_lastTicket = 0;
};
