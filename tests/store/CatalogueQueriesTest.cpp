// The catalogue queries over a small catalogue: membership, name order, id order and store order.
#include "GatedText.h"
#include "StoreTestSupport.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/NameOrder.h"
#include "store/entities/Advance_Feature_Failovers.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Advance_Feature.h"
#include "store/entities/Country_Failovers.h"
#include "store/entities/Country_Protocols.h"
#include "store/entities/Country_Purposes.h"
#include "store/entities/External_Links.h"
#include "store/entities/Failovers.h"
#include "store/entities/HelpContent.h"
#include "store/entities/Protocol_Failovers.h"
#include "store/entities/Protocols.h"
#include "store/entities/Proxy_Channel.h"
#include "store/entities/Proxy_Channel_Failover.h"
#include "store/entities/Proxy_Channel_Failover_Relation.h"
#include "store/entities/Purpose_Failovers.h"
#include "store/entities/Purposes.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

// Ids of the answered rows, in the order answered.
template <class T, class Id> QList<int> idsOf(const QList<std::shared_ptr<T>>& rows, Id id) {
    QList<int> ids;
    for (const auto& row : rows) {
        // The cast brings the getters' results to one list type, whatever integer type each entity
        // declares.
        ids.append(int(((*row).*id)()));
    }
    return ids;
}

// One row of a query table: what was answered and what should have been.
struct Case {
    // Printed when the row fails, to tell which query of the table went wrong.
    const char* what;
    // Filled while the table is being built, so the queries of a table have already run when the
    // first comparison is made.
    QList<int> answered;
    QList<int> expected;
};

// The array size is deduced from the argument, so rows can be added to a table without keeping a
// count.
template <size_t N> void expectAll(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        // A non-fatal check: one wrong list is reported with its label and the remaining rows are
        // still compared.
        EXPECT_EQ(c.answered, c.expected) << c.what;
    }
}

