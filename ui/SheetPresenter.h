#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>

// The sheets of one window. A sheet is a window-modal dialog attached to the window; only one is up
// at a time, and a sheet begun while another is up waits its turn (first in, first out). When a
// sheet ends (QDialog::done(code), or the dialog goes away) its completion runs exactly once with
// the return code, and then the next waiting sheet comes up. A completion that begins another sheet
// queues it behind the ones already waiting. When the last sheet has gone, the keyboard is back on
// the window where it was, or on the first control of the screen there now when that has gone.
//
// Main thread only. The presenter is a child of its window and goes away with it.
class SheetPresenter : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(int returnCode)>;
    // Runs right before the sheet comes up, so that a dialog reused for several sheets shows each
    // sheet's own content when its turn comes.
    using Prepare = std::function<void()>;

    // The presenter of the window's sheets, made on first use. None without a window.
    static SheetPresenter* forWindow(QWidget* window);
    // The window a sheet is attached to while it is up, else none.
    static QWidget* sheetParent(const QDialog* sheet);

    ~SheetPresenter() override;

    QWidget* window() const { return m_window; }

    // Begins the sheet on the window, or queues it when another sheet is up.
    void beginSheet(QDialog* sheet, Completion completion, Prepare prepare = {});

    // The sheet that is up, else none.
    QDialog* attachedSheet() const { return m_current ? m_current->sheet.data() : nullptr; }
    // Sheets begun and not yet up.
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

    // Ends the sheet that is up and every waiting one with the code, in order (each completion runs
    // once). For a window that is about to go away.
    void endAllSheets(int returnCode);

private:
    struct Entry {
        QPointer<QDialog> sheet;
        const QDialog* key = nullptr; // the sheet's address, kept after it is gone
        Completion completion;
        Prepare prepare;
    };

    explicit SheetPresenter(QWidget* window);

    void startNext();
    void attach(QDialog* sheet);
    void finishCurrent(int returnCode);
    static void complete(Entry& entry, int returnCode);

    QPointer<QWidget> m_window;
    std::optional<Entry> m_current;
    std::deque<Entry> m_waiting;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    bool m_completing = false; // a completion is running: new sheets only queue
};
