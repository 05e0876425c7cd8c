// Row objects, the identity map, relationships, insertion order, the generic fetch and transactions.
#include "GatedText.h"
#include "StoreTestSupport.h"
#include "store/ObjectStoreSavepoint.h"
#include "store/SqliteDatabase.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Data_Centers.h"
#include "store/entities/Purposes.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

// Holds a store of the test's own and a writer over it. GoogleTest builds a fresh fixture for each
// test, so rows do not carry over. Wherever a test reopens the store it also takes a fresh
// m_writer, because the old one was obtained before the reopening.
class ObjectContextTest : public testing::Test {
protected:
    // Leaves the new row pending in the context; a test has to save before the file shows it. The
    // id is narrowed to qint16, so callers keep it between -32768 and 32767.
    std::shared_ptr<Countries> country(int id, const QString& name) {
        auto row = context().insertNewObject<Countries>();
        row->set_country_id(qint16(id));
        row->set_country_name(GatedText::name(name));
        return row;
    }
    std::shared_ptr<Cities> city(int id, const QString& name) {
        auto row = context().insertNewObject<Cities>();
        row->set_city_id(qint16(id));
        row->set_city_name(GatedText::name(name));
        return row;
    }
    QList<std::shared_ptr<Countries>> countries(std::optional<Predicate> predicate = std::nullopt) {
        return m_writer.fetchObjects<Countries>(predicate);
    }
    // Keeps the order in which the rows were answered, so one list comparison checks membership
    // and sorting together.
    static QList<int> countryIds(const QList<std::shared_ptr<Countries>>& rows) {
        QList<int> ids;
        for (const auto& row : rows) {
            ids.append(row->country_id());
        }
        return ids;
    }
    // One column of the store file, read beside the context.
    QList<qint64> column(const QString& sql) {
        // Opening a second connection means that the query sees committed data alone. Pending
        // changes of the context, and saves inside an open transaction, do not show up here.
        auto database = SqliteDatabase::open(m_store.home().storePath());
        SqliteStatement statement = database->prepare(sql);
        QList<qint64> values;
        while (statement.step() == SqliteStatement::Step::Row) {
            // NULL becomes -1, so an unset to-one key can stand in an expected list. This works as
            // long as the column read holds no real -1.
            values.append(statement.isNull(0) ? -1 : statement.columnInt64(0));
        }
        return values;
    }
    ObjectContext& context() { return m_store.context(); }

    // Has to be declared before m_writer: members are initialised in declaration order, and the
    // initialiser of m_writer calls into m_store.
    TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
};

TEST_F(ObjectContextTest, EveryFetchAnswersTheOneLiveObjectOfARow) {
    country(1, QStringLiteral("Chad"));
    ASSERT_TRUE(context().save());
    // Reopening makes the fetches below build the object from the file instead of answering the
    // one just inserted.
    m_store.reopen();
    m_writer = m_store.writer();

    auto first = countries().value(0);
    auto second = countries(Predicate::equal(QStringLiteral("country_id"), 1)).value(0);
    ASSERT_TRUE(first);
    // Raw pointers are compared, so two equal copies of the row would fail. The second fetch uses
    // a predicate to show that a different query still ends at the same object.
    EXPECT_EQ(first.get(), second.get());
    first->set_country_name(GatedText::name(QStringLiteral("Tchad")));
    // The rename is not saved yet; the fetch shows it because it answers the very object that was
    // changed.
    EXPECT_EQ(countries().value(0)->country_name(), QStringLiteral("Tchad"));
    EXPECT_TRUE(context().hasChanges());
    ASSERT_TRUE(context().save());
    EXPECT_FALSE(context().hasChanges());

    // The map does not keep objects alive: once nobody holds it, the next fetch reads the row again.
    const qint64 rowKey = first->rowKey();
    // A weak pointer watches the object without owning it. Both first and second must be reset
    // below, as either one would keep it alive.
    std::weak_ptr<Countries> watched = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(watched.expired());
    const auto again = countries().value(0);
    EXPECT_EQ(again->rowKey(), rowKey);
    EXPECT_EQ(again->country_name(), QStringLiteral("Tchad"));
}