// Each test gets a fresh fixture and so builds the whole catalogue again. The expected lists
// depend on both the links and the insertion order set up here, so a row added or moved in SetUp
// can change the answers of several tests.
class CatalogueQueriesTest : public testing::Test {
protected:
    // Inserts the rows through the store's context and saves once at the end. Ids and insertion
    // order are deliberately out of step with name or sort order in several tables, so that a
    // query sorting by the wrong key gives a visibly different list.
    void SetUp() override {
        // Countries, in insertion order. 6 is the decomposed form of 3's name; 4 and 5 begin with
        // characters on either side of the UTF-16 surrogate range.
        country(1, QStringLiteral("albania"));
        country(2, QStringLiteral("Zambia"));
        country(3, QStringLiteral("\u00C5land"));
        country(4, QStringLiteral("\uFF5Aone"));
        country(5, QStringLiteral("\U0001D49Crea"));
        country(6, QStringLiteral("A\u030Aland"));
        // Chad has the highest id and is inserted last, yet comes first by name. Upper-case Latin
        // letters precede lower-case ones, which gives Chad, Zambia, albania.
        country(7, QStringLiteral("Chad"));

        for (const auto& [cityId, name, countryId] :
             std::initializer_list<std::tuple<int, QString, int>>{{11, "Tirana", 1},
                                                                  {12, "lusaka", 2},
                                                                  {13, "Mariehamn", 3},
                                                                  {14, "Durr\u00EBs", 1},
                                                                  {15, "Kitwe", 2},
                                                                  {16, "N'Djamena", 7},
                                                                  {17, "Ndola", 2}}) {
            // Within a country the insertion order differs from name order: country 1 has Tirana
            // (11) before Durrës (14), and country 2 has lusaka (12) before Kitwe (15). This
            // separates the query that sorts by name from the one that keeps store order within a
            // country.
            auto city = insert<Cities>();
            city->set_city_id(qint16(cityId));
            city->set_city_name(GatedText::name(name));
            city->set_country_id(qint16(countryId));
        }

        // Country 2 is offered twice with protocol 1; its countries must still come once.
        for (const auto& [id, countryId, protocolId] : std::initializer_list<std::tuple<int, int, int>>{
                 {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 1}, {5, 2, 2}, {6, 7, 2}}) {
            // Protocol 1 reaches countries 1, 2 and 3, protocol 2 reaches 2 and 7, and protocol 3
            // has no row.
            auto row = insert<Country_Protocols>();
            row->set_country_protocol_id(qint16(id));
            row->set_country_id(qint16(countryId));
            row->set_protocol_id(qint16(protocolId));
        }
        for (const auto& [id, countryId, purposeId] : std::initializer_list<std::tuple<int, int, int>>{
                 {1, 1, 10}, {2, 2, 10}, {3, 7, 10}, {4, 3, 20}}) {
            // Purpose 10 covers countries 1, 2 and 7, purpose 20 only country 3. Country 3 has no
            // feature row, so asking for purpose 20 with features required leaves nothing.
            auto row = insert<Country_Purposes>();
            row->set_country_purpose_id(qint16(id));
            row->set_country_id(qint16(countryId));
            row->set_purpose_id(qint16(purposeId));
        }
        for (const int id : {102, 101, 100}) {
            // Inserted in descending id order, so store order and id order give opposite lists.
            insert<Advance_Features>()->set_advance_feature_id(qint16(id));
        }
        for (const auto& [id, featureId, countryId, purposeId] :
             std::initializer_list<std::tuple<int, int, int, int>>{
                 {1, 100, 1, 10}, {2, 101, 2, 20}, {3, 102, 7, 20}, {4, 100, 2, 10}}) {
            // Each feature is tied to a country for one purpose. Country 2 has feature 101 for
            // purpose 20 and feature 100 for purpose 10, while country 7 has one for purpose 20
            // only.
            auto row = insert<Country_Advance_Feature>();
            row->set_country_advance_feature_id(qint16(id));
            row->set_advance_feature_id(qint16(featureId));
            row->set_country_id(qint16(countryId));
            row->set_purpose_id(qint16(purposeId));
        }

        // Streaming channels: orders 2, 1, 2, 0.
        for (const auto& [id, order] :
             std::initializer_list<std::pair<int, int>>{{31, 2}, {32, 1}, {33, 2}, {34, 0}}) {
            auto channel = insert<Proxy_Channel>();
            channel->set_channel_id(qint16(id));
            // Channels 31 and 33 share order 2, which leaves store order to decide between them.
            channel->set_channel_order(qint16(order));
        }

        // Failover hosts; 43 has no host text; 45 is linked to everything but a country.
        for (const auto& [id, host] : std::initializer_list<std::pair<int, std::optional<QString>>>{
                 {41, QStringLiteral("b.example")},
                 {42, QStringLiteral("a.example")},
                 {43, std::nullopt},
                 {44, QStringLiteral("c.example")},
                 {45, QStringLiteral("d.example")}}) {
            auto failover = insert<Failovers>();
            failover->set_failover_id(qint16(id));
            // Host 43 gets an absent value, not an empty text; the ordering of failovers treats
            // absence as last.
            failover->set_failover(host ? std::optional(GatedText::address(*host)) : std::nullopt);
        }
        // Each pair is an owner id and a failover id. Country 1 has hosts 41, 42 and 43, and each
        // of them is linked to exactly one of protocol 1 (41), purpose 10 (42) and feature 100
        // (43). Host 44 belongs to country 2 only.
        link<Country_Failovers>(&Country_Failovers::set_country_id, {{1, 41}, {1, 42}, {1, 43}, {2, 44}});
        link<Protocol_Failovers>(&Protocol_Failovers::set_protocol_id, {{1, 41}, {1, 45}});
        link<Purpose_Failovers>(&Purpose_Failovers::set_purpose_id, {{10, 42}, {10, 44}, {10, 45}});
        link<Advance_Feature_Failovers>(&Advance_Feature_Failovers::set_advance_feature_id,
                                        {{100, 43}, {100, 44}, {100, 45}});

        for (const auto& [id, host] :
             std::initializer_list<std::pair<int, QString>>{{51, "x"}, {52, "y"}, {53, "z"}}) {
            auto failover = insert<Proxy_Channel_Failover>();
            failover->set_failover_id(qint16(id));
            failover->set_failover(GatedText::address(host));
        }
        for (const auto& [id, channelId, protocolId, failoverId] :
             std::initializer_list<std::tuple<int, int, int, int>>{
                 {1, 31, 1, 51}, {2, 31, 2, 52}, {3, 32, 1, 52}, {4, 33, 1, 53}}) {
            // Failover 52 is tied to channel 31 through protocol 2 and to protocol 1 through
            // channel 32, so no single relation joins it to both channel 31 and protocol 1.
            auto relation = insert<Proxy_Channel_Failover_Relation>();
            relation->set_relation_id(qint16(id));
            relation->set_channel_id(qint16(channelId));
            relation->set_protocol_id(qint16(protocolId));
            relation->set_failover_id(qint16(failoverId));
        }

        for (const int id : {30, 10, 20}) {
            // The order 30, 10, 20 is neither ascending nor descending, so a sort by id in either
            // direction would show.
            insert<Purposes>()->set_purpose_id(qint16(id));
            insert<Protocols>()->set_protocol_id(qint16(id));
        }
        for (const auto& [id, order] :
             std::initializer_list<std::pair<int, int>>{{1, 3}, {2, 1}, {3, 2}, {4, 1}}) {
            auto article = insert<HelpContent>();
            article->set_contentID(qint16(id));
            // Articles 2 and 4 share sort order 1, so their relative place comes from store order.
            article->set_sort_order(qint16(order));
        }
        // The other link fields stay unset, which the check on the support link relies on.
        insert<External_Links>()->set_terms_conditions(
            GatedText::address(QStringLiteral("https://tarvo.example/terms")));
        // A fatal failure in SetUp keeps the test body from running, so a failed save is not
        // followed by misleading list mismatches.
        ASSERT_TRUE(m_store.context().save());
    }

