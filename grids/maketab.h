#pragma once
// A survey file (one row per reading, with easting, northing and line name among its columns) turned
// into a MapInfo table: a flight path with one polyline per run of a line name and its length, or a
// table of points with a link text or every column. Features can be coloured by a column. Every step
// writes a message into Log, which the caller shows when the maker has run.

#include "core/constants.h"
#include "core/mystats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MITAB;
class MyFile;

class MakeTab {
public:
    MakeTab();

    void Init();
    // Checks, then writes the table; true only when the table was written.
    bool Run();
    bool Validate();
    int32_t CheckFileNames();
    int32_t CheckFields();
    int32_t ChooseProjection();
    void ColourStats();
    bool WriteFlightPath();
    bool WritePoints();
    bool WriteAllFieldPoints();

    // The log as one text, a message a line.
    std::string LogText() const;

    std::string InputFile;
    std::string OutputFile; // derived from the input when empty
    std::vector<std::string> Log;
    int32_t XField = -1;
    int32_t YField = -1;
    int32_t LineField = -1; // -1: a point table
    int32_t LinkField = -1;
    int32_t ColourField = -1;
    int32_t WidthField = -1;
    float WidthScale = 1.0f;
    int32_t HeaderRow = -1; // the line holding the column names; -1 for none
    int32_t FirstDataRow = 1;
    float LineWidth = 1.0f;
    bool InvertColours = false;
    // Looked up in the projection list when CoordSys is empty or no clause.
    std::string ProjectionName = "MGA Zone 53";
    // A CoordSys clause, or a projection-list line whose clause is taken.
    std::string CoordSys = "\"MGA Zone 53 (GDA 94)\\p28353\", 8, 33, 7, 135, 0, 0.9996, 500000, 10000000";
    bool UseLink = false;
    bool UseColour = false;
    bool AllFields = false;
    StatsCalculator ColourStatistics{3.0f};
    // The colour of a reading from its colour field's text, as the caller shows it; unset, the
    // pseudo-colour table over ColourStatistics colours the text's value.
    std::function<TColor(std::string_view)> ColourOfText;
    bool FlightPath = true;
    std::vector<int32_t> ExtraFields;

private:
    void AddLog(std::string text) { Log.push_back(std::move(text)); }
    std::vector<std::string> ReadLabels() const;
    void SetUpTable(MITAB &table, bool flightPath, const std::vector<std::string> &labels) const;
    bool OpenRows(MyFile &reader) const;
    // The next line with a valid easting and northing; false at the end of the file.
    bool NextReading(MyFile &reader, double &x, double &y) const;
    bool Finished(const MITAB &table, bool written, const std::string &done);
    bool WritePointTable(bool withFields);
};
