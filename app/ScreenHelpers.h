#pragma once

#include "outside/text/OutsideText.h"

#include <QString>
#include <functional>

// Helpers that many screens share. Main thread only.

// Clears the user's selections, favourites and setting switches in the defaults store: the six
// favourite lists, the chosen protocol and the four settings are removed and
// "selected_country_automatic" becomes true. The default protocol, the purpose, the last choice
// and the account stay.
void resetUserSelections();

// The alert sheet with the title, the message as given and one OK button, on the main window, with a
// completion that does nothing; nothing without a main window controller. The message may be outside
// text (a reply's message), or ours.
void showAlert(const QString& title, const OutsideText& message);
void showAlert(const QString& title, const QString& ownMessage);

// The alert sheet with both buttons (OK and Cancel); the completion receives 1 for OK and 0
// otherwise. Nothing is shown and the completion never runs without a main window controller.
void showConfirmationAlert(const QString& title, const QString& message, std::function<void(int)> completion);

// The "Error" alert with the message "No Internet Connection." and one OK button, on the main
// window; nothing without a main window controller.
void showNoInternetAlert();

// True when the whole text is an e-mail address of the form local@domain.tld: the local part of
// letters, digits and ._%+-, the domain of letters, digits, dots and hyphens, a top-level part of
// 2 to 64 letters. Case-sensitive as written (both cases are listed); false for an empty text.
bool isValidEmail(const QString& text);
