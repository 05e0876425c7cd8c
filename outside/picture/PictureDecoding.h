#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

// Where pictures from outside are decoded, away from the window's thread: a picture handed over
// is answered later, on the thread of this object, with `decoded` (a null image and why when it was
// refused). Each picture is answered once, in the order they were handed over.
class PictureDecoding : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands over the bytes of a picture to be decoded to fit within `kept`; returns its ticket,
    // which its answer carries.
    virtual quint64 decode(const QByteArray& bytes, const QSize& kept) = 0;

signals:
    void decoded(quint64 ticket, const QImage& image, const QString& why);
};
