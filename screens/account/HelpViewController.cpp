/*
 * Shows stored help articles as collapsible items and sends support tickets and feedback through
 * one shared path. loadView builds the widgets; viewDidLoad connects them, reads the articles and
 * hands buildStack to the main thread's dispatcher. Both forms go through submit, which checks the
 * input, covers the screen, starts a RequestAttempt and waits for the access-token gate before it
 * calls the service. The attempt's ticket number ties reply, failure, time-out and sign-out
 * together: the first of them ends the request and later ones are ignored. Callbacks may outlive
 * the screen, so they hold it by a guarded pointer.
 */
#include "HelpViewController.h"

#include "AccountLog.h"
#include "CustomStackView.h"
#include "FormViewController.h"
#include "HeaderViewController.h"
#include "api/ApiError.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/analytics/MixpanelManager.h"
#include "api/services/AppFeedbackService.h"
#include "api/services/Help_SupportTicketService.h"
#include "app/ScreenHelpers.h"
#include "app/Storyboard.h"
#include "app/sync/HelpContentFetch.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/Dispatch.h"
#include "platform/Localization.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/DataBaseManagar.h"
#include "store/entities/HelpContent.h"
#include "ui/FieldLimits.h"
#include "ui/HintTextView.h"
#include "ui/SegmentedControl.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"
#include "vpn/AppManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kSegmentColor = QColor::fromRgbF(35 / 255.0f, 147 / 255.0f, 226 / 255.0f, 1.0f);

// A ticket or feedback request of the client, signed with the date.
template <class Input> Input signedInput(qint64 clientId, const QString& dateTime) {
    Input input;
    input.clientId = clientId;
    input.token = Misc::clientToken(clientId);
    input.deviceType = QStringLiteral("mac");
    // The caller's date goes into both the request and its signature; reading the clock again here
    // could make the two disagree.
    input.dateTime = dateTime;
    input.locale = QStringLiteral("en");
    input.signature = Misc::requestSignature(dateTime);
    return input;
}

} // namespace

// What sets the ticket form and the feedback form apart.
struct HelpViewController::Form {
    QPlainTextEdit* textView;
    TRTextField* emailField;
    QPushButton* button;
    // Points to one of the screen's own attempts, so it may be followed only while the screen
    // exists; submit also tells the two forms apart by it.
    RequestAttempt* attempt;
    QString loginMessage;
    QString emptyMessage;
    QString invalidEmailMessage;
    QString event;
};

HelpViewController::HelpViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_ticketAttempt(clock)
    , m_feedbackAttempt(clock) {
    // The attempts are members and also children. Members are destroyed before the base class
    // deletes its remaining children, and a destroyed child leaves its parent, so neither is
    // deleted twice.
    m_ticketAttempt.setParent(this);
    m_feedbackAttempt.setParent(this);
    m_accessTokenGate = RequestAttempt::applicationGate();
    setTitle(QStringLiteral("Help"));
    // What the signed-out account wrote is not left for the next user of the screen.
    AccountSession::onEnd(this, [this] { clearDrafts(); });
}

void HelpViewController::clearDrafts() {
    for (QPlainTextEdit* textView : {m_textViewSupport.data(), m_textViewFeedback.data()}) {
        // The account can end before the view is loaded, when these pointers are still null.
        if (textView) {
            textView->clear();
        }
    }
    for (TRTextField* field : {m_emailTextField.data(), m_emailFeedbackTextField.data()}) {
        if (field) {
            field->setStringValue(QString());
        }
    }
}

HelpViewController::~HelpViewController() = default;

void HelpViewController::setRequestTimeoutMs(int milliseconds) {
    m_ticketAttempt.setTimeoutMs(milliseconds);
    m_feedbackAttempt.setTimeoutMs(milliseconds);
}

