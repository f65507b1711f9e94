#include "core/myutils_convert.h"
#include "core/shortdecimal.h"

#include <QTemporaryDir>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

using namespace std::chrono;

namespace {

// Restores TextKeyLength when a test that changes it ends, also on failure.
struct KeyLengthGuard {
    int saved = TextKeyLength;
    ~KeyLengthGuard() { TextKeyLength = saved; }
};

} // namespace

TEST(NumberParsing, FloatTextsAndDefaults)
{
    const float def = 7.0f;
    struct Case {
        const char *text;
        float expected;
    } cases[] = {
        {"", def},    {"1e3", 1000.0f}, {"+2", 2.0f},    {"-2.5", -2.5f},       {".5", 0.5f},
        {"5.", 5.0f}, {" 12 ", 12.0f},  {"\t3\t", 3.0f}, {"1E-2", 0.01f},       {"1,5", def},
        {"inf", def}, {"nan", def},     {"-inf", def},   {"0x10", def},         {"1e", def},
        {"+-1", def}, {"--1", def},     {"1 2", def},    {"12m", def},          {"-", def},
        {".", def},   {"1e39", def},    {"1e-50", 0.0f}, {"-99999", -99999.0f},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToFloatDefault(c.text, def), c.expected) << '"' << c.text << '"';

    // Rounded once to the nearest float, not through a double first.
    EXPECT_EQ(StrToFloatDefault("0.1", 0), 0.1f);
    EXPECT_EQ(StrToDoubleDefault("0.1", 0), 0.1);
    EXPECT_EQ(StrToDoubleDefault("6543210.123", 0), 6543210.123);
    EXPECT_EQ(StrToDoubleDefault("1e308", 0), 1e308);
    EXPECT_EQ(StrToDoubleDefault("1e309", -1), -1);
    EXPECT_EQ(StrToDoubleDefault("abc", -1), -1);
    EXPECT_EQ(TextToFloatOrZero("abc"), 0.0f);
    EXPECT_EQ(TextToFloatOrZero("4.25"), 4.25f);
}

// The quick reader of plain decimals takes only what the general reader reads, and to the same float,
// bit for bit; everything else it leaves to the general reader.
TEST(NumberParsing, PlainDecimalsReadAsTheGeneralReaderReadsThem)
{
    struct Case {
        const char *text;
        bool plain;
        int decimals, digits;
    } cases[] = {
        {"12", true, -1, 2},
        {"-0", true, -1, 1},
        {"-0.0", true, 1, 2},
        {".5", true, 1, 1},
        {"5.", true, 0, 1},
        {"-.5", true, 1, 1},
        {"500012.50", true, 2, 8},
        {"0000000012", true, -1, 10},
        {"16777217", true, -1, 8},
        {"16777216.5", true, 1, 9},
        // Exactly halfway between two floats, past a float's exact mantissas: rounded to the even one.
        {"16777219", true, -1, 8},
        {"8388608.5", true, 1, 8},
        {"-33554434", true, -1, 8},
        {"7000012.34", true, 2, 9},
        {"1234567.000000000001", true, 12, 19},
        // Up to eight digits either side of the point, as coordinates are written.
        {"12345678.12345678", true, 8, 16},
        {"-00000000.00000001", true, 8, 16},
        {"123456789.12345678", true, 8, 17},
        {"12345678.123456789", true, 9, 17},
        {"-7000012.5", true, 1, 8},
        {"0.1234567890123456789", true, 19, 20},
        {"1234567890123456789012", true, -1, 22},
        {"-99999", true, -1, 5},
        {" 12 ", false, 0, 0},
        {"+3", false, 0, 0},
        {"1e3", false, 0, 0},
        {"1E-3", false, 0, 0},
        {"1,5", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"0x10", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"-.", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"12345678.1234.678", false, 0, 0},
        {"12345678.-1234567", false, 0, 0},
        {"-12345678.1234567-", false, 0, 0},
        {"1234567-.12345678", false, 0, 0},
        {"12345678.1234567e", false, 0, 0},
        {"--1", false, 0, 0},
        {"\t7", false, 0, 0},
        {"1e39", false, 0, 0},
        {"1000000000000000000000000000000000000000000", false, 0, 0},
        {"0.00000000000000000000000000000000000000000000001", false, 0, 0},
    };
    for (const Case &c : cases) {
        float value = 0, general = 0;
        int decimals = 0, digits = 0;
        const bool plain = TryParsePlainDecimal(c.text, value, decimals, digits);
        EXPECT_EQ(plain, c.plain) << '"' << c.text << '"';
        if (!plain || !c.plain)
            continue;
        EXPECT_EQ(decimals, c.decimals) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
        ASSERT_TRUE(TryParseFloat(c.text, general)) << c.text;
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(general)) << c.text;
    }

    // Many decimals of every length, about the largest mantissa a float holds exactly and beyond.
    std::mt19937_64 random(20261213);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const int length = 1 + static_cast<int>(random() % 24);
        std::string text = random() % 3 == 0 ? "-" : "";
        uint64_t mantissa = i % 4 == 0 ? (uint64_t(1) << 24) - 2 + random() % 5 : random();
        text += std::to_string(mantissa).substr(0, static_cast<size_t>(length));
        const int decimals = static_cast<int>(random() % 14) - 1;
        if (decimals >= 0)
            text.insert(text.size() -
                            std::min<size_t>(text.size() - (text[0] == '-'), static_cast<size_t>(decimals)),
                        ".");
        float value = 0, general = 0;
        int places = 0, digits = 0;
        const bool plain = TryParsePlainDecimal(text, value, places, digits);
        const bool number = TryParseFloat(text, general);
        if (plain) {
            ASSERT_TRUE(number) << text;
            ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(general)) << text;
            ++compared;
        }
    }
    EXPECT_GT(compared, 190000);
}