TEST_F(ObjectContextTest, APurgedRowStaysSafeToReadWhereItIsHeld) {
    auto chad = country(7, QStringLiteral("Chad"));
    auto capital = city(16, QStringLiteral("N'Djamena"));
    // Linking the two rows gives the deletion something to undo on both sides: the city's country
    // column and the row in the country's link table.
    capital->set_country(chad);
    ASSERT_TRUE(context().save());

    context().deleteObject(chad);
    // Queries through the context stop answering the row at once, before the save.
    EXPECT_TRUE(countries().isEmpty());
    ASSERT_TRUE(context().save());

    EXPECT_TRUE(chad->isDeleted());
    // Once the deletion is saved the object is cut off from its context. It still answers its last
    // attribute values, while its relationships read as empty.
    EXPECT_EQ(chad->managedObjectContext(), nullptr);
    EXPECT_EQ(chad->country_name(), QStringLiteral("Chad"));
    EXPECT_EQ(chad->country_id(), 7);
    EXPECT_TRUE(chad->cities().isEmpty());
    chad->set_country_name(GatedText::name(QStringLiteral("changed"))); // ignored
    EXPECT_EQ(chad->country_name(), QStringLiteral("Chad"));
    // The ignored setter must not mark the context as changed either, or a later save would have
    // work for a row that no longer exists.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(capital->country(), nullptr);

    m_store.reopen();
    m_writer = m_store.writer();
    EXPECT_TRUE(countries().isEmpty());
    // The city itself survives the deletion; its key to the country is NULL, which column()
    // reports as -1.
    EXPECT_EQ(column(QStringLiteral("SELECT country FROM Cities")), QList<qint64>{-1});
    EXPECT_TRUE(column(QStringLiteral("SELECT owner FROM Countries_cities")).isEmpty());
    // A held object outlives its context and stays readable.
    EXPECT_EQ(capital->managedObjectContext(), nullptr);
    EXPECT_EQ(capital->city_name(), QStringLiteral("N'Djamena"));
    EXPECT_EQ(capital->country(), nullptr);
}

TEST_F(ObjectContextTest, CityAndCountryStayEachOthersInverse) {
    auto albania = country(1, QStringLiteral("albania"));
    auto zambia = country(2, QStringLiteral("Zambia"));
    auto tirana = city(11, QStringLiteral("Tirana"));
    auto lusaka = city(12, QStringLiteral("lusaka"));
    auto kitwe = city(15, QStringLiteral("Kitwe"));

    // Kitwe is passed twice on purpose. After it moves to albania below, zambia holds lusaka
    // alone, so no second entry was left behind.
    zambia->set_cities({lusaka, kitwe, kitwe});
    EXPECT_EQ(lusaka->country(), zambia);
    EXPECT_EQ(kitwe->country(), zambia);
    // Here the link is made from the to-one side, and the country's set has to follow without
    // being touched directly.
    tirana->set_country(albania);
    EXPECT_EQ(albania->cities(), (QList<std::shared_ptr<Cities>>{tirana}));
    // Moving a city takes it out of its previous country's set.
    albania->set_cities({tirana, kitwe});
    EXPECT_EQ(zambia->cities(), (QList<std::shared_ptr<Cities>>{lusaka}));
    EXPECT_EQ(kitwe->country(), albania);
    // Clearing the to-one side removes the city from the set as well, which leaves zambia empty.
    lusaka->set_country(nullptr);
    EXPECT_TRUE(zambia->cities().isEmpty());
    ASSERT_TRUE(context().save());

    // Both sides reach the file: the city's country column and the country's link table.
    const qint64 albaniaKey = albania->rowKey();
    // Z_PK order is the order of insertion: tirana, lusaka, kitwe. Lusaka lost its country, hence
    // the -1 in the middle.
    EXPECT_EQ(column(QStringLiteral("SELECT country FROM Cities ORDER BY Z_PK")),
              (QList<qint64>{albaniaKey, -1, albaniaKey}));
    EXPECT_EQ(column(QStringLiteral("SELECT member FROM Countries_cities WHERE owner = %1 ORDER BY member")
                         .arg(albaniaKey)),
              (QList<qint64>{tirana->rowKey(), kitwe->rowKey()}));
    m_store.reopen();
    m_writer = m_store.writer();
    const auto reread = countries(Predicate::equal(QStringLiteral("country_id"), 1)).value(0);
    ASSERT_TRUE(reread);
    QList<int> cityIds;
    for (const auto& member : reread->cities()) {
        cityIds.append(member->city_id());
        // Shared pointers are compared, so going from the country to a city and back must end at
        // the same live object, not at a copy.
        EXPECT_EQ(member->country(), reread);
    }
    EXPECT_EQ(cityIds, (QList<int>{11, 15}));
}