QWidget* HelpViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("HelpView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 24, 32, 16);
    layout->setSpacing(14);

    m_helpTitle = new TRLabel(view);
    m_helpTitle->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: rgb(40,40,40);"));
    layout->addWidget(m_helpTitle);

    // The selected segment in rgb(35,147,226), and the keyboard's ring round the row.
    m_supportSegmentControl = new SegmentedControl(kSegmentColor, view);
    m_supportSegmentControl->setObjectName(QStringLiteral("supportSegmentControl"));
    m_supportSegmentControl->setAccessibleName(QStringLiteral("Help sections"));
    // The order of these three must match the Segment values and the order in which the pages are
    // added below, since one number selects both the segment and the page.
    m_supportSegmentControl->addTab(QStringLiteral("FAQ"));
    m_supportSegmentControl->addTab(QStringLiteral("Support Ticket"));
    m_supportSegmentControl->addTab(QStringLiteral("Feedback"));
    layout->addWidget(m_supportSegmentControl, 0, Qt::AlignLeft);

    m_tabView = new QStackedWidget(view);
    layout->addWidget(m_tabView, 1);

    // Page 0: the questions and answers.
    auto* scroll = new QScrollArea(m_tabView);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page is no stop of its own (it would be one without a name or a mark): the keyboard goes
    // from question to question, and the page scrolls to the one it comes to.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area is the context object, so the connection ends with it. Focus changes
    // anywhere in the application arrive here, with a null widget when focus is lost; only widgets
    // inside the page make it scroll.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now)) {
            // The whole of it (an answer's text cursor alone is what the page would show).
            const QRect shown(now->mapTo(scroll->widget(), QPoint(0, 0)), now->size());
            const int margin = 8;
            // ensureVisible takes a point and a margin each way, so the centre with half the size
            // plus 8 covers the whole widget: one of 200 by 40 gives margins of 108 and 28.
            scroll->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + margin,
                                  shown.height() / 2 + margin);
        }
    });
    m_stack = new CustomStackView(scroll);
    m_stack->setAccessibleName(QStringLiteral("Questions and answers"));
    scroll->setWidget(m_stack);
    m_tabView->addWidget(scroll);

    // Pages 1 and 2: the forms, each an e-mail row (for a user who is not signed in), the text and
    // the submit button.
    // The text view comes made, with its own grey hint.
    auto makeForm = [this](HintTextView* text, QFrame*& container, TRTextField*& email,
                           HintTextView*& textView, TRButton*& button) {
        auto* page = new QWidget(m_tabView);
        auto* form = new QVBoxLayout(page);
        form->setContentsMargins(0, 8, 0, 0);
        form->setSpacing(12);
        container = new QFrame(page);
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(4, 0, 4, 0);
        email = new TRTextField(container);
        email->setPlaceholderString(QStringLiteral("Email"));
        email->setFrameShape(QFrame::NoFrame);
        email->setMaxLength(FieldLimits::emailAddress);
        row->addWidget(email);
        form->addWidget(container);
        text->setParent(page);
        text->setMinimumHeight(140);
        text->setMaxLength(FieldLimits::message);
        textView = text;
        form->addWidget(textView, 1);
        button = new TRButton(QStringLiteral("Submit"), page);
        button->setAutoDefault(false);
        button->setMinimumSize(140, 36);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: rgb(242,118,34); color: white; border-radius: 10px; }"
            "QPushButton:disabled { background-color: rgb(245,180,140); }"));
        form->addWidget(button, 0, Qt::AlignRight);
        m_tabView->addWidget(page);
    };
    // makeForm fills plain pointers, because a QPointer member cannot be bound to a reference to a
    // raw pointer. The same four variables serve both forms, so the first form's must be copied to
    // the members before the second call.
    QFrame* container = nullptr;
    TRTextField* email = nullptr;
    HintTextView* textView = nullptr;
    TRButton* button = nullptr;
    makeForm(new TextViewWithPlaceHolder(), container, email, textView, button);
    m_emailContainer = container;
    m_emailTextField = email;
    m_textViewSupport = textView;
    m_buttonSupport = button;
    makeForm(new TextViewWithFeedBackPlaceHolder(), container, email, textView, button);
    m_emailFeedbackContainer = container;
    m_emailFeedbackTextField = email;
    m_textViewFeedback = textView;
    m_buttonFeedback = button;
    m_buttonSupport->setAccessibleName(QStringLiteral("Submit ticket"));
    m_buttonFeedback->setAccessibleName(QStringLiteral("Submit feedback"));
    return view;
}

