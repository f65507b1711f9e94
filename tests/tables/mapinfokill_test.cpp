// A MapInfo table whose writer is killed at any point: the table read back is the old one or the new
// one, whole, and once the next write is done nothing else is in its folder.

#include "tables/mapinfotab.h"
#include "tests/support/processes.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A table of points named "<tag>0", "<tag>1", ...; the new table has a field more than the old.
void Fill(MITAB &tab, const std::string &tag, int count, bool extraField)
{
    tab.CoordSys = "CoordSys Earth Projection 8, 33, \"m\", 141, 0, 0.9996, 500000, 10000000";
    tab.Fields = {FieldType::Named("Name", 1, 10), FieldType::Named("Count", 2)};
    if (extraField)
        tab.Fields.push_back(FieldType::Named("Extra", 5));
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(500000 + 10.0 * i, 7000000 + 5.0 * i);
        p->texts = {tag + std::to_string(i), std::to_string(i), "0.5"};
        p->style.FeatureClass = 1;
        tab.Features.push_back(std::move(p));
    }
}

struct Table {
    size_t fields = 0;
    std::vector<std::string> names;
    bool operator==(const Table &) const = default;
};

Table Written(const std::string &tag, int count, bool extraField)
{
    Table t{extraField ? 3u : 2u, {}};
    for (int i = 0; i < count; ++i)
        t.names.push_back(tag + std::to_string(i));
    return t;
}

Table ReadBack(const std::string &path)
{
    TabGrid read(path, false, false, false, false, false, false);
    Table t;
    if (!read.Loaded || !read.Vector)
        return t;
    t.fields = read.Fields.size();
    for (const auto &f : read.Features)
        t.names.push_back(f->texts.empty() ? std::string() : f->texts[0]);
    return t;
}

bool Write(const std::string &path, const std::string &tag, int count, bool extraField)
{
    MITAB tab;
    Fill(tab, tag, count, extraField);
    return tab.WriteMapInfoTab(path);
}

} // namespace

// The writer writes the old table and the new in turn until it is killed: at a random moment, or just
// after the k-th of its table files came into or went from the folder. The old table carries an index
// file (in upper case) that the new one lacks.
TEST(MapInfoKills, AWriterKilledAnywhereLeavesTheOldTableOrTheNewWhole)
{
    ScriptedInteraction interaction;
    TempFolder dir;
    const std::string path = dir / "flight.tab";
    const Table oldTable = Written("old", 40, false), newTable = Written("new", 60, true);
    const std::vector<std::string> tableFiles = {"flight.dat", "flight.id", "flight.map", "flight.tab"};
    ASSERT_TRUE(Write(path, "old", 40, false));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Write(path, "new", 60, true));
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(82);
    int cutShort = 0;
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(Write(path, "old", 40, false));
        WriteBytes(dir / "flight.IND", "an index of the old table");
        const int events = round % 2 ? 1 + round / 2 % 6 : 0;
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, 4 * took.count())(random));
        KilledPartWay(
            [&] {
                for (;;) {
                    Write(path, "new", 60, true);
                    Write(path, "old", 40, false);
                }
            },
            dir.Path(), events, delay);
        const std::vector<std::string> left = FolderNames(dir.Path());
        cutShort += std::any_of(left.begin(), left.end(), [&](const std::string &n) {
            return n[0] == '.' && std::filesystem::exists(dir / n + "/.complete");
        });

        const Table read = ReadBack(path);
        EXPECT_TRUE(read == oldTable || read == newTable)
            << read.fields << " fields, " << read.names.size() << " features; "
            << ::testing::PrintToString(FolderNames(dir.Path()));
        std::vector<std::string> visible;
        for (const std::string &name : FolderNames(dir.Path()))
            if (name[0] != '.')
                visible.push_back(name);
        std::vector<std::string> expected = tableFiles;
        if (read == oldTable && std::count(visible.begin(), visible.end(), "flight.IND"))
            expected.insert(expected.begin(), "flight.IND");
        EXPECT_EQ(visible, expected) << "no file of another table beside it";

        ASSERT_TRUE(Write(path, "new", 60, true));
        EXPECT_EQ(FolderNames(dir.Path()), tableFiles) << "nothing else once the next write is done";
        EXPECT_TRUE(ReadBack(path) == newTable);
    }
    std::cout << cutShort << " of 15 writers were killed part way through the switch\n";
}
