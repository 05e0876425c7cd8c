/*
 * Fills a storyboard's table of segue classes, pairing each class name with a factory, so that a
 * segue can be made from a name held as text.
 */
#include "SegueClasses.h"

#include "ChildWindowSegue.h"
#include "DismissSegue.h"
#include "PresentWithAnimatorSegue.h"
#include "ReplaceWindowContentSegue.h"
#include "SplitViewSegue.h"
#include "TablePopoverSegue.h"
#include "TransitionFromViewSegue.h"
#include "app/Storyboard.h"

namespace {

// T needs a constructor taking the identifier, source and destination. The lambda captures
// nothing, so the factory does not depend on className or on this call's other arguments later on.
template <class T> void add(Storyboard& storyboard, const char* className) {
    storyboard.registerSegueClass(QString::fromLatin1(className),
                                  [](const QString& identifier, QObject* source, QObject* destination) {
                                      return new T(identifier, source, destination);
                                  });
}

} // namespace

// The compiler does not check a string against its type, so a renamed class needs its string
// considered separately. Each variant is registered by itself: "SlideUpSegue" makes a
// SlideUpSegue, whose constructor sets the direction.
void registerSegueClasses(Storyboard& storyboard) {
    add<PresentWithAnimatorSegue>(storyboard, "PresentWithAnimatorSegue");
    add<SlideDownSegue>(storyboard, "SlideDownSegue");
    add<SlideUpSegue>(storyboard, "SlideUpSegue");
    add<SlideLeftSegue>(storyboard, "SlideLeftSegue");
    add<SlideRightSegue>(storyboard, "SlideRightSegue");
    add<CrossfadeSegue>(storyboard, "CrossfadeSegue");
    add<ChildWindowSegue>(storyboard, "ChildWindowSegue");
    add<SplitViewSegue>(storyboard, "SplitViewSegue");
    add<TablePopoverSegue>(storyboard, "TablePopoverSegue");
    add<TransitionFromViewSegue>(storyboard, "TransitionFromViewSegue");
    add<DismissSegue>(storyboard, "DismissSegue");
    add<ReplaceWindowContentSegue>(storyboard, "ReplaceWindowContentSegue");
}
