#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QTextOption>

class QTextDocument;

// What the text engine lays a document out with besides its content and width: its default font,
// text options, style sheet, margins and indents, and the dots per inch of what it is drawn on (the
// engine scales fonts and margins by them). Read from a view's document on the window's thread and
// given to a document laid out on another thread, so that what is measured there is what the
// window will pay for the same content.
class DocumentSettings {
public:
    // The settings of the document, and of the device its layout draws on, if any.
    static DocumentSettings of(const QTextDocument& document);

    // A picture with the dots per inch of that device (transparent), to stand in for it, or to draw
    // on as it would be drawn, on a thread where no widget may be touched.
    QImage paintDevice(QSize size = QSize(1, 1)) const;
    // Gives the document the settings; its layout draws on `device` (paintDevice(), alive as long as
    // the document) when the document the settings were read from had a device.
    void applyTo(QTextDocument& document, QImage& device) const;

    const QFont& font() const { return m_font; }
    const QTextOption& textOption() const { return m_textOption; }
    qreal documentMargin() const { return m_documentMargin; }

private:
    bool hasPaintDevice() const { return m_dpiX > 0 && m_dpiY > 0; }

    QFont m_font;
    QTextOption m_textOption;
    QString m_styleSheet;
    qreal m_documentMargin = 4;
    qreal m_indentWidth = 40;
    bool m_designMetrics = false;
    int m_dpiX = 0;
    int m_dpiY = 0;
};