void HelpViewController::viewDidLoad() {
    // The first page is chosen before the signal is connected, so this does not run the segment's
    // action.
    m_supportSegmentControl->setCurrentIndex(QuestionsAndAnswers);
    m_tabView->setCurrentIndex(QuestionsAndAnswers);
    // The segment's action runs on every press, as a segmented control's does.
    connect(m_supportSegmentControl, &SegmentedControl::segmentPressed, this,
            [this](int segment) { supportSegmentControlAction(segment); });
    connect(m_buttonSupport, &QPushButton::clicked, this, [this] { submitTicket(m_buttonSupport); });
    connect(m_buttonFeedback, &QPushButton::clicked, this, [this] { submitFeedback(m_buttonFeedback); });

    m_helpContents = DataBaseFetchRequestManegar::shared().helpContents();
    const QPointer<HelpViewController> self(this);
    // The screen may be gone when this call runs, so it is tested through the guarded pointer
    // before any item is built.
    Dispatch::toMain([self] {
        if (self) {
            self->buildStack();
        }
    });
    for (ServiceId id : {ServiceId::SupportTicket, ServiceId::AppFeedback, ServiceId::Help}) {
        m_service.loadService(id);
    }
    setUpView();
}

void HelpViewController::setUpView() {
    for (QPlainTextEdit* textView : {m_textViewSupport.data(), m_textViewFeedback.data()}) {
        textView->setStyleSheet(
            QStringLiteral("QPlainTextEdit { border: 1px solid rgb(211,211,211); border-radius: 3px;"
                           " font-size: 12pt; color: rgb(85,85,85); padding: 5px; background: white; }"));
    }
    for (QFrame* box : {m_emailContainer.data(), m_emailFeedbackContainer.data()}) {
        box->setObjectName(QStringLiteral("emailBox"));
        // The selector names the box itself: a bare QFrame rule would also reach the text field
        // inside it, which is a frame too.
        box->setStyleSheet(QStringLiteral("QFrame#emailBox { border: 1px solid rgb(211,211,211); }"));
    }
    for (TRTextField* field : {m_emailTextField.data(), m_emailFeedbackTextField.data()}) {
        field->setStyleSheet(QStringLiteral("color: rgb(85,85,85); background: white;"));
    }
}

void HelpViewController::buildStack() {
    for (const std::shared_ptr<HelpContent>& article : std::as_const(m_helpContents)) {
        const std::optional<OutsideText> title = article ? article->contentTitle() : std::nullopt;
        const std::optional<OutsideText> description = article ? article->contentDescription() : std::nullopt;
        if (!title || !description) {
            qCDebug(lcAccount) << "a help article without a title or an answer; left out";
            continue;
        }
        addStackItem(*title, *description);
    }
}

void HelpViewController::addStackItem(const OutsideText& question, const OutsideText& answer) {
    auto* item = Storyboard::main().instantiate<FormViewController>(QStringLiteral("FormViewController"));
    if (!item) {
        qCDebug(lcAccount) << "no help item controller; the article is left out";
        return;
    }
    // The item lays the answer out through the view of outside markup, which rebuilds it first.
    item->descriptionHTML = answer;
    item->titleStr = question;
    item->setDislcosureState(StackItemContainer::DisclosureState::closed);
    StackItemContainer* container = item->stackItemContainer();
    // A header of another class could not take the question. The item has not been handed to the
    // screen yet, so it must be deleted here.
    auto* header = container ? dynamic_cast<HeaderViewController*>(container->header) : nullptr;
    if (!header) {
        delete item;
        return;
    }
    header->setQuestion(question);
    header->setDisclose([container] { container->toggle(); });
    // m_stack exists only once the view is loaded, and this public method may be called before
    // that.
    view();
    m_stack->addArrangedSubview(header->view());
    m_stack->addArrangedSubview(item->view());
    // Children are added in the order of the stack; helpItems relies on this to return the items
    // in that same order.
    addChildViewController(item);
    addChildViewController(header);
    // The answer, the line and the button are all set to the container's state, so that the first
    // toggle starts from a matching picture.
    if (container->state == StackItemContainer::DisclosureState::closed) {
        item->hide(false);
        header->setSeparatorHidden(true);
        header->setButtonOn(false);
    } else {
        item->show(false);
        header->setSeparatorHidden(false);
        header->setButtonOn(true);
    }
}

QList<FormViewController*> HelpViewController::helpItems() const {
    QList<FormViewController*> items;
    for (PlatformViewController* child : childViewControllers()) {
        // Headers are children too; the cast leaves them out.
        if (auto* item = qobject_cast<FormViewController*>(child)) {
            items.append(item);
        }
    }
    return items;
}

