/*
 * Builds the fixed descriptions by which the catalogue import reads its JSON: for each array key,
 * the entity its rows go to, where their id is found, and how the other fields are typed and
 * stored. Small helpers assemble them, makeTables() gathers them into one hash, and forKey() hands
 * them out by reference to DataBaseManagar, which gives them to a CatalogueRowSaver. The hash and
 * the external link list are function-local statics, built at first use and unchanged afterwards.
 */
#include "CatalogueRowTable.h"

#include "platform/FatalError.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

using Type = CatalogueFieldType;
using Rule = CatalogueFieldRule;

// Key and attribute are given apart because JSON and stored names can differ, as "title" and
// "purpose_title" do. With Rule::Required, one field that is absent, null or of another type keeps
// the whole row from being written.
CatalogueField required(const char* key, const char* attribute, Type type) {
    return {QString::fromLatin1(key), QString::fromLatin1(attribute), type, Rule::Required};
}

CatalogueField int16(const char* keyAndAttribute) {
    return required(keyAndAttribute, keyAndAttribute, Type::Int16);
}

// "status", "is_deleted" and "is_updated", stored under their own names.
QList<CatalogueField> stateFields() {
    // A row that lacks even one of the three is skipped. The stored is_deleted is what
    // DataBaseManagar::deleteRemovedRecords() selects by when it purges the rows marked 1.
    return {int16("status"), int16("is_deleted"), int16("is_updated")};
}

// Takes the fields by value, so adding the identity leaves the caller's list alone. The id's JSON
// name is "id" unless given; "failovers" passes "failover_id".
CatalogueRowTable table(const char* key, const char* entity, const char* identityAttribute,
                        QList<CatalogueField> fields, const char* identityKey = "id") {
    // The identity goes in before the order is worked out, because fieldsByKey holds positions in
    // the finished list: prepending later would shift every field by one and leave the positions
    // wrong.
    fields.prepend(required(identityKey, identityAttribute, Type::Int16));
    const std::vector<int> fieldsByKey = CatalogueRowTable::orderByKey(fields);
    return {QString::fromLatin1(key),
            QString::fromLatin1(entity),
            QString::fromLatin1(identityKey),
            QString::fromLatin1(identityAttribute),
            fields,
            fieldsByKey};
}

