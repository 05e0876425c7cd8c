#pragma once

#include "StackBaseViewController.h"
#include "ui/OfflineHtmlView.h"

#include <QFrame>
#include <QPointer>
#include <QString>

// The body of a help item: the answer, HTML from the back end, shown in a view that runs no script
// and loads nothing. The view is given the answer when it first appears (and keeps it at later
// appearances), has its layout measured off the window's thread, and lays it out once, at the
// answer's width, when the item first opens; from the answer's measuring on, the item opens to a
// height chosen by words of its question (openHeight).
class FormViewController : public StackBaseViewController {
    Q_OBJECT
public:
    // The answer's width.
    static constexpr int contentWidth = 566;
    // The text put after the document's opening so that the answer's body, headings, lists and
    // links share the item's grey.
    static const QString& documentOpening();
    static const QString& styledDocumentOpening();

    explicit FormViewController(QObject* parent = nullptr);

    // The answer and its question, as the gate made them; the question names the answer's view.
    OutsideText descriptionHTML;
    OutsideText titleStr;

    QString headerTitle() const override;

    QFrame* customView() const { return m_customView; }
    OfflineHtmlView* webview() const { return m_webview; }
    // The answer's layout has been measured, and the view holds what it shows.
    bool isLoaded() const { return m_loaded; }

    // The answer with the grey style put right after every "<!DOCTYPE html><html>".
    static OutsideText styledHTML(const OutsideText& html);
    // The open height of an item with that question: 90 when it names "location", "Premium" or
    // "access" (as written), else 120.
    static int openHeight(const QString& title);

protected:
    QWidget* loadView() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    QWidget* contentView() const override;

private:
    void didFinishLoading();

    QPointer<QFrame> m_customView;
    QPointer<OfflineHtmlView> m_webview;
    bool m_loaded = false;
};