namespace {

// What from_chars reads from a text it takes whole, bit for bit; false for a text it does not take
// whole or whose value is out of the type's range (the readers' own rules decide those).
template <typename T> bool FromCharsBits(const std::string &text, uint64_t &bits)
{
    T parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if constexpr (sizeof(T) == 4)
        bits = std::bit_cast<uint32_t>(parsed);
    else
        bits = std::bit_cast<uint64_t>(parsed);
    return true;
}

// The float and the double the readers give for a text equal from_chars' bit for bit.
void ExpectReadAsFromChars(const std::string &text)
{
    uint64_t want = 0;
    float f = 0;
    if (FromCharsBits<float>(text, want)) {
        ASSERT_TRUE(TryParseFloat(text, f)) << text;
        ASSERT_EQ(std::bit_cast<uint32_t>(f), want) << text;
    }
    double d = 0;
    if (FromCharsBits<double>(text, want)) {
        ASSERT_TRUE(TryParseDouble(text, d)) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(d), want) << text;
    }
}

struct InlineCase {
    const char *text;
    bool inline_; // the inline reader takes it
};

// The inline reader takes the texts the table says, each with TryParseFloat's value bit for bit.
template <class Inline> void ExpectInlineCases(Inline read, std::initializer_list<InlineCase> cases)
{
    for (const InlineCase &c : cases) {
        float value = 0, general = 0;
        EXPECT_EQ(read(c.text, value), c.inline_) << '"' << c.text << '"';
        if (c.inline_) {
            ASSERT_TRUE(TryParseFloat(c.text, general)) << c.text;
            EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(general)) << c.text;
        }
    }
}

// Random short mantissas of every length up to nine characters, about the largest a float holds
// exactly, with the point anywhere, each completed by more(text, random): every text the inline reader
// takes gives TryParseFloat's value bit for bit. taken counts them.
template <class Inline, class More> void ExpectRandomInline(Inline read, uint64_t seed, More more, int &taken)
{
    std::mt19937_64 random(seed);
    taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const uint64_t mantissa = i % 4 == 0 ? (uint64_t(1) << 24) - 3 + random() % 7 : random();
        text += std::to_string(mantissa).substr(0, 1 + random() % 9);
        if (const size_t at = random() % (text.size() + 2); at <= text.size())
            text.insert(at, ".");
        more(text, random);
        float value = 0, general = 0;
        if (!read(text, value))
            continue;
        ASSERT_TRUE(TryParseFloat(text, general)) << text;
        ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(general)) << text;
        ++taken;
    }
}

} // namespace

