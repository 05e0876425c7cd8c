#pragma once

#include <QString>

// Helpers that many screens share. Main thread only.

// Clears the user's selections, favourites and setting switches in the defaults store: the six
// favourite lists, the chosen protocol and the four settings are removed and
// "selected_country_automatic" becomes true. The default protocol, the purpose, the last choice
// and the account stay.
void resetUserSelections();

// The "Error" alert with the message "No Internet Connection." and one OK button, on the main
// window; nothing without a main window controller.
void showNoInternetAlert();

// True when the whole text is an e-mail address of the form local@domain.tld: the local part of
// letters, digits and ._%+-, the domain of letters, digits, dots and hyphens, a top-level part of
// 2 to 64 letters. Case-sensitive as written (both cases are listed); false for an empty text.
bool isValidEmail(const QString& text);
