#pragma once

#include "StackItemContainer.h"
#include "app/shell/PlatformViewController.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

// The header of a collapsible help item: the question as its title, a show/hide button (checked
// while the item is open) and a separator line shown while it is open. The button runs the
// disclose callback. While the pointer is over the header the button is drawn prominently; it
// stays in place (and reachable from the keyboard and by assistive technology) otherwise, and the
// keyboard's focus shows on it as the toolkit's ring.
class HeaderViewController : public PlatformViewController, public StackItemHeader {
    Q_OBJECT
public:
    explicit HeaderViewController(QObject* parent = nullptr);

    PlatformViewController* viewController() override { return this; }
    const std::function<void()>& disclose() const override { return m_disclose; }
    void setDisclose(std::function<void()> disclose) override { m_disclose = std::move(disclose); }
    void updateDisclosure(bool closed) override;
    void setSeparatorHidden(bool hidden) override;
    void setButtonOn(bool on) override;

    TRLabel* headerTextField() const { return m_headerTextField; }
    TRButton* showHideButton() const { return m_showHideButton; }
    QFrame* topHorizontalSeperator() const { return m_topHorizontalSeperator; }
    bool isHovered() const { return m_hovered; }

    // The question the header shows (outside text); without one it shows its title (ours).
    void setQuestion(const OutsideText& question);

    // The show/hide button's action.
    void showHidePressed();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovered(bool hovered);
    void showTitle();

    std::function<void()> m_disclose;
    std::optional<OutsideText> m_question;
    QPointer<TRLabel> m_headerTextField;
    QPointer<TRButton> m_showHideButton;
    QPointer<QFrame> m_topHorizontalSeperator;
    bool m_hovered = false;
};
