#pragma once
// One field of a table as the MapInfo readers and writers and the ASEG-GDF definitions see it.

#include <cstdint>
#include <string>

struct FieldType {
    // MapInfo field type: 1 Char, 2 Integer, 3 Smallint, 4 Decimal, 5 Float, 6 Date, 7 Logical,
    // 8 Time, 9 DateTime; 0 until someone sets it.
    int32_t TypeCode = 0;
    int32_t Width = 0;
    int32_t Precision = 0; // decimals
    std::string Name;      // at most 31 characters, safe for a MapInfo field
    std::string Text;      // format text, such as 'F10.3', 'I10' or 'A4' for ASEG-GDF columns

    // A field of the name (through SetName), type code, width and decimals.
    static FieldType Named(const std::string &name, int32_t type, int32_t width = 0, int32_t precision = 0);
    // Every name that goes into a MapInfo table passes through here.
    void SetName(const std::string &name);
    std::string GetName() const;
    // Sets the format text with the width and decimals it holds; the type code stays as it is.
    void SetFormat(const std::string &format);
};
