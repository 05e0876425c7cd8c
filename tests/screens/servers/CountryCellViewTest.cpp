// The country and city row: what each binding shows, the star report, and the hover hint.
#include "screens/servers/CountryCellView.h"

#include "GatedText.h"
#include "StoreTestSupport.h"
#include "screens/servers/CellDelegate.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "ui/ImageAsset.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Keeps the arguments of each star report in the order they arrive, so a test can check how many
// reports came as well as what they carried.
struct StarLog : CellDelegate {
    QList<std::tuple<int, QString, bool>> presses;
    void favouriteToggled(int index, const QString& identifier, bool isFavorite) override {
        presses.append({index, identifier, isFavorite});
    }
};

// Rows are made in the context of a store that belongs to the fixture. GoogleTest builds a new
// fixture for each test, so no rows carry over, and a test's local row pointers are released
// before the store goes.
class CountryCellViewTest : public testing::Test {
protected:
    std::shared_ptr<Countries> country(qint16 id, const QString& name, const QString& iso, bool isVirtual) {
        auto row = m_store.context().insertNewObject<Countries>();
        row->set_country_id(id);
        row->set_country_name(GatedText::name(name));
        row->set_country_iso_code(GatedText::identifier(iso));
        row->set_is_virtual(isVirtual);
        return row;
    }
    // A null `of` leaves both the country id and the relation unset, which is how a test gets a
    // city without a country. Otherwise the two are set together, so they agree.
    std::shared_ptr<Cities> city(qint16 id, const QString& name, const std::shared_ptr<Countries>& of) {
        auto row = m_store.context().insertNewObject<Cities>();
        row->set_city_id(id);
        row->set_city_name(GatedText::name(name));
        if (of) {
            row->set_country_id(of->country_id());
            row->set_country(of);
        }
        return row;
    }

    StoreTestSupport::TemporaryStore m_store;
};

TEST_F(CountryCellViewTest, BindingsShowTheEntryAndNothingOfThePreviousOne) {
    // One cell takes every binding in turn, so anything a binding fails to reset shows up in the
    // checks of the next one.
    CountryCellView cell;
    const auto germany = country(1, "Germany", "DE", false);
    const auto niger = country(4, "Niger", "NE", true);

    cell.configure(niger.get(), 3, true, false);
    EXPECT_EQ(cell.index(), 3);
    EXPECT_EQ(cell.title(), "Niger");
    EXPECT_EQ(cell.imageName(), "ne");
    EXPECT_TRUE(cell.imageIsFlag());
    EXPECT_FALSE(cell.isVirtualMarkerHidden());
    EXPECT_EQ(cell.starImageName(), "filledStarOrange");
    EXPECT_FALSE(cell.isStarHidden());

    // Niger left the virtual marker showing and the star filled; this binding has to undo both.
    cell.configure(germany.get(), 0, false, false);
    EXPECT_TRUE(cell.isVirtualMarkerHidden());
    EXPECT_EQ(cell.starImageName(), "emptyStarOrange");

    // With no country, the last argument selects the automatic row, which has a globe instead of a
    // flag and no star.
    cell.configure(nullptr, -1, false, true);
    EXPECT_EQ(cell.title(), "Automatic");
    EXPECT_EQ(cell.imageName(), "ic_globe");
    EXPECT_FALSE(cell.imageIsFlag());
    EXPECT_TRUE(cell.isStarHidden());
    EXPECT_TRUE(cell.isVirtualMarkerHidden());

    // A city takes its flag from its country: "DE" on the Germany row becomes the image name "de".
    const auto frankfurt = city(11, "Frankfurt", germany);
    cell.configure(*frankfurt, 5, false);
    EXPECT_EQ(cell.title(), "Frankfurt - Germany");
    EXPECT_EQ(cell.titleDetail(), "- Germany");
    EXPECT_EQ(cell.imageName(), "de");

    // Missing values leave their part empty.
    const auto lost = city(12, "Nowhere", nullptr);
    cell.configure(*lost, 6, false);
    EXPECT_EQ(cell.title(), "Nowhere - ");
    EXPECT_TRUE(cell.imageName().isEmpty());
    const auto unnamed = country(9, QString(), QString(), false);
    // The helper always stores something made from its strings, so the values are cleared here to
    // bind a row that has none.
    unnamed->set_country_name(std::nullopt);
    unnamed->set_country_iso_code(std::nullopt);
    cell.configure(unnamed.get(), 7, false, false);
    EXPECT_TRUE(cell.title().isEmpty());
    EXPECT_TRUE(cell.imageName().isEmpty());
}

TEST_F(CountryCellViewTest, StarReportsToTheDelegateOnlyWithAnIndex) {
    CountryCellView cell;
    StarLog log;
    cell.starAction(); // no delegate, no index
    cell.delegate = &log;
    // The log is attached by now, so a report from this press would make the count below 2 instead
    // of 1.
    cell.starAction(); // no index yet
    const auto germany = country(1, "Germany", "DE", false);
    cell.configure(germany.get(), 2, true, false);
    cell.starAction();
    ASSERT_EQ(log.presses.size(), 1);
    EXPECT_EQ(std::get<0>(log.presses[0]), 2);
    EXPECT_EQ(std::get<1>(log.presses[0]), "countryCellIdentifier");
    EXPECT_FALSE(std::get<2>(log.presses[0])) << "isFavorite is not changed by a binding";
}

TEST_F(CountryCellViewTest, DrawsTheFlagAndTheConnectHintOnlyWhileHovered) {
    EXPECT_TRUE(ImageAsset::flagPath("de").has_value());
    EXPECT_FALSE(ImageAsset::flagPath("../icons/ic_globe").has_value());
    CountryCellView cell;
    const auto germany = country(1, "Germany", "DE", false);
    cell.configure(germany.get(), 0, false, false);
    // The canvas starts out white, so any other colour in the result was painted by the cell.
    auto draw = [&cell](bool hovered) {
        QImage image(400, CountryCellView::rowHeight, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        cell.setHovered(hovered);
        cell.paint(&painter, image.rect(), QPalette());
        return image;
    };
    const QImage plain = draw(false);
    // Drawn last because the cell stays hovered afterwards, and the final check reads that state.
    const QImage hovered = draw(true);
    EXPECT_TRUE(hovered.pixelColor(0, 0).isValid());
    EXPECT_NE(plain, hovered) << "the connect hint is drawn";
    EXPECT_NE(plain.pixelColor(16 + 14, 20), QColor(Qt::white)) << "the flag is drawn";
    EXPECT_TRUE(cell.isConnectHintShown());
}

} // namespace
