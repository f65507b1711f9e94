// Numbers written by display patterns, as axis labels show them.

#include "core/numberpattern.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NumberPattern, WritesByPattern)
{
    struct Case {
        double value;
        const char *pattern, *text;
    };
    // Digits past the pattern's places are rounded, not cut, and the sign and exponent follow the
    // rounded result. So -0.0004 at two places becomes zero and drops its minus, and 9.99 at one
    // place rounds to 10.0, which is written 1.0 with the exponent raised to 1.
    const Case cases[] = {
        {1234567.891, "#,##0.###", "1,234,567.891"},
        {1234567.8, "#,##0.###", "1,234,567.8"},
        {1000, "#,##0.###", "1,000"},
        {0.25, "#,##0.###", "0.25"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {0.0004, "#,##0.###", "0"},
        {-0.0004, "0.00", "0.00"},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0E+00", "1.2E-04"},
        {9.99, "0.0E+0", "1.0E+1"},
        {12.5, "$#,##0.0 m", "$12.5 m"},
        {2.5, "", "2.5"},
        {std::nan(""), "0.0", "NaN"},
        {-INFINITY, "0.0", "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatByPattern(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    // A huge number is written whole, grouped, and nothing overflows.
    const std::string huge = FormatByPattern(1e300, "#,##0");
    // 301 digits leave one digit ahead of the first comma, because 301 = 1 + 100 * 3.
    EXPECT_EQ(huge.substr(0, 4), "1,00");
    EXPECT_EQ(huge.size(), 301u + 100u);
}
