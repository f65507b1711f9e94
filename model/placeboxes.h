#pragma once
// The pixel boxes of a station's layers when no depth cut applies: the part of the section layout that
// runs for every layer of every station on each drawing.

#include "model/modelsection.h"

#include <cstddef>
#include <cstdint>

// What PlaceBoxes found of a station's boxes as a whole. When every layer has a value and a box of some
// height, and each box reaches the one above it, the boxes leave no gap: they paint the rows [top, bottom)
// without one, which is all the cover test needs. Otherwise whole is false and the boxes are gathered
// one by one.
struct BoxRun {
    bool whole = false;
    int top = 0;
    int bottom = 0;
};

// A layer's box on a picture imageHeight rows high whose bottom row is at rlLo, rlPixels rows to the
// metre: its top row and its height in rows, before they are truncated. Every layout of the boxes, and
// what the drawing tells of them without placing them, works them out so.
inline float BoxTopRow(float topRL, int32_t imageHeight, double rlLo, double rlPixels)
{
    return static_cast<float>(imageHeight - (topRL - rlLo) * rlPixels);
}
inline double BoxHeightRows(float thickness, double rlPixels)
{
    return thickness * rlPixels;
}

// The box of each layer without a depth cut: its top row and height from BoxTopRow and BoxHeightRows,
// each saturated to 16 bits and truncated, the open bottom layer bottomThickness thick, written into places
// (their colours are left to the colouring). Eight or four layers at a time where the processor allows, each
// step as the scalar form rounds it, so that the boxes are the same to the pixel. Each box ends stripe rows
// below its top plus its height. The run comes back through run rather than as the result: a small structure
// returned in registers is put together through memory in a way that stalls the processor on every station.
void PlaceBoxes(const layerDef *layers, LayerPlace *places, size_t count, int32_t imageHeight, double rlLo,
                double rlPixels, float bottomThickness, int stripe, BoxRun &run);
