/*
 * Checks the number conversions in both directions. The narrowing ones run through a shared table
 * check that expects either a value or an Overflow error. Text is read by a lenient function that
 * takes what it can from the front and by a strict one that refuses leftovers. Numbers are written
 * in a plain form and in a form that keeps a place for the sign, with digits that depend on the
 * argument's type.
 */
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// nullopt means the conversion must fail with Overflow.
struct IntCase
{
    double in;
    std::optional<long long> out;
};

template <typename F>
void checkIntTable(const char* name, F convert, std::initializer_list<IntCase> cases)
{
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << name << "(" << c.in << ")");
        if (c.out) {
            // Widened to long long so that one table type serves results of different sizes, and a
            // byte is compared and printed as a number.
            EXPECT_EQ(static_cast<long long>(convert(c.in)), *c.out);
        } else {
            try {
                convert(c.in);
                // Reached only when convert() returned normally. It records a failure without
                // throwing, so the remaining cases still run.
                ADD_FAILURE() << "no overflow";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), 6);
                EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
            }
        }
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(VbNumber, CintRoundsHalvesToEvenAndOverflows)
{
    // Rounding comes before the range check, and a half goes to the even neighbour. So 32767.5
    // becomes 32768 and overflows, while -32768.5 becomes -32768 and still fits; -32768.51 rounds
    // to -32769 and fails.
    checkIntTable("cint", cint,
                  {{0.5, 0},
                   {1.5, 2},
                   {2.5, 2},
                   {-0.5, 0},
                   {-1.5, -2},
                   {-2.5, -2},
                   {2.4999, 2},
                   {2.5001, 3},
                   {-7.6, -8},
                   {32767.0, 32767},
                   {32767.49, 32767},
                   {32767.5, std::nullopt},
                   {-32768.0, -32768},
                   {-32768.5, -32768},
                   {-32768.51, std::nullopt},
                   {40000.0, std::nullopt},
                   {kNaN, std::nullopt},
                   {kInf, std::nullopt},
                   {-kInf, std::nullopt}});
}

TEST(VbNumber, ClngAndCbyteRanges)
{
    // The same rule at the wider limits: 2147483647.5 rounds up to 2147483648, which is one too
    // many, but -2147483648.5 rounds to the lowest value allowed.
    checkIntTable("clng", clng,
                  {{2147483647.0, 2147483647LL},
                   {2147483647.5, std::nullopt},
                   {-2147483648.0, -2147483648LL},
                   {-2147483648.5, -2147483648LL},
                   {16777215.0, 16777215},
                   {3.5, 4},
                   {4.5, 4},
                   {1e10, std::nullopt},
                   {kNaN, std::nullopt}});
    // Here 255.5 becomes 256 and fails, 254.5 goes down to the even 254, and -0.5 becomes 0 while
    // -0.51 becomes -1 and fails.
    checkIntTable("cbyte", cbyte,
                  {{0.0, 0},
                   {255.0, 255},
                   {255.5, std::nullopt},
                   {254.5, 254},
                   {-0.5, 0},
                   {-0.51, std::nullopt},
                   {-1.0, std::nullopt},
                   {kNaN, std::nullopt}});
}

TEST(VbNumber, CsngOverflowsOnlyBeyondSingleRange)
{
    EXPECT_FLOAT_EQ(csng(0.1), 0.1f);
    // This double is exactly the largest float, so the limit itself is still accepted.
    EXPECT_EQ(csng(3.4028234663852886e38), std::numeric_limits<float>::max());
    // Too small for a float gives zero and no error. As -0.0f equals 0.0f, the sign of the zero is
    // not tested.
    EXPECT_EQ(csng(-1e-50), -0.0f);
    for (double bad : {1e39, -1e39, kNaN, kInf}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(csng(bad), VbError);
    }
}

TEST(VbNumber, ValReadsTheLeadingNumber)
{
    // Blanks are skipped even inside a number, so "1 2 3" is 123 and "- 7" is -7. Reading stops at
    // the first character that does not fit, and an exponent without digits is dropped, so "1e+"
    // is 1. D works as an exponent letter like E. Up to four hex digits are taken as a signed
    // 16-bit value, which makes "&HFFFF" -1, while "&H10000" is 65536.
    struct Case
    {
        const char* in;
        double out;
    } cases[] = {
        {"", 0},          {"abc", 0},     {"12", 12},
        {"  12  ", 12},   {"1 2 3", 123}, {"12abc", 12},
        {"-7", -7},       {"+7", 7},      {"- 7", -7},
        {"12.5", 12.5},   {".5", 0.5},    {"5.", 5},
        {"1.2.3", 1.2},   {"1,5", 1},     {"1e3", 1000},
        {"1E-2", 0.01},   {"2d2", 200},   {"1e", 1},
        {"1e+", 1},       {"e5", 0},      {"--5", 0},
        {"&HFF", 255},    {"&HFFFF", -1}, {"&H10000", 65536},
        {"&O17", 15},     {"&H", 0},      {"16777215", 16777215},
        {"\t3\r\n", 3},   {"0", 0},       {"-", 0},
        {"255 red", 255}, {"1.5e1x", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.in)), c.out);
    }
    // Text that is not a number gives 0, but a number too large for a double is an error.
    EXPECT_THROW(val(u"1e400"), VbError);
}

