#pragma once

#include <QWidget>

// The content view of a popover: each time it is moved into a window it puts a white view, as large
// as the window's frame at that moment, behind everything in that frame.
class MakePopView : public QWidget {
    Q_OBJECT
public:
    explicit MakePopView(QWidget* parent = nullptr);

    QWidget* button() const { return m_button; }

protected:
    bool event(QEvent* event) override;

private:
    void addWhiteBackground();

    QWidget* m_button;
};
