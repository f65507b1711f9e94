// Table writers: CSV, formatted cells, ASEG-GDF pairs and the MapInfo definition of a ".dat".

#include "tables/tablewriters.h"

#include <gtest/gtest.h>

TEST(FormatToTabFieldType, ByTheFormatsFirstLetter)
{
    struct Case {
        const char *format, *type;
    } cases[] = {
        {"F12.4", "    Decimal (12, 4)"},
        {"f8.2", "    Decimal (8, 2)"},
        {"F10", "    Decimal (10, 4)"},
        {"F12", "    Decimal (10, 4)"},
        {"Fx.y", "    Decimal (10, 4)"},
        {"F.3", "    Decimal (10, 3)"},
        {"A8", "    String (8)"},
        {"a30", "    String (30)"},
        {"A", "    String (20)"},
        {"Ax", "    String (20)"},
        {"I10", "    Integer"},
        {"i3", "    Integer"},
        {"E12.4", "E12.4"},
        {"", ""},
        {"D20.10", "D20.10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatToTabFieldType(c.format), c.type) << c.format;
}
