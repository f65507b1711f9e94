// The spreadsheet export: the workbook is a zip of XML parts; the test reads the sheet back with zlib.

#include "tables/filegrid.h"
#include "tables/xlsxexport.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>

namespace {

uint32_t Le(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Every member of the zip by name, inflated, read through its central directory.
std::map<std::string, std::string> Unzip(const std::string &zip)
{
    std::map<std::string, std::string> parts;
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return parts;
    size_t at = Le(zip, end + 16, 4);
    const uint32_t count = Le(zip, end + 10, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t method = Le(zip, at + 10, 2), packed = Le(zip, at + 20, 4), size = Le(zip, at + 24, 4);
        const uint32_t nameLen = Le(zip, at + 28, 2), extra = Le(zip, at + 30, 2),
                       comment = Le(zip, at + 32, 2);
        const uint32_t local = Le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLen);
        const size_t data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        std::string out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, size);
        } else {
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = size;
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        parts[name] = out;
        at += 46 + nameLen + extra + comment;
    }
    return parts;
}

} // namespace

TEST(XlsxExport, SheetNamesAreMadeValid)
{
    EXPECT_EQ(ValidSheetName("survey.csv"), "survey.csv");
    EXPECT_EQ(ValidSheetName("a[1]:b*c?d/e\\f.csv"), "a_1__b_c_d_e_f.csv");
    EXPECT_EQ(ValidSheetName(std::string(40, 'x')), std::string(31, 'x'));
    EXPECT_EQ(ValidSheetName("'quoted'"), "quoted");
    EXPECT_EQ(ValidSheetName(""), "Sheet1");
}

TEST(XlsxExport, TableReadsBackFromTheWorkbook)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "Line,East,Note\r\n10,512345.5,\"a, b\"\r\n20,-1e3,<&>\r\n"));
    const std::string out = folder.Path() + "t.xlsx";
    std::string error;
    ASSERT_TRUE(WriteTableXlsx(table, out, "t:[1].csv", error)) << error;
    const auto parts = Unzip(ReadBytes(out));
    ASSERT_TRUE(parts.count("xl/workbook.xml"));
    EXPECT_NE(parts.at("xl/workbook.xml").find("name=\"t__1_.csv\""), std::string::npos);
    const std::string sheet = parts.at("xl/worksheets/sheet1.xml");
    for (const char *part :
         {"<v>512345.5</v>", "<v>-1000</v>", "<t>a, b</t>", "<t>&lt;&amp;&gt;</t>", "<t>Line</t>"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    EXPECT_NE(sheet.find("r=\"C3\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

TEST(XlsxExport, UnwritableTargetIsReported)
{
    TableFolder folder;
    FileGrid table(folder.Write("t.csv", "a\r\n1\r\n"));
    std::string error;
    EXPECT_FALSE(WriteTableXlsx(table, folder.Path() + "no/such/folder/t.xlsx", "t", error));
    EXPECT_FALSE(error.empty());
}