TEST(VbNumber, ValIgnoresTheProcessLocale)
{
    const QLocale before;
    // German writes the decimal sign as a comma, so a conversion that followed the locale would
    // read "12,5" as 12.5 and write 12.5 with a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(val(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(val(u"12,5"), 12.0);
    EXPECT_EQ(plainForm(12.5), QStringLiteral("12.5"));
    // The default locale belongs to the whole process and would otherwise affect later tests.
    QLocale::setDefault(before);
}

TEST(VbNumber, StrictConversionRefusesTrailingText)
{
    EXPECT_DOUBLE_EQ(cdblStrict(u" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(cdblStrict(u"-3e2"), -300);
    EXPECT_DOUBLE_EQ(cdblStrict(u"&H1F"), 31);
    // The lenient function accepts several of these: it reads "12abc" as 12, "1 2" as 12 and empty
    // text as 0. Here only blanks around the number are allowed, and anything else is error 13.
    for (const char16_t* bad : {u"", u"  ", u"abc", u"12abc", u"1 2", u"&HZZ", u"."}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        try {
            cdblStrict(bad);
            ADD_FAILURE() << "accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
}

TEST(VbNumber, PlainAndSignPositionForms)
{
    // A double is written with up to 15 significant digits, so 0.1 + 0.2 gives "0.3". 1e15 would
    // need 16 digits and changes to the exponent form, as does 0.00001. The sign form puts a blank
    // where the minus would stand, and minus zero is written as zero.
    struct Case
    {
        double in;
        const char* plain;
        const char* sign;
    } doubles[] = {
        {0, "0", " 0"},
        {-0.0, "0", " 0"},
        {5, "5", " 5"},
        {-7, "-7", "-7"},
        {12.5, "12.5", " 12.5"},
        {0.5, "0.5", " 0.5"},
        {-0.25, "-0.25", "-0.25"},
        {0.1 + 0.2, "0.3", " 0.3"},
        {123456789012345.0, "123456789012345", " 123456789012345"},
        {1e15, "1E+15", " 1E+15"},
        {0.0001, "0.0001", " 0.0001"},
        {0.00001, "1E-05", " 1E-05"},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(plainForm(c.in), QString::fromLatin1(c.plain));
        EXPECT_EQ(signForm(c.in), QString::fromLatin1(c.sign));
    }
    EXPECT_EQ(plainForm(0), QStringLiteral("0"));
    EXPECT_EQ(plainForm(-4), QStringLiteral("-4"));
    EXPECT_EQ(signForm(5), QStringLiteral(" 5"));
    EXPECT_EQ(signForm(-5), QStringLiteral("-5"));
    EXPECT_EQ(plainForm(std::int64_t{16777215}), QStringLiteral("16777215"));
    EXPECT_EQ(signForm(std::int64_t{-2147483648LL}), QStringLiteral("-2147483648"));
    // A Single prints with 7 significant digits: 0.1f is not "0.100000001490116".
    EXPECT_EQ(plainFormSingle(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(signFormSingle(32000.0f), QStringLiteral(" 32000"));
    EXPECT_EQ(signFormSingle(-1.5f), QStringLiteral("-1.5"));
}

TEST(VbNumber, OverloadsFollowTheHolderType)
{
    const std::int16_t integer = -3;
    // Passed on as a double this value would show the extra digits of 0.1f, so the float must
    // reach its own overload.
    const float single = 0.1f;
    EXPECT_EQ(plainForm(integer), QStringLiteral("-3"));
    EXPECT_EQ(signForm(7u), QStringLiteral(" 7"));
    EXPECT_EQ(plainForm(single), QStringLiteral("0.1"));
    EXPECT_EQ(signForm(single), QStringLiteral(" 0.1"));
    EXPECT_EQ(plainForm(0.1), QStringLiteral("0.1"));
}