void HelpViewController::viewDidAppear() {
    m_helpTitle->setText(QStringLiteral("Help and Support"));
    if (AppManager::isNetworkReachable()) {
        fetchHelpContent();
    }
}

void HelpViewController::viewDidDisappear() {
    closeOpenItems();
    for (QPlainTextEdit* textView : {m_textViewSupport.data(), m_textViewFeedback.data()}) {
        if (textView) {
            textView->clearFocus();
        }
    }
}

void HelpViewController::closeOpenItems() {
    for (FormViewController* item : helpItems()) {
        StackItemContainer* container = item->stackItemContainer();
        // Closing goes through the header's callback, the same path as a click. That callback
        // toggles, so a closed item has to be skipped or it would open. The callback is tested
        // first because calling an empty one would throw.
        if (container && container->state == StackItemContainer::DisclosureState::open &&
            container->header->disclose()) {
            container->header->disclose()();
        }
    }
}

void HelpViewController::fetchHelpContent() {
    const QPointer<HelpViewController> self(this);
    // The gate decides when this runs, and the screen may have gone by then; nothing is fetched
    // before.
    m_accessTokenGate([self] {
        if (!self) {
            return;
        }
        // A failed refresh keeps the stored articles; the stack shows new ones at the next load.
        HelpContentFetch(self->m_service, DataBaseManagar::shared()).fetchHelpContent();
    });
}

void HelpViewController::supportSegmentControlAction(int segment) {
    view();
    // When the control shows another segment, moving it runs this action a second time, and that
    // run switches the page. The return keeps the work from being done twice.
    if (m_supportSegmentControl->currentIndex() != segment) {
        m_supportSegmentControl->setCurrentIndex(segment); // runs this action again
        return;
    }
    switch (segment) {
    case Feedback:
        closeOpenItems();
        m_tabView->setCurrentIndex(Feedback);
        // The sign-in state is read at each choice of the page, so a sign-in or sign-out since the
        // last visit changes the row.
        showEmailRow(m_emailFeedbackContainer);
        break;
    case SupportTicket:
        m_tabView->setCurrentIndex(SupportTicket);
        closeOpenItems();
        showEmailRow(m_emailContainer);
        break;
    default:
        m_tabView->setCurrentIndex(QuestionsAndAnswers);
        break;
    }
}

void HelpViewController::showEmailRow(QFrame* container) {
    // A signed-in user's account already names the address to answer.
    const bool signedIn = AppManager::isUserLoggedIn();
    container->setFixedHeight(signedIn ? 0 : emailRowHeight);
    container->setHidden(signedIn);
}

void HelpViewController::submitTicket(QPushButton* sender) {
    // The view is loaded first, because the form is filled from pointers that are null until then.
    // The values must follow the order of Form's fields.
    view();
    submit({m_textViewSupport, m_emailTextField, m_buttonSupport, &m_ticketAttempt, L("Please Login first."),
            QStringLiteral("Please provide message."), QStringLiteral("Please enter valid email"),
            QStringLiteral("VPNApp_SupportTicket")},
           sender);
}

void HelpViewController::submitFeedback(QPushButton* sender) {
    view();
    submit({m_textViewFeedback, m_emailFeedbackTextField, m_buttonFeedback, &m_feedbackAttempt,
            QStringLiteral("Please Login first."), QStringLiteral("Please provide feedback."),
            QStringLiteral("Please enter email"), QStringLiteral("VPNApp_Feedback")},
           sender);
}

