// The traffic counter's arithmetic and the byte texts of the connected screen.
#include "vpn/ByteCountFormat.h"
#include "vpn/TrafficCounter.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr quint64 kMax = std::numeric_limits<quint64>::max();

struct Sample {
    std::optional<quint64> received;
    std::optional<quint64> sent;
    DataTransmission published; // what the sample publishes: {in, out}
};

struct CounterCase {
    const char* name;
    std::vector<Sample> samples;
};

TEST(TrafficCounter, PublishesGrowthSinceThePreviousSample) {
    const std::vector<CounterCase> cases = {
        {"first sample only primes", {{100, 50, {0, 0}}, {300, 80, {200, 30}}, {300, 95, {200, 45}}}},
        {"absent counts are 0", {{std::nullopt, std::nullopt, {0, 0}}, {10, std::nullopt, {0, 0}}}},
        {"nothing sent yet keeps priming",
         {{100, std::nullopt, {0, 0}}, {200, 10, {0, 0}}, {400, 30, {200, 20}}}},
        {"a direction going backwards adds 0, the other still counts",
         {{1000, 1000, {0, 0}}, {500, 1500, {0, 500}}, {700, 1600, {200, 600}}}},
        // After a reconnect the tunnel counts from 0 again: the totals are kept, hidden while the
        // counter primes, and shown again from the next full sample.
        {"totals survive a counter restart",
         {{100, 50, {0, 0}}, {300, 80, {200, 30}}, {0, 0, {200, 30}}, {50, 5, {0, 0}}, {150, 25, {300, 50}}}},
        {"totals stop at the largest count",
         {{1, 1, {0, 0}},
          {kMax, kMax, {kMax - 1, kMax - 1}},
          {1, 1, {kMax - 1, kMax - 1}},
          {kMax, kMax, {kMax, kMax}}}},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficCounter counter;
        for (size_t i = 0; i < c.samples.size(); ++i) {
            const Sample& s = c.samples[i];
            const DataTransmission got = counter.addSample(s.received, s.sent);
            EXPECT_EQ(got.bitsIn, s.published.bitsIn) << "sample " << i;
            EXPECT_EQ(got.bitsOut, s.published.bitsOut) << "sample " << i;
        }
    }
}

TEST(ByteCountFormat, ScalesEachCountToItsOwnUnit) {
    struct Case {
        quint64 count;
        int unit;
        double value;
    };
    const std::vector<Case> cases = {
        {0, 0, 0.0},
        {1023, 0, 1023.0},
        {1024, 1, 1.0},
        {1048575, 1, 1048575.0 / 1024},
        {1048576, 2, 1.0},
        {1073741823, 2, 1073741823.0 / 1048576},
        {1073741824, 3, 1.0},
        {1099511627775, 3, 1099511627775.0 / 1073741824},
        {1099511627776, 4, 1.0},
        {kMax, 4, 16777216.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const auto [first, second] = scaleByteCount(c.count, 1536);
        EXPECT_EQ(first.unitIndex, c.unit);
        EXPECT_DOUBLE_EQ(first.value, c.value);
        EXPECT_EQ(second, (ScaledByteCount{1, 1.5})) << "second count follows its own unit";
    }
}

class ByteTextTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ByteTextTest, FormatsWithTwoFractionDigitsRoundedHalfToEven) {
    struct Case {
        quint64 count;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024 KB"}, // rounding happens after the unit is chosen
        {1048576, "1 MB"},
        {1099511627776, "1 TB"},
        {1649267441664, "1.5 TB"},
        // Exact ties at the third fraction digit go to the even neighbour.
        {1152, "1.12 KB"}, // 1.125
        {1408, "1.38 KB"}, // 1.375
        {1664, "1.62 KB"}, // 1.625
        {1920, "1.88 KB"}, // 1.875
        {1163, "1.14 KB"}, // 1.1357421875, above the tie
        {1029, "1 KB"},    // 1.0048828125, below the tie: the zero fraction is not shown
        {1034, "1.01 KB"}, // 1.009765625
        {10239, "10 KB"},  // 9.9990234375 carries into the integer part
        {kMax, "16777216 TB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Same count both ways round, so each text is checked in both places.
        const auto [sent, received] = formatTransferredBytes(c.count, c.count);
        EXPECT_EQ(sent.toStdString(), c.text);
        EXPECT_EQ(received.toStdString(), c.text);
    }
}

TEST_F(ByteTextTest, SentTextComesFirst) {
    // formatTransferredBytes(bitsIn, bitsOut) answers (text of bitsOut, text of bitsIn).
    const auto [first, second] = formatTransferredBytes(1536, 1048576);
    EXPECT_EQ(first, QStringLiteral("1 MB"));
    EXPECT_EQ(second, QStringLiteral("1.5 KB"));
}

TEST_F(ByteTextTest, UsesTheLocaleDecimalSeparatorWithoutGrouping) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto [sent, received] = formatTransferredBytes(1536, 1023);
    EXPECT_EQ(sent, QStringLiteral("1023 B")); // no "1.023"
    EXPECT_EQ(received, QStringLiteral("1,5 KB"));
}

} // namespace
