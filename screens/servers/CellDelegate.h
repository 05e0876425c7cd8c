#pragma once

#include <QString>

// Receives the star presses of the rows and tiles of the server screens. The screens decide the
// favourite state from their own id lists; isFavorite is passed along but not needed by them.
class CellDelegate {
public:
    virtual ~CellDelegate() = default;

    // index: the entry's index in the screen's list shown; identifier: the kind of row
    // ("countryCellIdentifier" for a country or city row).
    virtual void favouriteToggled(int index, const QString& identifier, bool isFavorite) = 0;
};
