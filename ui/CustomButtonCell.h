#pragma once

#include <QPushButton>

// A push button whose disabled state draws no bezel and an undimmed title and icon.
class CustomButtonCell : public QPushButton {
    Q_OBJECT
public:
    explicit CustomButtonCell(const QString& title = QString(), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
