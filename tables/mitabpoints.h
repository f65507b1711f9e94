#pragma once
// Font points written straight into the files of a native MapInfo table, without GDAL: the table's
// empty form (its header with the coordinate system and the integer scaling of its bounds, its field
// list) is already on disk, made by GDAL, and this fills it in one pass, holding nothing per point.
//
// The .map file: the header (two 512-byte blocks), then the object blocks of 18 font points each, the
// spatial index above them (bottom up, 25 entries per index block, as many levels as it takes) and the
// tool block with the one font. The .id file: where each point lies in the .map file. The .dat file:
// one record per point after the field list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One point's symbol: its number in the font, size in points and colour 0xRRGGBB.
struct FontSymbol {
    int Number = 35;
    int Size = 12;
    int Colour = 0;
};

class MitabPointFiles {
public:
    // base: the table's files without their extension. fieldCodes: the table's field types in order,
    // as mitab_c_add_field took them (1 Char, 2 Integer, 3 Smallint, 4 Decimal, 5 Float, 7 Logical).
    MitabPointFiles(std::string base, std::vector<int> fieldCodes, std::string font);
    ~MitabPointFiles();
    MitabPointFiles(const MitabPointFiles &) = delete;
    MitabPointFiles &operator=(const MitabPointFiles &) = delete;

    // Whether every field type can be written here; the unwritable one's code in `code`.
    static bool Writable(const std::vector<int> &fieldCodes, int &code);

    // Reads the empty table's header and field list and starts the files again; false with the reason.
    bool Open(std::string &error);
    // Adds a point with its attribute texts in field order (texts past the last field are ignored,
    // missing ones are empty). False when a value does not fit its field (a Decimal wider than the
    // field): nothing of the point is written then.
    bool Add(double x, double y, const FontSymbol &symbol, const std::vector<std::string> &texts);
    // Writes the index, the tool block and the counts; false with the reason when any write failed.
    bool Finish(std::string &error);

private:
    struct State;
    std::unique_ptr<State> s_;
};