    // The context creates the row and the caller fills it in afterwards. The order of these calls
    // is the store order that the tests expect.
    template <class T> std::shared_ptr<T> insert() { return m_store.context().insertNewObject<T>(); }
    void country(int id, const QString& name) {
        auto row = insert<Countries>();
        row->set_country_id(qint16(id));
        row->set_country_name(GatedText::name(name));
    }
    // The link entities name their owner column differently but share the failover setter, so only
    // the owner's setter is passed in. T is given explicitly at the call.
    template <class T>
    void link(void (T::*setOwner)(qint16), std::initializer_list<std::pair<int, int>> pairs) {
        for (const auto& [owner, failoverId] : pairs) {
            auto row = insert<T>();
            (row.get()->*setOwner)(qint16(owner));
            row->set_failover_id(qint16(failoverId));
        }
    }

    // These three members must stay in this order: the writer is made from the store and the
    // queries from the writer. Members are destroyed in reverse, so the store outlives both.
    TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
    DataBaseFetchRequestManegar m_queries{m_writer};
};

// Covers the lists by id, by protocol and by feature, which all come in name order whatever order
// the ids were asked in.
TEST_F(CatalogueQueriesTest, CountryListsComeInNameOrder) {
    const auto country = &Countries::country_id;
    // Filters narrow the result step by step. Protocol 2 gives countries 2 and 7, purpose 10 keeps
    // both, and requiring features for purpose 10 drops 7. The featureCountries rows depend on the
    // feature's own purpose: country 2 is answered for purpose 20 although its only purpose row is
    // for 10.
    const Case cases[] = {
        {"by id, all",
         idsOf(m_queries.countriesWithIds({1, 2, 3, 4, 5, 6, 7}), country),
         {7, 2, 1, 3, 6, 4, 5}},
        {"by id, the three names", idsOf(m_queries.countriesWithIds({3, 1, 2}), country), {2, 1, 3}},
        {"by id, equivalent names keep store order",
         idsOf(m_queries.countriesWithIds({6, 3}), country),
         {3, 6}},
        {"by id, duplicates and unknown ids",
         idsOf(m_queries.countriesWithIds({2, 2, 99, 7}), country),
         {7, 2}},
        {"by id, empty list", idsOf(m_queries.countriesWithIds({}), country), {}},
        {"protocol 1", idsOf(m_queries.countriesForProtocol(1), country), {2, 1, 3}},
        {"protocol 2", idsOf(m_queries.countriesForProtocol(2), country), {7, 2}},
        {"protocol without countries", idsOf(m_queries.countriesForProtocol(3), country), {}},
        {"protocol 1, purpose 10", idsOf(m_queries.countriesForProtocol(1, 10, false), country), {2, 1}},
        {"protocol 1, purpose 10, features",
         idsOf(m_queries.countriesForProtocol(1, 10, true), country),
         {2, 1}},
        {"protocol 2, purpose 10", idsOf(m_queries.countriesForProtocol(2, 10, false), country), {7, 2}},
        {"protocol 2, purpose 10, features (7 has one for purpose 20 only)",
         idsOf(m_queries.countriesForProtocol(2, 10, true), country),
         {2}},
        {"protocol 1, purpose 20 (country 3 has no feature)",
         idsOf(m_queries.countriesForProtocol(1, 20, true), country),
         {}},
        {"protocol 1, purpose 20", idsOf(m_queries.countriesForProtocol(1, 20, false), country), {3}},
        {"feature countries, purpose 20",
         idsOf(m_queries.featureCountries({1, 2, 7, 7}, 20), country),
         {7, 2}},
        {"feature countries, purpose 10", idsOf(m_queries.featureCountries({1, 3, 7}, 10), country), {1}},
        {"feature countries, empty list", idsOf(m_queries.featureCountries({}, 10), country), {}},
    };
    expectAll(cases);
}

