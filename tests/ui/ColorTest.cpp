// The hex-text colour factory: what it reads and what it ignores.
#include "ui/Color.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* text;
    int red, green, blue;
};

class ColorFromHexTest : public testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHexTest, ReadsTheLowTwentyFourBitsOfTheLeadingHexNumber) {
    const HexCase& c = GetParam();
    const Color color = Color::fromHexString(QString::fromUtf8(c.text));
    EXPECT_EQ(color.red(), c.red) << c.text;
    EXPECT_EQ(color.green(), c.green) << c.text;
    EXPECT_EQ(color.blue(), c.blue) << c.text;
    EXPECT_EQ(color.alphaF(), 1.0) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ColorFromHexTest,
                         testing::Values(HexCase{"F27622", 242, 118, 34}, HexCase{"0xF27622", 242, 118, 34},
                                         HexCase{"0XF27622", 242, 118, 34}, HexCase{"0xF17525", 241, 117, 37},
                                         HexCase{"8e8e8e", 142, 142, 142},
                                         HexCase{"  \n\t8E8E8E", 142, 142, 142},
                                         // no digit read: black
                                         HexCase{"#F27622", 0, 0, 0}, HexCase{"", 0, 0, 0},
                                         HexCase{"xyz", 0, 0, 0}, HexCase{"0x", 0, 0, 0},
                                         HexCase{"0xg1", 0, 0, 0},
                                         // digits stop at the first other character
                                         HexCase{"ff00ffzz11", 255, 0, 255}, HexCase{"12 34", 0, 0, 0x12},
                                         // only the last six digits count; no shorthand expansion
                                         HexCase{"AAF27622", 242, 118, 34}, HexCase{"fff", 0, 15, 255},
                                         // more than 64 bits: all bits set
                                         HexCase{"123456789abcdef0123", 255, 255, 255}));

TEST(ColorTest, ScanOverflowSetsAllBitsAndSixteenDigitsFit) {
    EXPECT_EQ(Color::scanHexNumber(u"ffffffffffffffff"), 0xffffffffffffffffULL);
    EXPECT_EQ(Color::scanHexNumber(u"10000000000000000"), 0xffffffffffffffffULL);
    EXPECT_EQ(Color::scanHexNumber(u"0x10"), 16u);
}

TEST(ColorTest, AColorIsAnyColour) {
    const Color made(10, 20, 30);
    const QColor plain = made;
    EXPECT_EQ(plain, QColor(10, 20, 30));
}

} // namespace
