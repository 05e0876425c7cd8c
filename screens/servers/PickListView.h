#pragma once

#include <QListView>

// A list view whose selection is a pick: selecting a row reports picked(row) once and clears the
// selection again at once, so that picking the same row twice works.
class PickListView : public QListView {
    Q_OBJECT
public:
    explicit PickListView(QWidget* parent = nullptr);

    // Call once the model is set (the selection model comes with it).
    void watchSelection();

signals:
    void picked(int row);

private:
    bool m_clearing = false;
};