// Cities asked for by id come by name, while cities asked for by country come grouped by ascending
// country id.
TEST_F(CatalogueQueriesTest, CityListsComeInNameOrIdOrder) {
    const auto city = &Cities::city_id;
    // For countries 2 and 1 the group of country 1 (11, 14) comes first, then that of country 2
    // (12, 15, 17), regardless of the order of the request. By name, lusaka (12) follows Kitwe
    // (15) because of its lower-case initial, and the unknown id 99 adds nothing.
    const Case cases[] = {
        {"by id, in name order", idsOf(m_queries.citiesWithIds({12, 15, 14, 99}), city), {14, 15, 12}},
        {"of countries 7 and 3", idsOf(m_queries.citiesOfCountries({7, 3}), city), {13, 16}},
        {"of countries 2 and 1, store order within each",
         idsOf(m_queries.citiesOfCountries({2, 1}), city),
         {11, 14, 12, 15, 17}},
        {"of countries, duplicate ids",
         idsOf(m_queries.citiesOfCountries({2, 2, 1, 1}), city),
         {11, 14, 12, 15, 17}},
        {"of no countries", idsOf(m_queries.citiesOfCountries({}), city), {}},
    };
    expectAll(cases);
}

TEST_F(CatalogueQueriesTest, ChannelsFeaturesAndFailovers) {
    const auto channel = &Proxy_Channel::channel_id;
    const auto failover = &Failovers::failover_id;
    const auto channelFailover = &Proxy_Channel_Failover::failover_id;
    // A failover must belong to the country and to at least one of protocol, purpose and feature;
    // 45 meets the last three but has no country, so it is left out. An id of 0 matches no link
    // here. Channel failovers match channel and protocol separately: channel 31 gives 51 and 52,
    // protocol 1 gives 51, 52 and 53, and the answer is their overlap.
    const Case cases[] = {
        {"channels 2, 1, 2 by order",
         idsOf(m_queries.proxyChannelsWithIds({31, 32, 33, 33}), channel),
         {32, 31, 33}},
        {"all channels, store order", idsOf(m_queries.allProxyChannels(), channel), {31, 32, 33, 34}},
        {"features of country 2, any purpose, store order",
         idsOf(m_queries.advanceFeaturesOfCountry(2), &Advance_Features::advance_feature_id),
         {101, 100}},
        {"features of a country without any",
         idsOf(m_queries.advanceFeaturesOfCountry(3), &Advance_Features::advance_feature_id),
         {}},
        {"failovers of the whole choice, by host, no host last",
         idsOf(m_queries.failovers(1, 1, 10, 100), failover),
         {42, 41, 43}},
        {"failovers linked to country and purpose only",
         idsOf(m_queries.failovers(1, 0, 10, 0), failover),
         {42}},
        {"failovers of a country with none for the choice",
         idsOf(m_queries.failovers(7, 1, 10, 100), failover),
         {}},
        {"channel failovers by channel and protocol",
         idsOf(m_queries.channelFailovers(1, 31), channelFailover),
         {51, 52}},
        {"channel failovers of another protocol",
         idsOf(m_queries.channelFailovers(2, 33), channelFailover),
         {}},
        {"purposes in store order", idsOf(m_queries.allPurposes(), &Purposes::purpose_id), {30, 10, 20}},
        {"protocols in store order", idsOf(m_queries.allProtocols(), &Protocols::protocol_id), {30, 10, 20}},
        {"help by sort order", idsOf(m_queries.helpContents(), &HelpContent::contentID), {2, 4, 3, 1}},
    };
    expectAll(cases);
    const auto links = m_queries.externalLinks();
    // Fatal on purpose, since the lines below take the first element, which an empty list does not
    // have.
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first()->terms_conditions(), QStringLiteral("https://tarvo.example/terms"));
    // A field that was not set reads back as absent, distinct from an empty text.
    EXPECT_EQ(links.first()->support(), std::nullopt);
}

