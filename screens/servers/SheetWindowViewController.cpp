/*
 * Shows the channel request form on a backdrop whose colour is animated. The fade and the
 * dismissal both go through setBackgroundColour, which remembers the colour and paints it once the
 * view exists.
 */
#include "SheetWindowViewController.h"

#include "RequestChannelPopupViewController.h"

#include <QGridLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace {

const QColor kBackdrop = QColor(10, 79, 112, 128);

} // namespace

SheetWindowViewController::SheetWindowViewController(Clock& clock, QObject* parent)
    : PlatformViewController(parent)
    , m_clock(clock) {
    setTitle(QStringLiteral("Request Channel"));
    m_popup = new RequestChannelPopupViewController(clock);
    // Cancel and OK in the form come back to this object, which then closes the sheet.
    m_popup->delegate = this;
    addChildViewController(m_popup);
}

QWidget* SheetWindowViewController::loadView() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("sheetWindowViewControllerIdentifer"));
    root->setAutoFillBackground(true);
    auto* layout = new QGridLayout(root);
    QWidget* form = m_popup->view();
    form->setFixedSize(420, 240);
    layout->addWidget(form, 0, 0, Qt::AlignCenter);
    setBackgroundColour(m_background);
    return root;
}

void SheetWindowViewController::setBackgroundColour(const QColor& colour) {
    m_background = colour;
    if (!isViewLoaded()) {
        return;
    }
    // The sheet's backdrop over the window's own white.
    QColor shown = Qt::white;
    // The result is opaque: each part is colour * alpha + (1 - alpha). The full backdrop (10, 79,
    // 112) at alpha 128/255 gives about (132, 167, 183), and alpha 0 gives plain white.
    const qreal alpha = colour.alphaF();
    shown.setRgbF(colour.redF() * alpha + (1 - alpha), colour.greenF() * alpha + (1 - alpha),
                  colour.blueF() * alpha + (1 - alpha));
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, shown);
    view()->setPalette(palette);
}

void SheetWindowViewController::fadeInBackground() {
    m_clock.after(100, this, [this] {
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(1000);
        // The same colour at alpha 0, so that the opacity alone changes; Qt::transparent is a
        // black and would darken the fade on its way.
        fade->setStartValue(QColor(kBackdrop.red(), kBackdrop.green(), kBackdrop.blue(), 0));
        fade->setEndValue(kBackdrop);
        connect(fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setBackgroundColour(value.value<QColor>()); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void SheetWindowViewController::dismissSheet() {
    // A fade still running would paint over the cleared backdrop at its next step, so it is
    // stopped first.
    for (auto* animation : findChildren<QVariantAnimation*>()) {
        animation->stop();
    }
    setBackgroundColour(Qt::transparent);
    dismiss();
}
