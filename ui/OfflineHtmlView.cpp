#include "OfflineHtmlView.h"

#include "UiLog.h"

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

QVariant OfflineHtmlView::loadResource(int, const QUrl& name) {
    m_refusedLoads.append(name);
    qCDebug(lcUi) << "HTML from the back end asked to load a resource; not loaded";
    return {};
}
