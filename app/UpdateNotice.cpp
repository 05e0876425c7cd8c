/*
 * Decides from stored flags and a reminder date whether an update notice is due, and shows it on
 * the main window. check() handles the timing, and showNotice() fetches the text and the window,
 * doing nothing if either is absent.
 */
#include "UpdateNotice.h"

#include "AppDelegate.h"
#include "AppLog.h"
#include "MainWindowInterface.h"
#include "api/DateText.h"
#include "api/OutsideTextKeys.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

UpdateNotice::UpdateNotice(Clock& clock)
    : m_clock(clock) {}

QVariantMap UpdateNotice::options(bool mandatory) {
    QVariantMap options{{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), true}};
    if (mandatory) {
        options.insert(QStringLiteral("quit_enable"), true);
    }
    return options;
}

void UpdateNotice::check() {
    // The mandatory flag has to be stored, even as false; while it is absent, no notice is shown.
    if (!DefaultsKeys::isForceUpdate.isTrue() || !DefaultsKeys::isForceUpdateMandatory.isStored()) {
        return;
    }
    // A mandatory notice neither reads nor changes the reminder date.
    if (DefaultsKeys::isForceUpdateMandatory.isTrue()) {
        showNotice();
        return;
    }
    UserDefaults& defaults = UserDefaults::standard();
    const QDateTime now = m_clock.now().toUTC();
    const std::optional<QString> stored = defaults.string(nextDateKey);
    // A value of another type and a text that does not parse both give no date, and so lead to the
    // same path as a first check.
    const std::optional<QDateTime> nextDate =
        defaults.holdsString(nextDateKey) && stored ? DateText::parseUtc(*stored) : std::nullopt;
    if (nextDate) {
        // The stored date stays: once it has passed, the notice comes with every check.
        if (now >= *nextDate) {
            showNotice();
        }
        return;
    }
    // A missing key is normal on a first check; only a value that is present but unusable is
    // logged.
    if (defaults.contains(nextDateKey)) {
        qCDebug(lcApp) << "the update reminder date cannot be read; a new one is stored";
    }
    // Counted from now in UTC: a first check on the 1st at 10:00 stores the 8th at 10:00. The date
    // is stored even if showNotice() then finds no text or window.
    defaults.set(nextDateKey, DateText::format(now.addDays(reminderDays), kDateFormat));
    showNotice();
}

void UpdateNotice::showNotice() {
    // The stored notice passes the gate again as it is read.
    const std::optional<OutsideText> html = DefaultsKeys::forceUpdateHtml.value();
    if (!html) {
        return;
    }
    AppDelegate* delegate = AppDelegate::shared();
    MainWindowInterface* window = delegate ? delegate->tarvoWindowController() : nullptr;
    if (!window) {
        return;
    }
    // The flag is read again here because showNotice() can also be called without check().
    window->showUpdateAlert(QStringLiteral("Update Available"), *html,
                            options(DefaultsKeys::isForceUpdateMandatory.isTrue()), [](int) {});
}
