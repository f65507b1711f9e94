#pragma once
// A MapInfo point table written in code: one "Name" field, each point named by its text.

#include "tables/mapinfotab.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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