// Short cells of every shape, made of digits, points, signs and the characters beside the digits'
// codes: a text is a plain decimal exactly when it is an optional '-', digits and at most one '.' with
// a digit somewhere, and then reads with its digit counts and from_chars' value.
TEST(NumberParsing, ShortNumbersReadInlineAsTheGeneralReaderReadsThem)
{
    // Texts the inline reader takes give TryParseFloat's value bit for bit; it leaves the rest, the
    // long and the odd, to TryParseFloat.
    ExpectInlineCases(TryParseShortFloat, {
                                              {"326.65", true},      {"-163.464", true},   {"0", true},
                                              {"-0", true},          {"0.000001", true},   {"-.5", true},
                                              {"5.", true},          {"12345678", true},   {"16777216", true},
                                              {"16777217", false},   {"99999999", false},  {"999999.9", true},
                                              {"1.3561e+06", false}, {"123456789", false}, {"", false},
                                              {"-", false},          {".", false},         {"1.2.3", false},
                                              {" 1", false},         {"1 ", false},        {"+1", false},
                                              {"1,5", false},        {"nan", false},       {"--1", false},
                                          });

    int taken = 0;
    ExpectRandomInline(
        TryParseShortFloat, 20261215, [](std::string &, std::mt19937_64 &) {}, taken);
    EXPECT_GT(taken, 100000);
}

// Short numbers with an exponent, as decays are written: the inline reader gives TryParseFloat's value
// bit for bit and leaves every other text to it.
TEST(NumberParsing, ShortNumbersWithExponentsReadInlineAsTheGeneralReaderReadsThem)
{
    ExpectInlineCases(
        TryParseShortExponentFloat,
        {
            {"1.3561e+06", true},   {"8.293e+05", true},  {"-2.5E-3", true},     {"1e5", true},
            {"1.e5", true},         {".5e1", true},       {"-0e0", true},        {"12345678e-10", true},
            {"1e+0010", true},      {"16777216e1", true}, {"1e-10", true},       {"96435", false},
            {"1e11", false},        {"1e-11", false},     {"16777217e1", false}, {"1e+12345", false},
            {"123456789e1", false}, {"e5", false},        {"-e5", false},        {".e5", false},
            {"1e", false},          {"1e+", false},       {"1e++5", false},      {"1e5 ", false},
            {" 1e5", false},        {"+1e5", false},      {"1e1e5", false},      {"1x5", false},
            {"1-5", false},         {"1.2.3e4", false},   {"nan", false},        {"", false},
        });

    // Exponents of every form, and now and then a character out of place.
    const std::string odd = "eE+-.x 0";
    int taken = 0;
    ExpectRandomInline(
        TryParseShortExponentFloat, 20261216,
        [&odd](std::string &text, std::mt19937_64 &random) {
            text += random() % 2 == 0 ? 'e' : 'E';
            if (const uint64_t sign = random() % 3; sign != 2)
                text += sign == 0 ? '+' : '-';
            text += std::to_string(random() % 100000).substr(0, 1 + random() % 5);
            if (random() % 8 == 0)
                text[random() % text.size()] = odd[random() % odd.size()];
        },
        taken);
    EXPECT_GT(taken, 20000);
}