// Uses a store of its own instead of the fixture, because the link tables must have no rows.
TEST(CatalogueQueriesEmptyStore, FailoverQueriesAnswerNothingWhileTheJoinsAreEmpty) {
    TemporaryStore store;
    DataBaseManagar writer = store.writer();
    DataBaseFetchRequestManegar queries(writer);
    // A host exists, so an empty answer shows that missing links exclude it; a query that ignored
    // its empty joins could return this row.
    auto failover = store.context().insertNewObject<Failovers>();
    failover->set_failover_id(1);
    failover->set_failover(GatedText::address(QStringLiteral("a.example")));
    EXPECT_TRUE(queries.failovers(1, 1, 1, 1).isEmpty());
    EXPECT_TRUE(queries.channelFailovers(1, 1).isEmpty());
    EXPECT_TRUE(queries.countriesForProtocol(1).isEmpty());
}

TEST(CatalogueQueriesWithoutStore, EveryQueryAnswersAnEmptyList) {
    // An empty weak pointer cannot be locked, so the writer has no context to offer. The queries
    // are expected to answer empty lists in that state instead of dereferencing null.
    DataBaseManagar writer{std::weak_ptr<ObjectContext>()};
    DataBaseFetchRequestManegar queries(writer);
    EXPECT_EQ(writer.context(), nullptr);
    EXPECT_TRUE(queries.allPurposes().isEmpty());
    // Filters and id lists are given real values here, so the empty answers do not come from empty
    // arguments.
    EXPECT_TRUE(queries.countriesForProtocol(1, 1, true).isEmpty());
    EXPECT_TRUE(queries.citiesOfCountries({1}).isEmpty());
}

// Checks the comparison directly, without a store, including the equivalence that the country
// lists rely on for ids 3 and 6.
TEST(NameOrderTest, ComparesNormalisedTextsByScalarValue) {
    struct OrderCase {
        QString a;
        QString b;
        // Only the sign is part of the expectation: -1 when a comes first, 0 when the two are
        // equivalent.
        int sign;
    };
    // "albania" before "Åland" fixes the composed form: U+0061 is below U+00C5, whereas a
    // decomposed name would start with A, U+0041, and come first. In UTF-16, U+1D49C starts with
    // the unit D835, which is below FF5A, so comparing units would reverse that pair.
    const OrderCase cases[] = {
        {"Zambia", "albania", -1},
        {"albania", "\u00C5land", -1},
        {"Z", "a", -1},
        {"A\u030Aland", "\u00C5land", 0}, // canonically equivalent
        {"\uFF5A", "\U0001D49C", -1}, // U+FF5A before U+1D49C, though UTF-16 units order them the other way
        {"\U0001F600", "\U0001F601", -1}, // both above U+FFFF
        {"abc", "abcd", -1},
        {"", "a", -1},
    };
    for (const OrderCase& c : cases) {
        const int forward = NameOrder::compareNames(GatedText::name(c.a), GatedText::name(c.b));
        // Subtracting the two comparisons reduces any positive or negative result to 1 or -1, so
        // the magnitude returned does not matter.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
        // The swapped call must give the opposite sign, which a sort needs from its comparison;
        // for equivalent names both directions give 0.
        const int backward = NameOrder::compareNames(GatedText::name(c.b), GatedText::name(c.a));
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign)
            << c.b.toStdString() << " vs " << c.a.toStdString();
    }
    // An absent text sorts after "z", whereas an empty text sorts before "a", so the two must not
    // be merged. Two absent texts compare equal.
    EXPECT_GT(NameOrder::compareNames(std::nullopt, GatedText::name(u"z")), 0); // absent texts last
    EXPECT_EQ(NameOrder::compareNames(std::nullopt, std::nullopt), 0);
}

} // namespace
