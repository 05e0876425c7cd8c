#pragma once

#include <QTableWidget>

// A table of texts to read, such as a title and its value on each row: nothing in it is selected,
// edited or takes the keyboard, and assistive technology reads its cells as text that offers no
// action (TextTableAccessible), there being nothing to do with them. (The toolkit's cells offer a
// toggle that selects, which in such a table does nothing.)
class TextTable : public QTableWidget {
    Q_OBJECT
public:
    TextTable(int rows, int columns, QWidget* parent = nullptr);
};