// Fields are Required except in three tables: "country" lets is_virtual be absent,
// "advance_feature" writes whichever fields have their type, and "failovers" keeps its marks when
// absent and can clear its text. Even there the id stays Required.
QHash<QString, CatalogueRowTable> makeTables() {
    const QList<CatalogueField> state = stateFields();
    // Near-equal keys are separate tables: "channel" goes to Channels, "channels" to
    // Proxy_Channel. A JSON name has its type per table too: "recommend_protocol" is an Int16 in
    // "purpose" but Text in "channel".
    const QList<CatalogueRowTable> tables = {
        table("purpose", "Purposes", "purpose_id",
              QList<CatalogueField>{
                  required("title", "purpose_title", Type::Text), required("cta", "purpose_cta", Type::Text),
                  required("icon_url", "purpose_icon_url", Type::Text),
                  required("screen_template", "purpose_screen_template", Type::Int16),
                  required("description", "purpose_description", Type::Text),
                  required("recommend_protocol", "purpose_recommendedProtocol", Type::Int16)} +
                  state),
        table("country", "Countries", "country_id",
              QList<CatalogueField>{required("name", "country_name", Type::Text),
                                    required("iso_code", "country_iso_code", Type::Text)} +
                  state +
                  QList<CatalogueField>{required("slug", "slug", Type::Text),
                                        {QStringLiteral("is_virtual"), QStringLiteral("is_virtual"),
                                         Type::Boolean, Rule::FalseWhenAbsent}}),
        table("city", "Cities", "city_id",
              QList<CatalogueField>{required("city_name", "city_name", Type::Text), int16("country_id")} +
                  state),
        table("protocol", "Protocols", "protocol_id",
              QList<CatalogueField>{required("name", "protocol_name", Type::Text),
                                    required("number", "protocol_number", Type::Int16),
                                    required("description", "protocol_description", Type::Text)} +
                  state + QList<CatalogueField>{int16("is_default"), required("slug", "slug", Type::Text)}),
        table("channel", "Channels", "channels_id",
              QList<CatalogueField>{required("title", "channels_title", Type::Text),
                                    required("recommend_protocol", "channels_recommend_protocol", Type::Text),
                                    int16("purpose_id")} +
                  state),
        table("country_purpose", "Country_Purposes", "country_purpose_id",
              QList<CatalogueField>{int16("country_id"), int16("purpose_id")} + state),
        table("data_center", "Data_Centers", "datacenter_id",
              QList<CatalogueField>{required("name", "datacenter_name", Type::Text),
                                    required("country_id", "datacenter_country_id", Type::Int16),
                                    required("city_id", "datacenter_city_id", Type::Int16),
                                    required("host_name", "datacenter_host_name", Type::Text),
                                    required("ping_ip_address", "datacenter_ping_ip_address", Type::Text)} +
                  state),
        table("city_protocol", "City_Protocols", "city_protocol_id",
              QList<CatalogueField>{int16("city_id"), int16("protocol_id")} + state),
        table("country_channel", "Country_Channels", "country_channels_id",
              QList<CatalogueField>{int16("country_id"), int16("channel_id"), int16("purpose_id")} + state),
        table("country_protocol", "Country_Protocols", "country_protocol_id",
              QList<CatalogueField>{int16("country_id"), int16("protocol_id")} + state),
        table("advance_feature", "Advance_Features", "advance_feature_id",
              {
                  {QStringLiteral("name"), QStringLiteral("name"), Type::Text, Rule::WrittenWhenTyped},
                  {QStringLiteral("status"), QStringLiteral("status"), Type::Int16, Rule::WrittenWhenTyped},
                  {QStringLiteral("is_deleted"), QStringLiteral("is_deleted"), Type::Int16,
                   Rule::WrittenWhenTyped},
                  {QStringLiteral("is_updated"), QStringLiteral("is_updated"), Type::Int16,
                   Rule::WrittenWhenTyped},
                  {QStringLiteral("slug"), QStringLiteral("slug"), Type::Text, Rule::WrittenWhenTyped},
                  {QStringLiteral("show_configure"), QStringLiteral("show_configure"), Type::WholeNumber,
                   Rule::WrittenWhenTyped},
                  {QStringLiteral("description"), QStringLiteral("advance_feature_description"), Type::Text,
                   Rule::WrittenWhenTyped},
              }),
        table("country_advance_feature", "Country_Advance_Feature", "country_advance_feature_id",
              QList<CatalogueField>{int16("advance_feature_id"), int16("country_id"), int16("purpose_id")} +
                  state),
        table("channels", "Proxy_Channel", "channel_id",
              QList<CatalogueField>{required("name", "channel_name", Type::Text),
                                    required("channel_url", "channel_url", Type::Text),
                                    required("icon_url", "channel_icon_url", Type::Text),
                                    required("order", "channel_order", Type::Int16)} +
                  state +
                  QList<CatalogueField>{int16("category_id"),
                                        required("category_name", "category_name", Type::Text)}),
        table("channels_protocol", "Proxy_Channel_Failover_Relation", "relation_id",
              {int16("failover_id"), int16("channel_id"), int16("protocol_id"), int16("is_deleted"),
               int16("is_updated")}),
        table("failovers", "Failovers", "failover_id",
              {
                  {QStringLiteral("failover"), QStringLiteral("failover"), Type::Text,
                   Rule::ClearedWhenUntyped},
                  {QStringLiteral("is_updated"), QStringLiteral("is_updated"), Type::Int16,
                   Rule::KeptWhenAbsent},
                  {QStringLiteral("is_deleted"), QStringLiteral("is_deleted"), Type::Int16,
                   Rule::KeptWhenAbsent},
              },
              "failover_id"),
        table("avf_failovers", "Advance_Feature_Failovers", "advance_feature_failover_id",
              {int16("advance_feature_id"), int16("failover_id"), int16("is_updated"), int16("is_deleted")}),
    };
    QHash<QString, CatalogueRowTable> byKey;
    for (const CatalogueRowTable& table : tables) {
        // insert() replaces an entry with the same key, so a key may stand in the list only once;
        // a second table for it would silently take the place of the first.
        byKey.insert(table.key, table);
    }
    return byKey;
}

} // namespace

// The reference points into the static hash. CatalogueRowSaver keeps such a reference as a member,
// so the tables must not change once they are built.
const CatalogueRowTable& CatalogueRowTable::forKey(const QString& key) {
    static const QHash<QString, CatalogueRowTable> tables = makeTables();
    const auto found = tables.constFind(key);
    if (found == tables.cend()) {
        // found is dereferenced right after this block, so the call must not return: an unknown
        // key has no entry to answer.
        fatalError(QStringLiteral("The catalogue has no row table for \"%1\"").arg(key));
    }
    return *found;
}

// saveExternalLinks() does not look at the result of checkFields() for these fields, so none of
// them may be given a rule that can reject the object.
const QList<CatalogueField>& CatalogueRowTable::externalLinkFields() {
    static const QList<CatalogueField> fields = [] {
        QList<CatalogueField> list;
        for (const char* name : {"ip_to_location_url", "support", "privacy_policy", "terms_conditions",
                                 "download_link", "android_download_link", "windows_download_link",
                                 "mac_download_link", "ios_download_link", "share_link"}) {
            // An absent link keeps its stored text, while null or a number clears it: {"support":
            // null} clears support and leaves the other nine as they are.
            list.append(
                {QString::fromLatin1(name), QString::fromLatin1(name), Type::Text, Rule::ClearedWhenUntyped});
        }
        return list;
    }();
    return fields;
}

// Sorts positions instead of the fields, so the list keeps its own order. For "city_protocol" the
// list is id, city_id, protocol_id, status, is_deleted, is_updated, and the result is 1, 0, 4, 5,
// 2, 3.
std::vector<int> CatalogueRowTable::orderByKey(const QList<CatalogueField>& fields) {
    std::vector<int> order(size_t(fields.size()));
    std::iota(order.begin(), order.end(), 0);
    // QString's own < is also the order of QMap's keys; sorting by locale or without regard to
    // case would break the single walk over a row's keys. Being stable, the sort would leave
    // fields with equal keys in list order.
    std::stable_sort(order.begin(), order.end(),
                     [&fields](int a, int b) { return fields[a].key < fields[b].key; });
    return order;
}