void HelpViewController::submit(const Form& form, QPushButton* sender) {
    const bool signedIn = AppManager::isUserLoggedIn();
    const std::optional<qint64> clientId = DefaultsKeys::clientId.value();
    // The request is signed for a client id, so this is checked before the text, also for a user
    // who is signed in. A stored id is enough to go on: a signed-out user who has one needs only a
    // valid e-mail address as well.
    if (!clientId) {
        if (signedIn) {
            qCDebug(lcAccount) << "signed in without an integer client id; asked to sign in again";
        }
        showAlert(QStringLiteral("Login"), form.loginMessage);
        return;
    }
    const QString text = form.textView->toPlainText();
    // Only the test is trimmed: three spaces count as empty, while spaces round a real message are
    // sent as typed.
    if (text.trimmed().isEmpty()) {
        showAlert(QStringLiteral("Error"), form.emptyMessage);
        return;
    }
    const QString email = form.emailField->stringValue();
    if (!signedIn && !isValidEmail(email)) {
        showAlert(QStringLiteral("Error"), form.invalidEmailMessage);
        return;
    }
    // The overlay first: it takes the keyboard from the button (to give it back when the request
    // ends); a button disabled while it has the keyboard would hand it on to the next control.
    showHUD();
    if (sender) {
        sender->setEnabled(false);
    }
    // A signed-in user's text "Hi" is sent as it is; otherwise the typed address comes first and
    // the content ends in " : Hi".
    const QString content = signedIn ? text : email + QStringLiteral(" : ") + text;
    const QString dateTime = Misc::currentDateTime();
    const bool isTicket = form.attempt == &m_ticketAttempt;
    // The request carries the account signed in now, also when the token comes after a sign-out.
    const AccountSession::Ref session = AccountSession::current();

    const QPointer<HelpViewController> self(this);
    const QPointer<QPushButton> button(sender);
    const auto endWithoutAnswer = [self, button] {
        if (self) {
            self->hideHUDAndEnable(button);
        }
    };
    // The first callback runs when the time is up, the second when the account signs out. The
    // number returned stands for this one submission; the reply and failure handlers below pass it
    // to end, so an answer to an earlier submission does not end a later one.
    const quint64 ticket = form.attempt->beginForAccount(
        [endWithoutAnswer] {
            qCDebug(lcAccount) << "a help request had no answer in time; given up";
            endWithoutAnswer();
        },
        endWithoutAnswer);
    auto failed = [self, button, form, ticket](const ApiError&) {
        // The screen is tested first because form.attempt points into it. end refuses a ticket
        // that is already over, so a failure that comes after the time-out does not touch the
        // overlay or the button again.
        if (self && form.attempt->end(ticket)) {
            self->hideHUDAndEnable(button);
        }
    };
    auto replied = [self, form, ticket](const std::shared_ptr<StandardResponse>& reply) {
        if (self && form.attempt->end(ticket)) {
            self->handleReply(form, reply);
        }
    };
    m_accessTokenGate([self, form, ticket, isTicket, clientId, session, content, dateTime, failed, replied] {
        // The token may come after a time-out or a sign-out. The form has been given back by then,
        // so the request is not sent at all.
        if (!self || !form.attempt->isCurrent(ticket)) {
            return;
        }
        if (isTicket && self->m_service.supportTicketService) {
            auto input = signedInput<Help_SupportTicketInput>(*clientId, dateTime);
            input.body = content;
            self->m_service.supportTicketService->createTicket(input, session, replied, failed);
        } else if (!isTicket && self->m_service.appFeedbackService) {
            auto input = signedInput<AppFeedbackInput>(*clientId, dateTime);
            input.message = content;
            self->m_service.appFeedbackService->sendFeedback(input, session, replied, failed);
        } else {
            qCDebug(lcAccount) << "no help service; the request is not sent";
            // Reporting a failure here gives the form back at once instead of at the time-out.
            failed(ApiError::transport(ApiError::RequestNotFormed));
        }
    });
}

void HelpViewController::handleReply(const Form& form, const std::shared_ptr<StandardResponse>& reply) {
    hideHUDAndEnable(form.button);
    const std::optional<qint64> code =
        reply ? ReplyValue::integer(reply->header.value(QStringLiteral("code"))) : std::nullopt;
    // An empty optional differs from 0, so a null reply, or one whose code is missing or no
    // integer, ends as an error too. The text then stays in the form for another try.
    if (code != 0) {
        showAlert(QStringLiteral("Error"), QStringLiteral("Something went wrong. Please try again"));
        return;
    }
    m_textViewSupport->clear();
    m_textViewFeedback->clear();
    form.emailField->setStringValue(QString());
    MixpanelManager::shared().track(form.event, {});
    // The message comes from the back end and stays marked as outside text; a reply without one
    // still gets its sheet.
    showAlert(
        QStringLiteral("Thank You"),
        ReplyValue::outsideText(reply->header.value(QStringLiteral("message")), OutsideText::Kind::Message)
            .value_or(OutsideText()));
}
