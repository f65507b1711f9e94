/*
 * Describes six tables as plain data: each one's name, its columns in order with their types, and
 * its key. InversionSchema builds the whole list anew and returns it by value, so a caller can
 * change its copy without affecting what the next caller gets.
 */
#pragma once
// The tables and columns of an inversion database as the inversion set-up uses them, for the
// databases that tests and benchmarks build.

#include "model/inversionstore.h"

#include <string>
#include <vector>

struct SchemaTable {
    std::string Name;
    std::vector<ColumnInfo> Columns;
    // In the list below, a key that is set repeats the spelling of the table's first column, which
    // has type Integer.
    std::string Key; // an integer key column, or empty
};

// Being inline, the function can be included in several source files without clashing definitions
// at link time.
inline std::vector<SchemaTable> InversionSchema()
{
    using T = ColumnType;
    // Entries follow the member order of SchemaTable, so reordering its members means reordering
    // these too. Empty braces in last place give an empty Key.
    return {
        {"Location Lookup Table", {{"SurveyLine", T::Text, {}}}, {}},
        {"Station Inversions",
         {{"ID", T::Integer, {}},
          {"Line", T::Text, {}},
          {"InitialModelID", T::Integer, {}},
          {"ControlID", T::Integer, {}},
          {"Station", T::Real, {}},
          {"East", T::Real, {}},
          {"North", T::Real, {}},
          {"HeliZ", T::Real, {}},
          {"DTM", T::Real, {}},
          {"TotalTime", T::Real, {}},
          {"NumLayers", T::Integer, {}},
          {"LayerDefs", T::Binary, {}},
          {"MaxChannels", T::Integer, {}},
          {"NumChannels", T::Integer, {}},
          {"Channels", T::Binary, {}},
          {"TxStationConfig", T::Binary, {}},
          {"NumIterations", T::Integer, {}}},
         "ID"},
        {"Inversion Control",
         {{"ID", T::Integer, {}},
          {"Name", T::Text, {}},
          {"ModelID", T::Integer, {}},
          {"Iterations", T::Integer, {}},
          {"Smoothness", T::Real, {}},
          {"NumberTx", T::Integer, {}},
          {"NumberRx", T::Integer, {}},
          {"NumberTxRxPairs", T::Integer, {}},
          {"TxRxPairs", T::Text, {}}},
         "ID"},
        {"Initial Inversion Models",
         {{"ID", T::Integer, {}},
          {"Name", T::Text, {}},
          {"NumLayers", T::Integer, {}},
          {"LayerDefs", T::Binary, {}}},
         "ID"},
        {"Process Control Table",
         {{"Line", T::Text, {}},
          {"Station", T::Real, {}},
          {"ControlID", T::Integer, {}},
          {"InitialModelID", T::Integer, {}}},
         {}},
        {"Readings Data Table",
         {{"ReadingID", T::Integer, {}}, {"TxLine", T::Text, {}}, {"PlotPoint", T::Real, {}}},
         "ReadingID"},
    };
}
