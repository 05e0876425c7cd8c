/*
 * Copies the layout settings out of one document and puts them into another. The source's device
 * survives only as two dots-per-inch numbers, from which an in-memory picture is made. The caller
 * makes that picture first, then passes it in with the second document, whose layout points at it.
 */
#include "DocumentSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextDocument>
#include <cmath>

namespace {

// Dots per metre that a picture reports back as the dots per inch.
int dotsPerMetre(int dotsPerInch) {
    // An inch is 0.0254 m, so 96 dots per inch give 3779.5, rounded to 3780, which reads back as
    // 96.
    return int(std::lround(dotsPerInch / 0.0254));
}

} // namespace

DocumentSettings DocumentSettings::of(const QTextDocument& document) {
    DocumentSettings settings;
    settings.m_font = document.defaultFont();
    settings.m_textOption = document.defaultTextOption();
    settings.m_styleSheet = document.defaultStyleSheet();
    settings.m_documentMargin = document.documentMargin();
    settings.m_indentWidth = document.indentWidth();
    settings.m_designMetrics = document.useDesignMetrics();
    // Without a device both numbers stay 0, which hasPaintDevice() takes as none.
    if (const QPaintDevice* device = document.documentLayout()->paintDevice()) {
        settings.m_dpiX = device->logicalDpiX();
        settings.m_dpiY = device->logicalDpiY();
    }
    return settings;
}

QImage DocumentSettings::paintDevice(QSize size) const {
    QImage device(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    device.fill(Qt::transparent);
    if (hasPaintDevice()) {
        device.setDotsPerMeterX(dotsPerMetre(m_dpiX));
        device.setDotsPerMeterY(dotsPerMetre(m_dpiY));
    }
    return device;
}

void DocumentSettings::applyTo(QTextDocument& document, QImage& device) const {
    document.setDefaultFont(m_font);
    document.setDefaultTextOption(m_textOption);
    document.setDefaultStyleSheet(m_styleSheet);
    document.setDocumentMargin(m_documentMargin);
    document.setIndentWidth(m_indentWidth);
    document.setUseDesignMetrics(m_designMetrics);
    if (hasPaintDevice()) {
        document.documentLayout()->setPaintDevice(&device);
    }
}