TEST(NumberParsing, ShortCellsOfAnyCharactersReadAsPlainDecimalsOrNot)
{
    const std::string alphabet = "0123456789.-+eE/: 9.0e";
    std::mt19937_64 random(20261215);
    int plainSeen = 0;
    for (int i = 0; i < 400000; ++i) {
        std::string text;
        const size_t length = random() % 13;
        const bool digitsOnly = i % 2 == 0; // mostly numbers, as files hold
        for (size_t k = 0; k < length; ++k)
            text += digitsOnly && random() % 8 != 0 ? char('0' + random() % 10)
                                                    : alphabet[random() % alphabet.size()];
        // The model: '-'? digits ('.' digits)?, at least one digit.
        size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
        int digits = 0, decimals = -1, points = 0;
        bool plain = at < text.size();
        for (size_t k = at; k < text.size(); ++k) {
            if (text[k] == '.') {
                plain = plain && ++points == 1;
                decimals = 0;
            } else if (text[k] >= '0' && text[k] <= '9') {
                ++digits;
                decimals += decimals >= 0;
            } else {
                plain = false;
            }
        }
        plain = plain && digits > 0;

        float value = 0;
        int readDecimals = 0, readDigits = 0;
        ASSERT_EQ(TryParsePlainDecimal(text, value, readDecimals, readDigits), plain) << '"' << text << '"';
        if (plain) {
            ++plainSeen;
            ASSERT_EQ(readDecimals, decimals) << text;
            ASSERT_EQ(readDigits, digits) << text;
            uint32_t want = 0;
            float parsed = 0;
            ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), parsed).ec, std::errc())
                << text;
            want = std::bit_cast<uint32_t>(parsed);
            ASSERT_EQ(std::bit_cast<uint32_t>(value), want) << text;
        }
        ExpectReadAsFromChars(text);

        // Any number, exponents too: taken when from_chars takes the text whole once the blanks
        // around it and a '+' in front are left out (values out of range follow their own rules).
        std::string_view body = text;
        while (!body.empty() && body.front() == ' ')
            body.remove_prefix(1);
        while (!body.empty() && body.back() == ' ')
            body.remove_suffix(1);
        if (body.size() > 1 && body[0] == '+' && body[1] != '-')
            body.remove_prefix(1);
        float parsed = 0;
        const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), parsed);
        if (error != std::errc::result_out_of_range) {
            const bool whole = error == std::errc() && end == body.data() + body.size();
            ASSERT_EQ(TryParseFloat(text, value), whole) << '"' << text << '"';
        }
    }
    EXPECT_GT(plainSeen, 100000);
}

// Numbers as files write them, with and without exponents, read to the value from_chars gives, bit for
// bit: the quick path for the common shapes must never round differently from the general reader.
TEST(NumberParsing, NumbersReadBitForBitAsFromChars)
{
    const char *odd[] = {
        "1e-3",
        "-99999",
        "-99999.99",
        "1.",
        ".5",
        "-.5",
        "-0",
        "-0.0e0",
        "0e0",
        "1E+05",
        "1e0005",
        "1.3561e+06",
        "854.94",
        "7000000.2",
        "326.65",
        "16777217",
        "16777219",
        "8388608.5",
        "33554435e1",
        "3.4028235e38",
        "3.4028236e38",
        "1.17549435e-38",
        "1e-45",
        "1.4e-45",
        "123456789e-30",
        "0.1",
        "1e22",
        "1e23",
        "9007199254740993",
        "9007199254740993e-5",
        "1234567890123456789",
        "12345678901234567890",
        "2.2250738585072014e-308",
        "4.9406564584124654e-324",
        "1.7976931348623157e308",
        "0.000000000000000000001",
        "5e-1",
        "25e-1",
        "1.00000005960464477539",
        "1.0000000596046448",
        // Within half a double's step of the midpoint between two floats, but not on it: rounded to a
        // double first, they would tie and go to the even float, the wrong one.
        "8.264211714267731e-01",
        "6.929692998528481e-02",
        "2.810417056083679e+00",
        "8.133972585201263e-01",
        "1.656152680516243e-01",
        "4.566177958622575e-03",
    };
    for (const char *text : odd)
        ExpectReadAsFromChars(text);

    // Random digits with a point anywhere and exponents of every size, about the ends of the floats'
    // exact mantissas and powers of ten.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 300000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int length = 1 + static_cast<int>(random() % 21);
        const uint64_t mantissa =
            i % 5 == 0 ? (uint64_t(1) << (24 + random() % 30)) - 3 + random() % 7 : random();
        std::string digits = std::to_string(mantissa);
        while (digits.size() < static_cast<size_t>(length))
            digits += std::to_string(random());
        digits.resize(static_cast<size_t>(length));
        const size_t point = random() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        text += digits;
        if (random() % 2 == 0) {
            text += random() % 2 ? 'e' : 'E';
            const int sign = static_cast<int>(random() % 3);
            text += sign == 0 ? "" : sign == 1 ? "+" : "-";
            text += std::to_string(random() % 50);
        }
        ExpectReadAsFromChars(text);
    }
}

TEST(NumberParsing, WholeNumbers)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+7", 7},
        {" 42 ", 42},
        {"$1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", -5},
        {"$100000000", -5},
        {"12.0", -5},
        {"", -5},
        {"$", -5},
        {"0x10", -5},
        {"1e3", -5},
        {"--1", -5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToIntDefault(c.text, -5), c.expected) << '"' << c.text << '"';
}

