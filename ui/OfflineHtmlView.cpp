#include "OfflineHtmlView.h"

#include "UiLog.h"

#include <QImage>
#include <QTextDocument>
#include <QtMath>

OfflineHtmlView::OfflineHtmlView(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int OfflineHtmlView::documentHeight() const {
    QTextDocument* text = document();
    text->setTextWidth(viewport()->width() > 0 ? viewport()->width() : width());
    return qCeil(text->size().height());
}

QVariant OfflineHtmlView::loadResource(int type, const QUrl& name) {
    m_refusedLoads.append(name);
    qCDebug(lcUi) << "HTML from the back end asked to load a resource; not loaded";
    if (type == QTextDocument::ImageResource) {
        // An empty picture in its place, rather than a broken-image sign.
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return {};
}
