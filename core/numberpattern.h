#pragma once
// Numbers written by a display pattern such as "#,##0.###", "0.00", "0.0E+00" or "$#,##0": '0' is a
// digit always written, '#' a digit written only when it is not a zero the number does not need, ',' in
// the whole part groups thousands, "E+" or "E-" with zeros after it writes a power of ten; any other
// character before or after the digits is written as it stands.

#include <string>
#include <string_view>

// The value by the pattern; the empty pattern gives the general form (FloatToStr). A value that is not
// finite is written "NaN", "INF" or "-INF".
std::string FormatByPattern(double value, std::string_view pattern);
