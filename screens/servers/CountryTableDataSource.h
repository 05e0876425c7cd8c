#pragma once

#include <QString>

class CountryCellView;

// What a country table asks its screen: how many rows there are and what each shows. The screen
// binds the one row view the table draws with, as a table view asks for the view of a row.
class CountryTableDataSource {
public:
    virtual ~CountryTableDataSource() = default;

    virtual int numberOfRows() const = 0;
    // Binds cell to row r; false when the row is the "no favourites" placeholder, which shows
    // placeholderText() instead of a row view.
    virtual bool bindRow(CountryCellView& cell, int row) = 0;
    virtual QString placeholderText() const { return QStringLiteral("No favourites yet"); }
};
