#pragma once

// A main window controller for screen tests: it records every sheet the screens ask for and lets
// the test close it with a return code, as the user would.

#include "app/MainWindowInterface.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class RecordingWindowController : public MainWindowInterface {
public:
    struct Sheet {
        QString kind; // "alert", "update", "rating"
        QString title;
        QString message; // as the sheet would show it (outside text as the gate made it)
        QVariantMap options;
        SheetCompletion completion;
    };

    QList<Sheet> sheets;

    bool hasWindow() const override { return true; }
    void showWindow() override {}
    using MainWindowInterface::showCustomAlert;
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                         SheetCompletion completion) override {
        sheets.append({QStringLiteral("alert"), title, message.rawString(), options, std::move(completion)});
    }
    void showUpdateAlert(const QString& title, const OutsideText& markup, const QVariantMap& options,
                         SheetCompletion completion) override {
        sheets.append({QStringLiteral("update"), title, markup.rawString(), options, std::move(completion)});
    }
    void showRatingAlert(const QString& title, const QString& message, const QVariantMap& options,
                         SheetCompletion completion) override {
        sheets.append({QStringLiteral("rating"), title, message, options, std::move(completion)});
    }
    void showReconnectAlert(SheetCompletion) override {}
    void showMainContent() override {}

    // Closes the oldest sheet still open with the code.
    void close(int returnCode) {
        if (sheets.isEmpty()) {
            return;
        }
        Sheet sheet = sheets.takeFirst();
        if (sheet.completion) {
            sheet.completion(returnCode);
        }
    }
};
