#pragma once
// What the MapInfo table tests share: a field, a folder's files, a point table written in code.

#include "tables/mapinfotab.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Every file in the folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// A point table of one "Name" field, each point named by its text.
inline void WritePointTable(const std::string &path,
                            const std::vector<std::tuple<double, double, const char *>> &points)
{
    MITAB tab;
    FieldType name;
    name.SetName("Name");
    name.TypeCode = 1;
    name.Width = 10;
    tab.Fields = {name};
    for (const auto &[x, y, text] : points) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(x, y);
        p->texts = {text};
        p->style.FeatureClass = 5;
        tab.Features.push_back(std::move(p));
    }
    EXPECT_TRUE(tab.WriteMapInfoPoints(path)) << tab.WriteError;
}
