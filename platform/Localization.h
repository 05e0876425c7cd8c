#pragma once

#include <QString>

// The localisation table: the English text is its own key. No translations ship, so the text
// comes back unchanged unless a translator has been installed.
QString L(const char* text);
QString L(const QString& text);
