/*
 * Shows the answer to a title as HTML in an offline view inside a stack item. Each appearance
 * passes the description through styledHTML(), which adds a grey background, and hands it to the
 * view. When the view reports it shown, didFinishLoading() marks it loaded and stores the open
 * height, which is chosen from words in the title and not from the markup.
 */
#include "FormViewController.h"

#include "platform/Localization.h"
#include "ui/AccessibleName.h"
#include "ui/OfflineHtmlView.h"

#include <QVBoxLayout>

const QString& FormViewController::documentOpening() {
    static const QString opening = QStringLiteral("<!DOCTYPE html><html>");
    return opening;
}

const QString& FormViewController::styledDocumentOpening() {
    static const QString opening = QStringLiteral(
        "<!DOCTYPE html><html>   <style>body, h2, ul, a{background-color: #EEE !important;}</style>");
    return opening;
}

FormViewController::FormViewController(QObject* parent)
    : StackBaseViewController(parent) {
    setDislcosureState(StackItemContainer::DisclosureState::open);
}

QString FormViewController::headerTitle() const {
    return L("Form Header Title");
}

OutsideText FormViewController::styledHTML(const OutsideText& html) {
    QString styled = html.rawString();
    // Matches the exact opening, so markup that begins in another way, even with a space between
    // the two tags, goes on unchanged. The result is a plain string and is admitted as markup
    // anew.
    styled.replace(documentOpening(), styledDocumentOpening());
    return OutsideText::admit(styled, OutsideText::Kind::Markup);
}

int FormViewController::openHeight(const QString& title) {
    // Case counts: a title with "Premium" gets 90, while one with only "premium" or "Location"
    // gets 120.
    for (const char* word : {"location", "Premium", "access"}) {
        if (title.contains(QLatin1String(word), Qt::CaseSensitive)) {
            return 90;
        }
    }
    return 120;
}

QWidget* FormViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("FormView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_customView = new QFrame(view);
    m_customView->setObjectName(QStringLiteral("customView"));
    auto* inner = new QVBoxLayout(m_customView);
    inner->setContentsMargins(0, 0, 0, 0);
    m_webview = new OfflineHtmlView(m_customView);
    m_webview->setObjectName(QStringLiteral("answer"));
    m_webview->setFixedWidth(contentWidth);
    AccessibleName::set(m_webview, titleStr);
    m_webview->setStyleSheet(QStringLiteral("QTextBrowser { background: #EEE; padding: 6px; }"));
    inner->addWidget(m_webview, 0, Qt::AlignLeft | Qt::AlignTop);
    // Connected before viewDidAppear() hands over the markup, so the first report is not missed.
    connect(m_webview, &OfflineHtmlView::outsideMarkupShown, this, &FormViewController::didFinishLoading);
    layout->addWidget(m_customView);
    return view;
}

QWidget* FormViewController::contentView() const {
    return m_webview;
}

void FormViewController::viewWillAppear() {
    // A child widget does not paint its palette's window colour unless it fills its background, so
    // the white set below needs this.
    m_customView->setAutoFillBackground(true);
    QPalette palette = m_customView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_customView->setPalette(palette);
}

void FormViewController::viewDidAppear() {
    // Each appearance gives the view the answer; the answer it shows already is neither read nor
    // measured again. Its layout is measured at the answer's width off the window's thread; it is
    // loaded once that answer came, and laid out once the item is first opened.
    m_webview->showOutsideMarkup(styledHTML(descriptionHTML));
}

void FormViewController::didFinishLoading() {
    m_loaded = true;
    setSavedWebviewContentLenght(openHeight(titleStr.rawString()));
}
