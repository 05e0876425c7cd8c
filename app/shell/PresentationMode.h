#pragma once

#include "PresentationAnimator.h"

#include <QRect>
#include <QString>
#include <memory>
#include <variant>

class PlatformViewController;
class QWidget;

// How present(as:) shows a controller through its parent controller.
namespace PresentationMode {
// A pop-up anchored at the rectangle of the view, on the preferred edge; transient closes it on a
// click elsewhere.
struct asPopover {
    QRect rect;
    QWidget* view = nullptr;
    Qt::Edge preferredEdge = Qt::RightEdge;
    bool transient = true;
};
// The parent swaps that child controller for this one.
struct transitionFrom {
    PlatformViewController* from = nullptr;
    unsigned options = 0;
};
struct animator {
    std::shared_ptr<PresentationAnimator> animator;
};
struct segue {
    QString identifier;
};
struct asModalWindow {};
struct asSheet {};
} // namespace PresentationMode

using PresentationModeValue =
    std::variant<PresentationMode::asPopover, PresentationMode::transitionFrom, PresentationMode::animator,
                 PresentationMode::segue, PresentationMode::asModalWindow, PresentationMode::asSheet>;
