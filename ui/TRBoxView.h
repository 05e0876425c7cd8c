#pragma once

#include <QFrame>

// A decorative box (border and fill); when clear it draws neither.
class TRBoxView : public QFrame {
    Q_OBJECT
public:
    explicit TRBoxView(QWidget* parent = nullptr);

    bool clear() const { return m_clear; }
    void setClear(bool clear);

private:
    bool m_clear = false;
};
