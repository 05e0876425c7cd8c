/*
 * Runs a countdown dialog on one-shot clock callbacks. Showing the dialog starts the chain, each
 * tick lowers the count, relabels the button and schedules the next, and both buttons and the
 * expired countdown finish through endSheet. The counting flag and the generation number, which
 * every pending tick checks, decide whether that tick still acts.
 */
#include "ReconnectAlertController.h"

#include "platform/Clock.h"
#include "ui/SheetPresenter.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString reconnectTitle(int count) {
    return QStringLiteral("RECONNECT (%1)").arg(count);
}

} // namespace

ReconnectAlertController::ReconnectAlertController(QWidget* parent)
    : ReconnectAlertController(Clock::system(), parent) {}

ReconnectAlertController::ReconnectAlertController(Clock& clock, QWidget* parent)
    : QDialog(parent)
    , m_clock(clock) {
    setObjectName(QStringLiteral("ReconnectAlertController"));
    setWindowTitle(QStringLiteral("No internet access"));
    setAccessibleName(windowTitle());

    auto* title = new TRLabel(QStringLiteral("No internet access"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    auto* message =
        new TRLabel(QStringLiteral("Tarvo is connected, but the internet cannot be reached through the VPN. "
                                   "Reconnect to restore your connection."),
                    this);
    message->setWordWrap(true);

    m_cancelButton = new TRButton(QStringLiteral("CANCEL"), this);
    // m_count already holds its start value here, so the first label reads "RECONNECT (15)".
    m_reconnectButton = new TRButton(reconnectTitle(m_count), this);
    m_reconnectButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReconnectAlertController::cancelAction);
    connect(m_reconnectButton, &QPushButton::clicked, this, &ReconnectAlertController::reconnectAction);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_reconnectButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

// A dialog can get more than one show event; m_started stops a later one from adding a second
// chain of ticks, which would count twice a second.
void ReconnectAlertController::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    startCountdown();
}

void ReconnectAlertController::startCountdown() {
    if (m_started) {
        return;
    }
    m_started = true;
    m_counting = true;
    scheduleTick();
}

void ReconnectAlertController::scheduleTick() {
    const int generation = m_generation;
    m_clock.after(kTickMilliseconds, this, [this, generation] {
        if (generation == m_generation && m_counting) {
            updateTimer();
        }
    });
}

// The zero check comes before the decrement, so "RECONNECT (0)" stays up for a full tick: from 15,
// the fifteenth tick shows 0 and the sixteenth ends the sheet with 1.
void ReconnectAlertController::updateTimer() {
    if (m_count <= 0) {
        endSheet(1);
        return;
    }
    --m_count;
    if (m_reconnectButton) {
        m_reconnectButton->setText(reconnectTitle(m_count));
    }
    if (m_counting) {
        scheduleTick();
    }
}

void ReconnectAlertController::cancelAction() {
    endSheet(0);
}

void ReconnectAlertController::reconnectAction() {
    endSheet(1);
}

// Counting stops before done() because that call can run handlers of the dialog's result. Without
// a sheet parent the countdown still stops, but no result is given.
void ReconnectAlertController::endSheet(int returnCode) {
    m_counting = false;
    ++m_generation;
    if (SheetPresenter::sheetParent(this)) {
        done(returnCode);
    }
}
