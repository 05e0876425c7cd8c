// The search of the server screens compares each name's search key, made when the name was stored,
// with the key of the typed text: a name is found however its accents were composed (typed with a
// dead key or sent apart, either way round), in any case ("istanbul" finds "İstanbul"), in its
// compatibility form (fullwidth letters, ligatures) and whatever invisible characters it holds.
#include "screens/servers/NameSearch.h"

#include "GatedText.h"
#include "StoreTestSupport.h"
#include "screens/servers/ListHelpers.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

const QStringList kNames{
    QStringLiteral("Zu\u0308rich Hub"), // sent decomposed
    QStringLiteral("Z\u00fcrich Bay"),  // sent composed
    QStringLiteral("A\u030aland"),      // sent decomposed
    QStringLiteral("\u00c5m\u00e5l"),   // sent composed
    QStringLiteral("Zug"),
    QStringLiteral("Aalborg"),
    QStringLiteral("\u0130stanbul"),                  // capital I with its dot, one character
    QStringLiteral("I\u0307zmir"),                    // the same written as I and the dot
    QStringLiteral("Tokyo"),                          // plain
    QStringLiteral("\uff2f\uff53\uff41\uff4b\uff41"), // "Osaka" in fullwidth letters
    QStringLiteral("Finland"),                        // plain
    QStringLiteral("\ufb02orence"),                   // "florence" with the fl ligature
    QStringLiteral("Sa\u00adn Jose"),                 // a soft hyphen
    QStringLiteral("Kyi\u200bv"),                     // a zero-width space
    QStringLiteral("Stra\u00dfburg"),                 // a sharp s
    QStringLiteral("Isparta"),
};

} // namespace

class NameSearchTest : public testing::Test {
protected:
    // The names stored as countries (their keys made as the store writes a name), read back from
    // the file as the screens read them.
    void SetUp() override {
        for (int id = 0; id < kNames.size(); ++id) {
            auto row = m_store.context().insertNewObject<Countries>();
            row->set_country_id(qint16(id + 1));
            row->set_country_name(GatedText::name(kNames.at(id)));
        }
        ASSERT_TRUE(m_store.context().save());
        m_store.reopen();
        m_countries = m_store.writer().fetchObjects<Countries>();
        ASSERT_EQ(m_countries.size(), kNames.size());
    }

    struct Case {
        const char* what;
        QString typed;
        QStringList found;
    };
    void expectFound(std::initializer_list<Case> cases) const {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(search(c.typed), c.found);
        }
    }

    QStringList search(const QString& text) const {
        QStringList found;
        for (const auto& country : NameSearch::filter(m_countries, text, ListHelpers::countrySearchKey)) {
            found.append(country->country_name()->rawString());
        }
        return found;
    }

    TemporaryStore m_store;
    QList<std::shared_ptr<Countries>> m_countries;
};

TEST_F(NameSearchTest, ANameIsFoundWhicheverFormItsAccentsTake) {
    expectFound({
        {"composed, as a dead key types it",
         QStringLiteral("Z\u00fcr"),
         {QStringLiteral("Zu\u0308rich Hub"), QStringLiteral("Z\u00fcrich Bay")}},
        {"decomposed, lower case",
         QStringLiteral("zu\u0308rich"),
         {QStringLiteral("Zu\u0308rich Hub"), QStringLiteral("Z\u00fcrich Bay")}},
        {"composed, lower case, inside the name",
         QStringLiteral("\u00e5la"),
         {QStringLiteral("A\u030aland")}},
        {"decomposed, upper case", QStringLiteral("A\u030aM"), {QStringLiteral("\u00c5m\u00e5l")}},
        {"the letter without its accent finds neither form", QStringLiteral("zur"), {}},
    });
}

TEST_F(NameSearchTest, ANameIsFoundInAnyCaseInItsCompatibilityFormAndWhateverDrawsNothingInIt) {
    expectFound({
        {"a dotted capital I, in lower case", QStringLiteral("istanbul"), {QStringLiteral("\u0130stanbul")}},
        {"a dotted capital I typed", QStringLiteral("\u0130stanbul"), {QStringLiteral("\u0130stanbul")}},
        {"a dotted capital I written as I and the dot, in lower case",
         QStringLiteral("izmir"),
         {QStringLiteral("I\u0307zmir")}},
        {"a dotted capital I typed, the name written apart",
         QStringLiteral("\u0130zm"),
         {QStringLiteral("I\u0307zmir")}},
        {"an i finds every i, dotted or not",
         QStringLiteral("i"),
         {QStringLiteral("Zu\u0308rich Hub"), QStringLiteral("Z\u00fcrich Bay"),
          QStringLiteral("\u0130stanbul"), QStringLiteral("I\u0307zmir"), QStringLiteral("Finland"),
          QStringLiteral("Kyi\u200bv"), QStringLiteral("Isparta")}},
        {"fullwidth letters typed", QStringLiteral("\uff34\uff4f\uff4b"), {QStringLiteral("Tokyo")}},
        {"a name in fullwidth letters",
         QStringLiteral("osa"),
         {QStringLiteral("\uff2f\uff53\uff41\uff4b\uff41")}},
        {"a ligature typed", QStringLiteral("\ufb01n"), {QStringLiteral("Finland")}},
        {"a name with a ligature", QStringLiteral("Flor"), {QStringLiteral("\ufb02orence")}},
        {"a name with a soft hyphen", QStringLiteral("San"), {QStringLiteral("Sa\u00adn Jose")}},
        {"a soft hyphen typed", QStringLiteral("Jo\u00adse"), {QStringLiteral("Sa\u00adn Jose")}},
        {"a name with a zero-width space", QStringLiteral("kyiv"), {QStringLiteral("Kyi\u200bv")}},
        {"a sharp s as two letters", QStringLiteral("STRASS"), {QStringLiteral("Stra\u00dfburg")}},
        {"a capital sharp s typed", QStringLiteral("stra\u1e9e"), {QStringLiteral("Stra\u00dfburg")}},
        {"a dotless i is a letter of its own", QStringLiteral("\u0131sparta"), {}},
    });
}

// A channel's name keeps its search key too, though its list keeps the back end's order; a row
// without a name is never found.
TEST(NameSearchChannels, AChannelIsFoundByItsStoredKeyAndOneWithoutANameNever) {
    TemporaryStore store;
    const QStringList names{QStringLiteral("\uff2e\uff45\uff54flix"), QStringLiteral("Hulu"), QString()};
    for (int id = 0; id < names.size(); ++id) {
        auto row = store.context().insertNewObject<Proxy_Channel>();
        row->set_channel_id(qint16(id + 1));
        if (!names.at(id).isNull()) {
            row->set_channel_name(GatedText::name(names.at(id)));
        }
    }
    ASSERT_TRUE(store.context().save());
    store.reopen();
    const auto channels = store.writer().fetchObjects<Proxy_Channel>();
    ASSERT_EQ(channels.size(), 3);
    const auto found = [&](const QString& typed) {
        QList<qint16> ids;
        for (const auto& channel : NameSearch::filter(channels, typed, ListHelpers::channelSearchKey)) {
            ids.append(channel->channel_id());
        }
        return ids;
    };
    EXPECT_EQ(found(QStringLiteral("netf")), QList<qint16>{1});
    EXPECT_EQ(found(QStringLiteral("HULU")), QList<qint16>{2});
    // Text that is nothing but what draws nothing finds every name, as an empty one does.
    EXPECT_EQ(found(QStringLiteral("\u00ad")), (QList<qint16>{1, 2}));
}
