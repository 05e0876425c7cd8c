/*
 * Builds a widget around one centred grey label and keeps no state; the label and the layout have
 * the widget as parent, so Qt deletes them with it.
 */
#pragma once

#include "TRLabel.h"
#include "platform/Localization.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// What a favourites list shows while it is empty.
class NoFavouriteView : public QWidget {
    Q_OBJECT
public:
    explicit NoFavouriteView(QWidget* parent = nullptr)
        : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new TRLabel(L("No favourites yet"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #8e8e8e;"));
        layout->addWidget(label);
    }
};
