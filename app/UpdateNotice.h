#pragma once

#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"

#include <QString>
#include <QVariantMap>

class UserDefaults;

// The update notice's check: when a newer version is pending ("is_force_update"), the main window
// shows the notice sheet, a mandatory one every time the check runs and an optional one once and
// then again when a week has passed ("forceUpdateNextDate", "yyyy-MM-dd HH:mm:ss" in UTC). The
// check runs each time the main content's screen container has loaded. Main thread only.
class UpdateNotice {
public:
    // The notice's own reminder date; the other keys it reads are in DefaultsKeys.
    static inline const QString nextDateKey = DefaultsKeys::forceUpdateNextDate.name();
    static constexpr int reminderDays = 7;

    explicit UpdateNotice(Clock& clock = Clock::system());

    // The update check: shows the notice when it is due (an optional notice's first check also
    // stores the date of the next reminder).
    void check();
    // Shows the notice with the stored HTML on the main window; nothing without the HTML text or
    // without a main window controller.
    void showNotice();

    // The sheet's options for the stored mandatory flag: both buttons; "quit_enable" true for a
    // mandatory notice.
    static QVariantMap options(bool mandatory);

private:
    Clock& m_clock;
};
