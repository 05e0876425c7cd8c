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

TEST(ColorTest, TheScanReadsOneUnsigned64BitNumber) {
    const quint64 all = 0xffffffffffffffffULL;
    const struct {
        const char16_t* text;
        quint64 number;
    } cases[] = {
        {u"ffffffffffffffff", all},     // sixteen digits fit
        {u"10000000000000000", all},    // seventeen do not: all bits set
        {u"fffffffffffffffff", all},    // nor do these
        {u"00000000000000000001", 1},   // leading zeros carry no bits
        {u"0x10", 16},                  // the prefix is no digit
        {u"0X0000000000000000ff", 255}, // prefix, then zeros
        {u"0x", 0},                     // a prefix with nothing after it is the number 0
        {u"0xg", 0},                    // likewise before something else
        {u"0", 0},
        {u"  7f", 0x7f}, // white space of any kind first
        {u"-1", 0},      // no sign
        {u"１", 0},      // a full-width digit is no hex digit
    };
    for (const auto& c : cases) {
        const QStringView text(c.text);
        EXPECT_EQ(Color::scanHexNumber(text), c.number) << text.toString().toStdString();
    }
}

TEST(ColorTest, UsedAsAPlainColourItIsOpaqueRgb) {
    // The screens hand Color to Qt wherever a QColor goes: what Qt gets is the colour named.
    const struct {
        const char* text;
        const char* argb;
    } cases[] = {
        {"F27622", "#fff27622"},
        {"0x000000", "#ff000000"},
        {"ffffff", "#ffffffff"},
        {"", "#ff000000"},
    };
    for (const auto& c : cases) {
        const QColor plain = Color::fromHexString(QString::fromUtf8(c.text));
        EXPECT_EQ(plain.spec(), QColor::Rgb) << c.text;
        EXPECT_EQ(plain.name(QColor::HexArgb), QString::fromLatin1(c.argb)) << c.text;
        EXPECT_EQ(plain, QColor(QString::fromLatin1(c.argb))) << c.text;
    }
}

} // namespace
