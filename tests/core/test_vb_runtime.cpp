// The conversions every stored number and text goes through: a wrong Val moves sound segments,
// listened times and preview sizes; a wrong CLng moves pixels and milliseconds by one.
#include "core/VbRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VbVal, ReadsTheNumberTheTextBeginsWith)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks, tabs and line ends in front are skipped, and reading stops at the first character
    // that can't continue the number: "12.5.7" gives 12.5, and "3e2" gives 3 because exponents
    // aren't read. A sign must touch its digits, so "- 7" gives 0.
    const Case cases[] = {
        {"1200", 1200},       {"  1200", 1200},      {"\t\r\n75", 75},     {"75%", 75},
        {"1200,5000", 1200},  {"12.5", 12.5},        {"12.5.7", 12.5},     {".5", 0.5},
        {"-40", -40},         {"+7", 7},             {"- 7", 0},           {"12 34", 12},
        {"", 0},              {"   ", 0},            {"abc", 0},           {"x12", 0},
        {"007", 7},           {"3e2", 3},            {"\xd9\xa3", 0},      {"1,5", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vb::Val(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

TEST(VbCLng, RoundsHalvesToEvenAndHoldsTheRange)
{
    struct Case {
        double v;
        int32_t expected;
    };
    // A half goes to the even neighbour: 8.5 gives 8, but 9.5 gives 10. Values beyond 32 bits stop
    // at the nearest limit, and NaN gives 0.
    const Case cases[] = {
        {8.5, 8},   {9.5, 10},  {-8.5, -8}, {-9.5, -10}, {0.49, 0}, {0.51, 1}, {2.5, 2}, {-0.5, 0},
        {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vb::CLng(c.v), c.expected) << c.v;
}

TEST(VbTrim, RemovesOnlyOuterSpaces)
{
    EXPECT_EQ(Vb::Trim("  a b  "), QStringLiteral("a b"));
    EXPECT_EQ(Vb::Trim("\ta\t"), QStringLiteral("\ta\t"));
    // The length is passed because the text contains a NUL, which stays; only the blank after it
    // goes.
    EXPECT_EQ(Vb::Trim(QString::fromLatin1("a\0 ", 3)), QString::fromLatin1("a\0", 2));
    EXPECT_EQ(Vb::Trim("    "), QString());
}

TEST(VbStr, LeadsWithABlankUnlessNegative)
{
    // The blank stands where a minus sign would, so text joined from Str carries it along.
    EXPECT_EQ(Vb::Str(12), QStringLiteral(" 12"));
    EXPECT_EQ(Vb::Str(0), QStringLiteral(" 0"));
    EXPECT_EQ(Vb::Str(-3), QStringLiteral("-3"));
}
