#pragma once

#include <QPushButton>

// A push button that always draws fully opaque with white content, enabled or not: a disabled one
// still ignores clicks but looks the same.
class CustomButton : public QPushButton {
    Q_OBJECT
public:
    explicit CustomButton(const QString& title = QString(), QWidget* parent = nullptr);

    // Opaque, with white content, whether enabled or not.
    void updateAppearance();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
