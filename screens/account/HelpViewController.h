#pragma once

#include "CustomStackView.h"
#include "RequestAttempt.h"
#include "StackItemContainer.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/HintTextView.h"
#include "ui/SegmentedControl.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"

#include <QFrame>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

class FormViewController;
class HelpContent;
class StandardResponse;

// The help and support screen: three pages chosen by a segmented control: the stored help articles
// as collapsible items (questions and answers), a support-ticket form and a feedback form. The
// articles are read once, when the view loads; each time the screen is shown they are refreshed
// from the back end for the next launch. Tickets and feedback pass the access-token gate, and the
// reply is shown in an alert sheet. The gate reports no failed token request: a submission that
// has had no answer after the request time-out takes the overlay down and enables its button again,
// and so does a sign-out, which also clears what the signed-out account wrote in the forms.
// Main thread only.
class HelpViewController : public BaseViewController, public StackItemHost {
    Q_OBJECT
public:
    using AccessTokenGate = RequestAttempt::AccessTokenGate;

    // The segments, and the pages of the tab view in the same order.
    enum Segment { QuestionsAndAnswers = 0, SupportTicket = 1, Feedback = 2 };
    // The height of a form's e-mail row while it is shown.
    static constexpr int emailRowHeight = 30;

    explicit HelpViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~HelpViewController() override;

    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setRequestTimeoutMs(int milliseconds);
    Service& service() { return m_service; }

    SegmentedControl* supportSegmentControl() const { return m_supportSegmentControl; }
    QStackedWidget* tabView() const { return m_tabView; }
    CustomStackView* stack() const { return m_stack; }
    TRButton* buttonFeedback() const { return m_buttonFeedback; }
    TRButton* buttonSupport() const { return m_buttonSupport; }
    HintTextView* textViewSupport() const { return m_textViewSupport; }
    HintTextView* textViewFeedback() const { return m_textViewFeedback; }
    TRLabel* helpTitle() const { return m_helpTitle; }
    QFrame* emailContainer() const { return m_emailContainer; }
    TRTextField* emailTextField() const { return m_emailTextField; }
    QFrame* emailFeedbackContainer() const { return m_emailFeedbackContainer; }
    TRTextField* emailFeedbackTextField() const { return m_emailFeedbackTextField; }
    const QList<std::shared_ptr<HelpContent>>& helpContents() const { return m_helpContents; }
    // The help items in stack order.
    QList<FormViewController*> helpItems() const;

    // Asks the back end for the help articles and stores them (silently; failures are ignored).
    void fetchHelpContent();
    void submitTicket(QPushButton* sender);
    void submitFeedback(QPushButton* sender);
    // The segmented control chose a segment.
    void supportSegmentControlAction(int segment);
    // Adds a closed item with the question and its answer to the stack; skipped when no item or
    // no header can be made.
    void addStackItem(const OutsideText& question, const OutsideText& answer);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

private:
    struct Form;
    void setUpView();
    void buildStack();
    void closeOpenItems();
    void showEmailRow(QFrame* container);
    // Empties both forms' texts and addresses (at a sign-out).
    void clearDrafts();
    void submit(const Form& form, QPushButton* sender);
    void handleReply(const Form& form, const std::shared_ptr<StandardResponse>& reply);

    Service m_service;
    AccessTokenGate m_accessTokenGate;
    RequestAttempt m_ticketAttempt;
    RequestAttempt m_feedbackAttempt;
    QList<std::shared_ptr<HelpContent>> m_helpContents;

    QPointer<SegmentedControl> m_supportSegmentControl;
    QPointer<QStackedWidget> m_tabView;
    QPointer<CustomStackView> m_stack;
    QPointer<TRButton> m_buttonFeedback;
    QPointer<TRButton> m_buttonSupport;
    QPointer<HintTextView> m_textViewSupport;
    QPointer<HintTextView> m_textViewFeedback;
    QPointer<TRLabel> m_helpTitle;
    QPointer<QFrame> m_emailContainer;
    QPointer<TRTextField> m_emailTextField;
    QPointer<QFrame> m_emailFeedbackContainer;
    QPointer<TRTextField> m_emailFeedbackTextField;
};
