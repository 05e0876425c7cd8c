/*
 * A framed, filled panel whose setClear switches frame and fill together.
 */
#include "TRBoxView.h"

TRBoxView::TRBoxView(QWidget* parent)
    : QFrame(parent) {
    // Matches m_clear starting as false.
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
}

void TRBoxView::setClear(bool clear) {
    m_clear = clear;
    setFrameShape(clear ? QFrame::NoFrame : QFrame::StyledPanel);
    setAutoFillBackground(!clear);
    update();
}