TEST_F(ObjectContextTest, UnsortedFetchesAnswerInsertionOrder) {
    // The ids are inserted out of numeric order, so an answer sorted by id (3, 5, 9) could not
    // pass for insertion order.
    for (const int id : {5, 3, 9}) {
        country(id, QStringLiteral("C%1").arg(id));
    }
    ASSERT_TRUE(context().save());
    EXPECT_EQ(countryIds(countries()), (QList<int>{5, 3, 9}));

    // Updated in place: same position. Deleted and inserted again: last.
    countries(Predicate::equal(QStringLiteral("country_id"), 5))
        .value(0)
        ->set_country_name(GatedText::name(QStringLiteral("Five")));
    // The deletion and the new insertion fall into the same save and share country_id 3. The new
    // row still counts as new, so the order becomes 5, 9, 3 and not 5, 3, 9.
    context().deleteObject(countries(Predicate::equal(QStringLiteral("country_id"), 3)).value(0));
    country(3, QStringLiteral("C3"));
    ASSERT_TRUE(context().save());
    EXPECT_EQ(countryIds(countries()), (QList<int>{5, 9, 3}));
    // After reopening, the order can come from nothing but the file.
    m_store.reopen();
    m_writer = m_store.writer();
    EXPECT_EQ(countryIds(countries()), (QList<int>{5, 9, 3}));
}

TEST_F(ObjectContextTest, GenericFetchSortsByTheListBeforeTheSingleDescriptor) {
    // The three rows are chosen so that the orders differ: insertion gives 2, 3, 1, ascending id
    // gives 1, 2, 3, and name gives 3, 2, 1.
    country(2, QStringLiteral("b"));
    country(3, QStringLiteral("A"));
    country(1, QStringLiteral("c"));
    const SortDescriptor byId{QStringLiteral("country_id"), true};
    const SortDescriptor byIdDescending{QStringLiteral("country_id"), false};
    const SortDescriptor byName{QStringLiteral("country_name"), true};
    const QString entity = Countries::entityName();
    struct Case {
        const char* what;
        QList<std::shared_ptr<Countries>> answered;
        QList<int> expected;
    };
    // A list of descriptors takes precedence as soon as it is given, even when empty: byName alone
    // would give 3, 2, 1, but with an empty list the rows stay at 2, 3, 1. Names the model does
    // not know, a text attribute compared with a number, and an entity that does not match the
    // requested class are answered with no rows.
    const Case cases[] = {
        {"unsorted", m_writer.fetchRecords<Countries>(entity), {2, 3, 1}},
        {"single descriptor", m_writer.fetchRecords<Countries>(entity, std::nullopt, byId), {1, 2, 3}},
        {"descending", m_writer.fetchRecords<Countries>(entity, std::nullopt, byIdDescending), {3, 2, 1}},
        {"list wins", m_writer.fetchRecords<Countries>(entity, std::nullopt, byId, QList{byName}), {3, 2, 1}},
        {"list by name",
         m_writer.fetchRecords<Countries>(entity, std::nullopt, std::nullopt, QList{byName}),
         {3, 2, 1}},
        {"empty list does not sort",
         m_writer.fetchRecords<Countries>(entity, std::nullopt, byName, QList<SortDescriptor>()),
         {2, 3, 1}},
        {"typed form",
         m_writer.fetchObjects<Countries>(Predicate::in(QStringLiteral("country_id"), QList<qint16>{1, 2}),
                                          byName),
         {2, 1}},
        {"unknown predicate attribute",
         m_writer.fetchRecords<Countries>(entity,
                                          Predicate::equal(QStringLiteral("country_id; DROP TABLE x"), 1)),
         {}},
        {"text attribute in a predicate",
         m_writer.fetchRecords<Countries>(entity, Predicate::equal(QStringLiteral("country_name"), 1)),
         {}},
        {"unknown sort key",
         m_writer.fetchRecords<Countries>(entity, std::nullopt, SortDescriptor{"nothing", true}),
         {}},
        {"entity of another class", m_writer.fetchRecords<Countries>(QStringLiteral("Cities")), {}},
        {"unknown entity", m_writer.fetchRecords<Countries>(QStringLiteral("Nations")), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countryIds(c.answered), c.expected) << c.what;
    }
    // "A" < "b" < "c": upper case first. The untyped form answers the same rows.
    const auto untyped = m_writer.fetchRecords(entity, std::nullopt, byName);
    // Stops the test on a wrong count, because the next line indexes into the list.
    ASSERT_EQ(untyped.size(), 3);
    EXPECT_EQ(untyped[0]->value(QStringLiteral("country_name")), QStringLiteral("A"));
}