TEST(NumberParsing, IntegerAndFloatTextTests)
{
    struct Case {
        const char *text;
        bool isInteger;
        bool isFloat;
    } cases[] = {
        {"-99999", false, false}, // the null mark is neither
        {"12.0", false, true},    {"12", true, true}, {"$1F", true, false},
        {"abc", false, false},    {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsIntegerText(c.text), c.isInteger) << c.text;
        EXPECT_EQ(IsFloatText(c.text), c.isFloat) << c.text;
    }
}

TEST(NumberParsing, KeyValuesOfTexts)
{
    EXPECT_EQ(TextToFloatOrKey("abc", 0, true), 294.0f);
    EXPECT_EQ(TextToFloatOrKey("abc", 0, false), 0.0f);
    EXPECT_EQ(TextToFloatOrKey("abc", 3.5f, false), 3.5f);
    EXPECT_EQ(TextToFloatOrKey("", 3.5f, true), 0.0f); // the key of nothing, not the default
    EXPECT_EQ(TextToFloatOrKey("12.5", 0, true), 12.5f);
    // Only the last five characters count: "station" sums "ation".
    EXPECT_EQ(TextToFloatOrKey("station", 0, true), TextToFloatOrKey("ation", 0, true));
    EXPECT_EQ(TextToFloatOrKey("station", 0, true), float('a' + 't' + 'i' + 'o' + 'n'));
    // Bytes above 127 count negative.
    EXPECT_EQ(TextToFloatOrKey("\xE9", 0, true), -23.0f);
}

TEST(NumberParsing, KeyLengthIsOneValueForTheProgram)
{
    KeyLengthGuard guard;
    TextKeyLength = 8;
    EXPECT_EQ(TextToFloatOrKey("xstation", 0, true), TextToFloatOrKey("ation", 0, true) + 's' + 't' + 'x');
    TextKeyLength = 0;
    EXPECT_EQ(TextToFloatOrKey("abc", 1, true), 0.0f);
}

