#include "Help.h"

#include "api/Int16Value.h"
#include "api/ReplyValue.h"

void Help::parse(const QVariantMap& dictionary) {
    title = ReplyValue::text(dictionary.value(QStringLiteral("title")));
    help_description = ReplyValue::text(dictionary.value(QStringLiteral("description")));
    contentID = int16Value(dictionary.value(QStringLiteral("id")));
    is_updated = int16Value(dictionary.value(QStringLiteral("is_updated")));
    is_deleted = int16Value(dictionary.value(QStringLiteral("is_deleted")));
    sort_order = int16Value(dictionary.value(QStringLiteral("sort_order")));
}
