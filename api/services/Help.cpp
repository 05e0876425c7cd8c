/*
 * Reads one help article from its map. Each field is read from its own key, so a value of the
 * wrong type empties that field alone and the article is still accepted.
 */
#include "Help.h"

#include "api/Int16Value.h"
#include "api/ReplyValue.h"

void Help::parse(const QVariantMap& dictionary) {
    title = ReplyValue::outsideText(dictionary.value(QStringLiteral("title")), OutsideText::Kind::Message);
    // Marked as markup, unlike the title, which is a plain message.
    help_description =
        ReplyValue::outsideText(dictionary.value(QStringLiteral("description")), OutsideText::Kind::Markup);
    contentID = int16Value(dictionary.value(QStringLiteral("id")));
    is_updated = int16Value(dictionary.value(QStringLiteral("is_updated")));
    is_deleted = int16Value(dictionary.value(QStringLiteral("is_deleted")));
    sort_order = int16Value(dictionary.value(QStringLiteral("sort_order")));
}
