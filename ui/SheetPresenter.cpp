#include "SheetPresenter.h"

#include "FocusChain.h"

#include <QHash>

namespace {

// Each sheet that is up, with the window it is attached to.
QHash<const QDialog*, QPointer<QWidget>>& attachedSheets() {
    static QHash<const QDialog*, QPointer<QWidget>> sheets;
    return sheets;
}

} // namespace

SheetPresenter* SheetPresenter::forWindow(QWidget* window) {
    if (!window) {
        return nullptr;
    }
    window = window->window();
    if (auto* existing = window->findChild<SheetPresenter*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SheetPresenter(window);
}

QWidget* SheetPresenter::sheetParent(const QDialog* sheet) {
    return attachedSheets().value(sheet);
}

SheetPresenter::SheetPresenter(QWidget* window)
    : QObject(window)
    , m_window(window) {}

SheetPresenter::~SheetPresenter() {
    // The window is going away: whatever is still up or waiting is dropped without completing, as a
    // sheet that was never shown. The owner ends them first with endAllSheets() when it can.
    QObject::disconnect(m_finished);
    QObject::disconnect(m_destroyed);
    if (m_current) {
        attachedSheets().remove(m_current->key);
    }
}

void SheetPresenter::beginSheet(QDialog* sheet, Completion completion, Prepare prepare) {
    if (!sheet) {
        return;
    }
    m_waiting.push_back(Entry{sheet, sheet, std::move(completion), std::move(prepare)});
    startNext();
}

void SheetPresenter::endAllSheets(int returnCode) {
    // Everything waiting is taken out first, so that ending the current sheet brings none of them up.
    std::deque<Entry> waiting;
    waiting.swap(m_waiting);
    if (m_current && m_current->sheet) {
        m_current->sheet->done(returnCode);
    } else if (m_current) {
        finishCurrent(returnCode);
    }
    for (Entry& entry : waiting) {
        complete(entry, returnCode);
    }
}

void SheetPresenter::startNext() {
    while (!m_current && !m_completing && !m_waiting.empty() && m_window) {
        Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!entry.sheet) {
            // The dialog went away while it waited: it ends as closed.
            complete(entry, QDialog::Rejected);
            continue;
        }
        if (entry.prepare) {
            entry.prepare();
        }
        QDialog* sheet = entry.sheet;
        m_current = std::move(entry);
        attach(sheet);
    }
}

void SheetPresenter::attach(QDialog* sheet) {
    if (sheet->parentWidget() != m_window) {
        sheet->setParent(m_window, sheet->windowFlags() | Qt::Dialog);
    }
    sheet->setWindowModality(Qt::WindowModal);
    attachedSheets().insert(sheet, m_window);
    m_finished = connect(sheet, &QDialog::finished, this, &SheetPresenter::finishCurrent);
    m_destroyed = connect(sheet, &QObject::destroyed, this, [this] { finishCurrent(QDialog::Rejected); });
    sheet->adjustSize();
    // A sheet comes down from the top edge of its window, centred.
    const QRect frame = m_window->geometry();
    sheet->move(frame.x() + (frame.width() - sheet->width()) / 2, frame.y());
    sheet->open();
}

void SheetPresenter::finishCurrent(int returnCode) {
    if (!m_current) {
        return;
    }
    QObject::disconnect(m_finished);
    QObject::disconnect(m_destroyed);
    Entry entry = std::move(*m_current);
    m_current.reset();
    attachedSheets().remove(entry.key);
    m_completing = true;
    complete(entry, returnCode);
    m_completing = false;
    startNext();
    if (!m_current && m_window) {
        // Back on the window: the control the keyboard left for the sheet may have gone with what
        // the sheet's answer changed (a sign-out hides the Logout button).
        FocusChain::recover(m_window);
    }
}

void SheetPresenter::complete(Entry& entry, int returnCode) {
    Completion completion = std::move(entry.completion);
    entry.completion = nullptr;
    if (completion) {
        completion(returnCode);
    }
}
