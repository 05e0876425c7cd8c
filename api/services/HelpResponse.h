#pragma once

#include "Help.h"
#include "api/BaseResponse.h"

#include <QList>

// The reply model of the help articles.
class HelpResponse : public BaseResponse {
public:
    QList<Help> helpContents;
    // The body held a "helpContent" array (possibly empty). Only such a reply replaces the stored
    // articles: an error header or a missing body must not delete them.
    bool holdsHelpContent = false;

    // The standard reading; then, when the body's "helpContent" is an array, each element is read
    // into an article in array order. A missing "helpContent", or one that is not an array, leaves
    // the list empty. False (unreadable) without a "header" object or when an element of the array
    // is not an object.
    bool parse(const QVariantMap& reply) override;
};
