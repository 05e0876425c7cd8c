#pragma once

#include "api/BaseEntity.h"
#include "outside/text/OutsideText.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One help article (a question and its answer) of the help-content reply; the catalogue store keeps
// them as HelpContent rows.
class Help : public BaseEntity {
public:
    std::optional<OutsideText> title; // the question
    std::optional<qint16> contentID;
    std::optional<OutsideText> help_description; // the answer, markup
    std::optional<qint16> is_updated;
    std::optional<qint16> is_deleted;
    std::optional<qint16> sort_order;
    std::optional<QString> sAppType; // never filled

    // "title" and "description" when they are texts; "id", "sort_order", "is_deleted" and
    // "is_updated" when they are numbers exactly representable as signed 16-bit integers. Anything
    // else leaves the field empty.
    void parse(const QVariantMap& dictionary) override;
};