TEST(NumberWriting, FixedWidth)
{
    struct Case {
        double value;
        int width;
        int decimals;
        const char *expected;
    } cases[] = {
        {3.14159, 0, 2, "3.14"},
        {3.14159, 8, 3, "   3.142"},
        {-3.14159, 8, 3, "  -3.142"},
        {3.14159, 2, 3, "3.142"}, // never cut to the width
        {3.14159, -8, 1, "3.1     "},
        {2.5, 0, 0, "2"}, // the nearest even, as printf does
        {-99999.0, 9, 2, "-99999.00"},
        {6543210.123, 0, 3, "6543210.123"}, // a coordinate keeps its digits
        {double(0.1f), 0, 10, "0.1000000015"},
        {1.0, 0, -2, "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrWidth(c.value, c.width, c.decimals), c.expected) << c.value;
}

// The fast fixed form writes exactly what the standard conversion writes: ties, carries into a new
// digit, negative zero, values past its fast range and random floats and doubles.
TEST(NumberWriting, FixedCharsAreTheStandardConversionsBytes)
{
    const auto standard = [](double v, int precision) {
        char buf[400];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
        return std::string(buf, end);
    };
    const auto fast = [](double v, int precision) {
        char buf[400];
        return std::string(buf, ToFixedChars(buf, buf + sizeof buf, v, precision));
    };
    const double edges[] = {0.0,      -0.0,  0.5,       1.5,    2.5,       -2.5,         0.125,
                            0.375,    9.995, 9.9999999, -0.001, 99999.995, 2147483647.5, 3e9,
                            -99999.0, 1e300, 1e-300,    326.65, 0.05,      1.0 / 3};
    for (const double v : edges)
        for (int precision = 0; precision <= 10; ++precision)
            EXPECT_EQ(fast(v, precision), standard(v, precision)) << v << " " << precision;
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(fast(v, 2), standard(v, 2));
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 200000; ++i) {
        const double d = spread(random) / static_cast<double>(1 << (i % 20));
        const int precision = i % 7;
        ASSERT_EQ(fast(d, precision), standard(d, precision)) << d;
        const auto f = static_cast<double>(static_cast<float>(d));
        ASSERT_EQ(fast(f, precision), standard(f, precision)) << f;
        // Values on a decimal grid lie nearest to the ties that matter.
        const double grid = std::round(d * 1000) / 1000 + 0.0005;
        ASSERT_EQ(fast(grid, 3), standard(grid, 3)) << grid;
    }
    // Blanks in front up to the width, on both paths; never cut to it.
    const auto padded = [](double v, int precision, int width) {
        char buf[400];
        return std::string(buf, ToFixedChars(buf, buf + sizeof buf, v, precision, width));
    };
    EXPECT_EQ(padded(-3.14159, 3, 8), "  -3.142");
    EXPECT_EQ(padded(3e12, 1, 16), " 3000000000000.0");
    EXPECT_EQ(padded(3.14159, 3, 2), "3.142");
    char small[3];
    EXPECT_EQ(ToFixedChars(small, small + sizeof small, 123.25, 2), small); // no room
    EXPECT_EQ(ToFixedChars(small, small + sizeof small, 1.5, 0, 5), small);
}

TEST(NumberWriting, GeneralForm)
{
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {1.5, "1.5"},
        {2000, "2000"},
        {double(0.1f), "0.100000001490116"},
        {double(0.3f), "0.300000011920929"},
        {-0.25, "-0.25"},
        {0, "0"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-6"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {-99999, "-99999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(NumberCleaning, NumericCharsOnly)
{
    struct Case {
        const char *text;
        bool trim;
        const char *expected;
    } cases[] = {
        {"F10.3", true, "10.3"},
        {"12 m.", true, "12"},
        {"I5", true, "5"},
        {"x", true, ""},
        {"A8", false, " 8"},
        {"ab.", false, "  "},
        {"7.", true, "7"},
        {"-", true, "-"},
        {"$10", true, ""}, // a hexadecimal whole number is no decimal number
        // A text that is a number stays as it is: reprinting it through a float would change it.
        {"0.1", true, "0.1"},
        {"10.3", true, "10.3"},
        {"1.50", true, "1.50"},
        {"2e3", true, "2e3"},
        {"123456789", true, "123456789"},
        {"  0.1 ", true, "0.1"},
        {" 0.1 ", false, " 0.1 "},
        {"-99999", true, "-99999"},
        {"20F12.4", false, "20 12.4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumericCharsOnly(c.text, c.trim), c.expected) << '"' << c.text << "\" trim " << c.trim;
}

TEST(NumberCleaning, WidthAndDecimalsOfFieldFormats)
{
    struct Case {
        const char *text;
        int width;
        int decimals;
    } cases[] = {
        {"F10.3", 10, 3}, {"I5", 5, 0},     {"A8", 8, 0},    {"", -1, 0},  {"10.3", 10, 3},
        {"8.2", 8, 2},    {"E12.4", 12, 4}, {"f 6.1", 6, 1}, {"x", -1, 0},
    };
    for (const auto &c : cases) {
        int width = 99;
        int decimals = 99;
        ParseWidthDecimals(c.text, width, decimals);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
}

TEST(TextUtilities, ReplacementsApplyInOrderIgnoringCase)
{
    const std::vector<ReplacementPair> pairs = {{"\\DATA\\", "\\d\\"}, {"\\d\\old", "\\new"}, {"", "never"}};
    EXPECT_EQ(ApplyReplacements("C:\\data\\Old\\x.csv", pairs), "C:\\new\\x.csv");
    EXPECT_EQ(ApplyReplacements("aAa", {{"a", "bb"}}), "bbbbbb");
    EXPECT_EQ(ApplyReplacements("keep", {}), "keep");
    EXPECT_EQ(ReplaceAllIgnoreCase("abcABC", "BC", ""), "aA");
}

TEST(TextUtilities, DelimitedListsFollowStringListRules)
{
    using List = std::vector<AnsiString>;
    struct Case {
        const char *text;
        const char *delimiter;
        List expected;
    } cases[] = {
        {"a,\"b c\",d", ",", {"a", "b c", "d"}},
        {"a b,c", ",", {"a", "b", "c"}}, // blanks separate too
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {}},
        {"  ", ",", {}},
        {"*.mdb;*.cdi", ";,", {"*.mdb", "*.cdi"}},
        {"\"say \"\"hi\"\"\",x", ",", {"say \"hi\"", "x"}},
        {"\"open", ",", {"open"}},
        {"a\tb", "", {"a", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DelimitedToList(c.text, c.delimiter), c.expected) << c.text;
}

TEST(TextUtilities, Buffers)
{
    EXPECT_EQ(ToWideBuffer("Z\xFC"), L"Z\u00FC");
    EXPECT_EQ(ToWideBuffer("Z\xC3\xBC"), L"Z\u00FC");
    const AnsiString text = "abc";
    EXPECT_EQ(ToCharBuffer(text), text.c_str());
}

TEST(TextUtilities, MemoryInKilobytes)
{
    struct Case {
        int64_t bytes;
        const char *expected;
    } cases[] = {
        {0, "0 K"},
        {1048576, "1,024 K"},
        {12641280, "12,345 K"},
        {1023, "1 K"},
        {511, "0 K"},
        {5LL * 1024 * 1024 * 1024, "5,242,877 K"}, // beyond 2 GiB, no wrap to negative
        {-2048, "-2 K"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatMemoryK(c.bytes), c.expected) << c.bytes;
}

TEST(Calendar, JulianDayNumbers)
{
    struct Case {
        year_month_day date;
        int julianDay;
    } cases[] = {
        {2000y / January / 1, 2451545},
        {1582y / October / 4, 2299160},  // the last day of the Julian calendar
        {1582y / October / 15, 2299161}, // the first Gregorian day follows it
        {1858y / November / 17, 2400001},
        {1900y / March / 1, 2415080},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateToJulianDay(c.date), c.julianDay) << int(c.date.year());

    EXPECT_EQ(JulianDayToDate(2451545), 2000y / January / 1);
    EXPECT_EQ(JulianDayToDate(2299161), 1582y / October / 15);
    EXPECT_EQ(DayOfYearNumber(2000y / December / 31), 366);
    EXPECT_EQ(DayOfYearNumber(2001y / December / 31), 365);
    EXPECT_EQ(DayOfYearNumber(2013y / January / 1), 1);
    EXPECT_EQ(DayOfYearNumber(2013y / May / 7), 127);
}

TEST(Calendar, DaysRoundTripFromTheGregorianReform)
{
    // Every day from the reform to 2100: the day number steps by one and converts back.
    int previous = DateToJulianDay(1582y / October / 15) - 1;
    for (sys_days d = sys_days{1582y / October / 15}; d <= sys_days{2100y / December / 31}; d += days{1}) {
        const year_month_day date{d};
        const int j = DateToJulianDay(date);
        ASSERT_EQ(j, previous + 1) << int(date.year()) << '-' << unsigned(date.month()) << '-'
                                   << unsigned(date.day());
        ASSERT_EQ(JulianDayToDate(j), date) << j;
        previous = j;
    }
}

TEST(NumberLocale, FilesKeepThePointUnderACommaLocale)
{
    // Sets a locale whose decimal separator is ',' for this test only.
    struct NumericLocale {
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        bool active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    } locale;
    if (!locale.active)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh generates it)";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the locale does not use a decimal comma";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("numbers.csv")).toStdString();
    const double values[] = {1.5, -0.25, 6543210.125, 1e-7, 1e20, double(0.1f)};
    {
        std::ofstream out(path);
        for (const double v : values)
            out << FloatToStrWidth(v, 0, 3) << ',' << FloatToStr(v) << '\n';
    }
    std::ifstream in(path);
    std::string line;
    for (const double v : values) {
        ASSERT_TRUE(std::getline(in, line));
        const auto comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        const std::string fixed = line.substr(0, comma);
        const std::string general = line.substr(comma + 1);
        EXPECT_NE(fixed.find('.'), std::string::npos) << fixed;
        EXPECT_EQ(general.find(','), std::string::npos) << general;
        EXPECT_NEAR(StrToDoubleDefault(general, NAN), v, std::fabs(v) * 1e-14) << general; // 15 digits
        EXPECT_NEAR(StrToDoubleDefault(fixed, NAN), v, 0.0005) << fixed;
        EXPECT_EQ(StrToFloatDefault(general, NullValue), float(v)) << general;
    }
    EXPECT_EQ(StrToFloatDefault("1,5", NullValue), NullValue);
}