TEST_F(ObjectContextTest, ValuesByNameKeepTheirTypes) {
    auto row = country(1, QStringLiteral("Chad"));
    EXPECT_TRUE(row->setValue(QStringLiteral("is_virtual"), true));
    // The lowest 16-bit value is accepted although it arrives as a 64-bit integer: what counts is
    // whether the value fits.
    EXPECT_TRUE(row->setValue(QStringLiteral("status"), qint64(-32768)));
    // One above the 16-bit maximum of 32767. It is refused, not wrapped around, and the fraction
    // and the text below are refused without conversion. The status read back later is still
    // -32768.
    EXPECT_FALSE(row->setValue(QStringLiteral("status"), 32768));
    EXPECT_FALSE(row->setValue(QStringLiteral("status"), 1.5));
    EXPECT_FALSE(row->setValue(QStringLiteral("status"), QStringLiteral("3")));
    EXPECT_FALSE(row->setValue(QStringLiteral("country_name"), 5));
    EXPECT_FALSE(row->setValue(QStringLiteral("no_such_attribute"), 1));
    EXPECT_TRUE(row->setValue(QStringLiteral("slug"), QStringLiteral("td")));
    // An empty QVariant is a valid value for a text attribute and leaves it unset.
    EXPECT_TRUE(row->setValue(QStringLiteral("country_iso_code"), QVariant()));
    ASSERT_TRUE(context().save());
    m_store.reopen();
    m_writer = m_store.writer();
    const auto reread = countries().value(0);
    EXPECT_TRUE(reread->is_virtual());
    EXPECT_EQ(reread->status(), -32768);
    EXPECT_EQ(reread->slug(), QStringLiteral("td"));
    EXPECT_EQ(reread->country_iso_code(), std::nullopt); // never written: absent
    EXPECT_EQ(reread->country_latitude(), 0.0f);         // never written: the default
    EXPECT_EQ(reread->value(QStringLiteral("country_name")).typeId(), QMetaType::QString);
    // The attribute is stored as a 16-bit number but is handed out by name as an int.
    EXPECT_EQ(reread->value(QStringLiteral("status")).typeId(), QMetaType::Int);
}

