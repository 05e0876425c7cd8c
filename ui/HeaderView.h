#pragma once

#include "TRLabel.h"
#include "ui/TRLabel.h"

#include <QVBoxLayout>
#include <QWidget>

// The section header item of the streaming screen's channel grid: the section's title.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(QWidget* parent = nullptr)
        : QWidget(parent)
        , m_sectionLabel(new TRLabel(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        QFont bold = m_sectionLabel->font();
        bold.setBold(true);
        m_sectionLabel->setFont(bold);
        layout->addWidget(m_sectionLabel);
    }

    TRLabel* sectionLabel() const { return m_sectionLabel; }

private:
    TRLabel* m_sectionLabel;
};
