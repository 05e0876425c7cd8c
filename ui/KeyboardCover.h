#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// A cover laid over part of a window (the progress overlay over a screen, a banner over the main
// content, a screen sliding in over another) takes what it lies over out of the pointer's reach;
// KeyboardCover takes it out of the keyboard's and assistive technology's reach as well. While the
// cover is shown, the widgets it lies over (its parent's other children, stacked under it) are
// disabled: no Tab stop, no key, no shortcut and no accessible action reaches them. When the focus
// was among them, it moves to the cover: to the cover's main control (its focus proxy) or else its
// first stop, or, for a cover without stops, to the cover itself, which holds it without being a
// stop. A cover with stops also takes the focus when the window had none, so that the keyboard
// finds what it shows.
// When the cover goes (hidden, taken out of its parent, deleted, or released), the covered widgets
// are enabled again, all but those that were disabled already before, and the focus goes back to
// where the cover found it, unless it has been put somewhere else meanwhile. Covers may lie one
// over another: a widget is enabled again only when the last cover over it has gone. A covered
// widget that its code enables meanwhile (one its code had disabled, with what lies in it) stays
// disabled while a cover lies over it, and is enabled when the last one goes. Main thread only.
class KeyboardCover : public QObject {
    Q_OBJECT
public:
    // Watches the cover from now on (the watch is the cover's child and goes with it).
    static KeyboardCover* install(QWidget* cover);
    ~KeyboardCover() override;

    // Lies over the covered widgets now (the cover shows itself again).
    void cover();
    // Gives the covered widgets back now, though the cover is still to be seen (a cover that fades
    // out); until the next cover() or the next time the cover is shown.
    void release();

    bool isCovering() const { return m_covering; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardCover(QWidget* cover);

    QWidget* coverWidget() const;
    // The cover's siblings stacked under it.
    QList<QWidget*> siblingsUnder() const;
    // Covers the siblings stacked under the cover that are not covered yet by this cover.
    void coverSiblings();
    // A covered sibling was enabled: it is disabled again while covered.
    void keepCovered(QWidget* sibling);
    // The stop the keyboard goes to; none when the cover has no stop.
    QWidget* firstStop() const;

    QList<QPointer<QWidget>> m_covered;
    QPointer<QWidget> m_focusBefore;
    bool m_covering = false;
};
