#pragma once
// The inversion set-up of one line: which inversion's stations are read.

#include <cstdint>

class ModelControl {
public:
    int16_t ControlID = 1;
    int16_t ModelID = 1;
};