TEST_F(ObjectContextTest, AnUpdateWritesTheColumnsThatChangedAndLeavesTheOthers) {
    // Only changed columns are written, so that SQLite touches only their indexes: a column another
    // connection changed meanwhile keeps that value, every column the context changed gets its own.
    auto chad = country(1, QStringLiteral("Chad"));
    auto paris = city(5, QStringLiteral("Paris"));
    ASSERT_TRUE(context().save());
    const QString path = m_store.home().storePath();
    // Changes both rows behind the context, whose objects still hold the old values. Writing whole
    // rows at the next save would put status back to 0 and lose the slug.
    ASSERT_TRUE(SqliteDatabase::open(path)->execute(
        QStringLiteral("UPDATE Countries SET status = 7, slug = 'outside'; UPDATE Cities SET status = 8")));

    chad->set_country_name(GatedText::name(QStringLiteral("Tchad")));
    chad->set_is_virtual(true);
    // A to-one relationship is a column of the city's row, so it takes part in the same
    // column-by-column update.
    paris->set_country(chad);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(column(QStringLiteral("SELECT status FROM Countries")), QList<qint64>{7});
    EXPECT_EQ(column(QStringLiteral("SELECT is_virtual FROM Countries")), QList<qint64>{1});
    EXPECT_EQ(column(QStringLiteral("SELECT status FROM Cities")), QList<qint64>{8});
    // With one city and one country in the file, the two lists match exactly when the city's key
    // is the country's row key.
    EXPECT_EQ(column(QStringLiteral("SELECT country FROM Cities")),
              column(QStringLiteral("SELECT Z_PK FROM Countries")));
    // The column() helper reads integers, so the text columns need a statement of their own.
    auto database = SqliteDatabase::open(path);
    SqliteStatement names = database->prepare(QStringLiteral("SELECT country_name, slug FROM Countries"));
    ASSERT_EQ(names.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(names.columnText(0), QStringLiteral("Tchad"));
    EXPECT_EQ(names.columnText(1), QStringLiteral("outside"));

    // The next change of another column writes that column alone.
    paris->set_city_name(GatedText::name(QStringLiteral("Lutece")));
    ASSERT_TRUE(context().save());
    EXPECT_EQ(column(QStringLiteral("SELECT status FROM Cities")), QList<qint64>{8});
}

TEST_F(ObjectContextTest, AnImportCommitsOnceAndARolledBackRowLeavesNothing) {
    auto kept = country(1, QStringLiteral("Chad"));
    ASSERT_TRUE(context().save());

    ASSERT_TRUE(context().beginTransaction());
    {
        // One savepoint stands for one imported row inside the larger transaction. It is released
        // to keep the row or rolled back to drop it, without ending the transaction.
        ObjectStoreSavepoint row(context());
        ASSERT_TRUE(row.isActive());
        country(2, QStringLiteral("Zambia"));
        ASSERT_TRUE(context().save()); // inside the import: written, not committed
        EXPECT_TRUE(row.release());
    }
    {
        ObjectStoreSavepoint row(context());
        kept->set_country_name(GatedText::name(QStringLiteral("half-written")));
        country(3, QStringLiteral("Mali"));
        // The half-finished row takes part in fetches until the rollback: countries 1 and 2 plus
        // the new 3.
        EXPECT_EQ(countries().size(), 3);
        EXPECT_TRUE(row.rollback());
    }
    // The rollback also restores the object held since before the savepoint, not just the rows in
    // the database.
    EXPECT_EQ(kept->country_name(), QStringLiteral("Chad"));
    EXPECT_EQ(countryIds(countries()), (QList<int>{1, 2}));
    // Another connection sees nothing of the import until it commits.
    EXPECT_EQ(column(QStringLiteral("SELECT country_id FROM Countries")), QList<qint64>{1});
    ASSERT_TRUE(context().commitTransaction());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(column(QStringLiteral("SELECT country_id FROM Countries ORDER BY Z_PK")),
              (QList<qint64>{1, 2}));
}

TEST_F(ObjectContextTest, AFailedImportLeavesThePreviousCatalogue) {
    auto kept = country(1, QStringLiteral("Chad"));
    auto gone = country(2, QStringLiteral("Zambia"));
    ASSERT_TRUE(context().save());

    ASSERT_TRUE(context().beginTransaction());
    kept->set_country_name(GatedText::name(QStringLiteral("changed")));
    // This deletion is saved inside the transaction, so the rollback has to undo a purge that was
    // already written and not merely a pending one.
    context().deleteObject(gone);
    auto added = country(3, QStringLiteral("Mali"));
    ASSERT_TRUE(context().save());
    context().rollbackTransaction();

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(kept->country_name(), QStringLiteral("Chad"));
    EXPECT_FALSE(gone->isDeleted()); // its row is back, and it is again the row's live object
    // The inserted row was never committed, so the object still held here ends up as one whose row
    // is gone.
    EXPECT_TRUE(added->isDeleted());
    const auto rows = countries();
    ASSERT_EQ(countryIds(rows), (QList<int>{1, 2}));
    // Compares pointers: the fetch must answer the held object again instead of building a second
    // one for the restored row.
    EXPECT_EQ(rows[1], gone);
    // New rows still come after every stored row.
    country(4, QStringLiteral("Niger"));
    ASSERT_TRUE(context().save());
    EXPECT_EQ(countryIds(countries()), (QList<int>{1, 2, 4}));
}

TEST_F(ObjectContextTest, ToManySetsOfOtherEntitiesUseLinkTables) {
    auto zambia = country(2, QStringLiteral("Zambia"));
    auto lusaka = city(12, QStringLiteral("lusaka"));
    auto centre = context().insertNewObject<Data_Centers>();
    centre->set_datacenter_id(7);
    auto streaming = context().insertNewObject<Purposes>();
    // The same data centre goes into the sets of a city and a country, so that deleting it later
    // has two holders to clean up.
    lusaka->set_datacenters({centre});
    zambia->set_datacenters({centre});
    streaming->set_countries({zambia});
    ASSERT_TRUE(context().save());
    EXPECT_EQ(column(QStringLiteral("SELECT member FROM Cities_datacenters")),
              QList<qint64>{centre->rowKey()});
    EXPECT_EQ(column(QStringLiteral("SELECT member FROM Purposes_countries")),
              QList<qint64>{zambia->rowKey()});

    // Deleting a member drops it from every set that holds it.
    context().deleteObject(centre);
    // Both sets are already empty before the save; the link tables follow when it is written.
    EXPECT_TRUE(lusaka->datacenters().isEmpty());
    EXPECT_TRUE(zambia->datacenters().isEmpty());
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(column(QStringLiteral("SELECT member FROM Cities_datacenters")).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("SELECT member FROM Countries_datacenters")).isEmpty());
    // A set that did not contain the deleted object keeps its members.
    EXPECT_EQ(streaming->countries(), (QList<std::shared_ptr<Countries>>{zambia}));
}

} // namespace
