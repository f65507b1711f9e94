#pragma once
// The optional table of line bearings: first column the line number, second the direction of the
// line in degrees.

#include <memory>
#include <string>

class FileGrid;

class LineDirections {
public:
    LineDirections();
    ~LineDirections();
    LineDirections(LineDirections &&) noexcept;
    LineDirections &operator=(LineDirections &&) noexcept;

    // Replaces the table; an empty file name leaves none loaded.
    void Load(const std::string &fileName);
    bool IsLoaded() const { return Table != nullptr; }
    // True, with the direction, when the line's number is listed with a direction.
    bool GetDirection(const std::string &lineName, float &direction) const;

    std::unique_ptr<FileGrid> Table;
};
