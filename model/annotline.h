#pragma once
// The annotations of one line, and of the whole project grouped by type and index.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ModelSection;
class QImage;
class annot;

class AnnotLine {
public:
    AnnotLine() = default;
    explicit AnnotLine(std::string lineName) : LineName(std::move(lineName)), AvoidOverlap(true) {}

    // True when the file was read.
    bool LoadCSV(const std::string &fileName, ModelSection **section);
    void SaveCSV(const std::string &fileName);
    // Writes the annotations to the line's own file.
    void Save();
    // Draws the annotations over a section image; returns the number of entries visited.
    int Draw(QImage &image, ModelSection &section);
    // Forgets every annotation of the line.
    void Clear();

    bool ShowText = true;
    bool ForwardModelLabels = false;
    int16_t StationTolerance = 0;
    int16_t RLTolerance = 0;
    std::string LineName;
    std::string FileName;
    int16_t TextOffset = 50;
    bool AvoidOverlap = false;
    bool Modified = true;
    bool PositionsCompleted = false; // the last load gave stations to rows that had none
};

// All annotations of the project grouped by group code and index ("F3").
class AnnotMap {
public:
    // The groups hold annotations handed over from the lines' readers.
    std::map<std::string, std::vector<annot *>> annotMapList;
};
