/*
 * Turns the help reply into articles, telling a reply with no article list, which is readable,
 * from one with a malformed element, which is not.
 */
#include "HelpResponse.h"

#include "api/StandardReply.h"

bool HelpResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::read(*this, reply)) {
        return false;
    }
    if (!body) {
        return true;
    }
    const QVariant entries = body->value(QStringLiteral("helpContent"));
    if (entries.typeId() != QMetaType::QVariantList) {
        return true;
    }
    for (const QVariant& element : entries.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) {
            return false;
        }
        Help help;
        help.parse(element.toMap());
        helpContents.append(help);
    }
    // Set after the loop, so a list rejected partway never counts as content.
    holdsHelpContent = true;
    return true;
}
