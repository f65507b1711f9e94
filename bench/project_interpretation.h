#pragma once
// The interpretation of a generated project, made as a user makes it with the program: surfaces
// picked on the model and digitised as nodes with the lines between them filled in, and
// annotations, written by the program's own surface and annotation writers.

#include "model/annotline.h"
#include "model/sectionstyle.h"

#include <cstdint>
#include <string>
#include <vector>

// One annotation placed on a section.
struct AnnotationMark {
    uint8_t Type = 0; // 0 Conductor, 1 Fault/Line, 2 Ellipse, 3 Rectangle
    int32_t Station = 0;
    int32_t RL = 0;
    int16_t Dip = 90;                    // degrees
    int16_t Width = AnnotNullExtent;     // stations
    int16_t DipExtent = AnnotNullExtent; // metres
    int16_t Index = 0;                   // the group across lines
    int32_t Colour = 0;                  // 0x00BBGGRR
    std::string Comment;
};

struct LineInterpretation {
    std::string File; // the line's data file in the project folder
    std::vector<AnnotationMark> Marks;
};

// Writes two surfaces of every line, the conductive top ("-interp1.csv") and the resistive basement
// ("-interp2.csv") at the threshold (log10 ohm-m), and the line's annotations. False, with the reason,
// when a line could not be read or a file not written.
bool WriteInterpretation(const std::string &folder, const std::vector<LineInterpretation> &lines,
                         const SectionReadOptions &read, float threshold, std::string &error);
