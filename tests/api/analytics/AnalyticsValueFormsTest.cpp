// The value forms of the analytics properties.
#include "api/analytics/AnalyticsValueForms.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

using namespace AnalyticsValueForms;

namespace {

// Rounding to two places must look at the exact value of the double. Scaling first goes wrong:
// 2.675 is stored slightly below the half, but 2.675 * 100 gives exactly 267.5, which would round
// up to 2.68 instead of 2.67.
TEST(AnalyticsValueFormsTest, DurationNumbersRoundTheDecimalValueOfTheBinaryNumber) {
    const struct {
        double seconds;
        double expected;
    } cases[] = {
        {1.234, 1.23},   {1.235, 1.24}, // 1.235 is stored a little above the half
        {1.005, 1.0},                   // 1.005 is stored a little below it
        {2.675, 2.67},   {0.125, 0.13}, // an exact half goes away from zero
        {-0.125, -0.13}, {-1.005, -1.0}, {125.678, 125.68}, {99.995, 100.0},
        {0.004, 0.0},    {-0.004, 0.0},  {42.0, 42.0},      {1e12 + 0.5, 1e12 + 0.5},
    };
    for (const auto& c : cases) {
        const QVariant number = durationNumber(c.seconds);
        EXPECT_EQ(number.typeId(), QMetaType::Double) << c.seconds;
        // Compared exactly, without a tolerance: the result must be the very double that the
        // two-place literal denotes.
        EXPECT_EQ(number.toDouble(), c.expected) << c.seconds;
    }
    // -0.0 equals 0.0 in the comparison above, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(durationNumber(-0.004).toDouble()));
    // Not a number: the integer 0.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // The type is checked too, because the integer form is what sets this case apart from a
        // real duration of 0.0.
        EXPECT_EQ(durationNumber(bad).typeId(), QMetaType::LongLong);
        EXPECT_EQ(durationNumber(bad).toLongLong(), 0);
    }
}

// The text has at least one decimal and never an exponent, even for 1e-7 and 1e16, where common
// number formatting would switch to one.
TEST(AnalyticsValueFormsTest, DurationTextsAreTheShortestTextsWithAPoint) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {42.0, "42.0"},
        {12.34, "12.34"},
        {125.68, "125.68"},
        {0.1, "0.1"},
        {0.0, "0.0"},
        {1e-7, "0.0000001"},
        {1e16, "10000000000000000.0"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
    // A rounded number passes straight into the text form: 125.678 becomes 125.68. The integer 0
    // that stands for NaN gives "0", without the ".0" of a real zero.
    EXPECT_EQ(durationText(durationNumber(125.678)), "125.68");
    EXPECT_EQ(durationText(durationNumber(std::numeric_limits<double>::quiet_NaN())), "0");
}

TEST(AnalyticsValueFormsTest, BooleanTextsAndTheUtcDay) {
    EXPECT_EQ(booleanText(true), "true");
    EXPECT_EQ(booleanText(false), "false");

    // 2024-03-05 00:00 UTC is 1709596800 s after 1970.
    const QDateTime early(QDate(2024, 3, 5), QTime(0, 30), QTimeZone::utc());
    // Both times fall on one UTC day and must give the same start: 19787 days of 86400 s make
    // 1709596800.
    const QDateTime late(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(utcDayStartText(early), "1709596800.000000");
    EXPECT_EQ(utcDayStartText(late), "1709596800.000000");
    // 08:00 on the 6th at UTC+10 is still the 5th in UTC.
    const QDateTime eastern(QDate(2024, 3, 6), QTime(8, 0), QTimeZone(10 * 3600));
    // The time is converted to UTC before it is cut to the day. Cutting at local midnight would
    // give 1709647200, ten hours before the UTC midnight that follows.
    EXPECT_EQ(utcDayStartText(eastern), "1709596800.000000");
}

} // namespace
