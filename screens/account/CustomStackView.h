#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A vertical stack whose arranged views run from the top down, each at its own height.
class CustomStackView : public QWidget {
    Q_OBJECT
public:
    explicit CustomStackView(QWidget* parent = nullptr);

    void addArrangedSubview(QWidget* view);
    QList<QWidget*> arrangedSubviews() const;

private:
    QVBoxLayout* m_layout;
};
