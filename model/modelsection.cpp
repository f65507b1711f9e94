#include "model/modelsection.h"

#include "model/interpline.h"

ModelSection::ModelSection()
    : FlightHeightLine(std::make_unique<InterpLine>()), GridSurfaceLine(std::make_unique<InterpLine>())
{
    ResetExtents();
}

ModelSection::~ModelSection() = default;

void ModelSection::Clear()
{
    Loaded = false;
    ExtentsComputed = false;
}

void ModelSection::ResetExtents()
{
    MinStation = 999999999;
    MaxStation = -999999999;
    MinRL = MinRes = MinLogRes = 1e9f;
    MaxRL = MaxRes = MaxLogRes = -1e9f;
    if (!ClipLocked) {
        ClipMinRes = ClipMinLogRes = 1e9f;
        ClipMaxRes = ClipMaxLogRes = -1e9f;
    }
    if (!StationViewSet) {
        ViewMinStation = MinStation;
        ViewMaxStation = MaxStation;
        ViewMinRL = MinRL;
        ViewMaxRL = MaxRL;
    }
    ExtentsComputed = false;
    NeedsRedraw = true;
}

void ModelSection::ComputeExtents()
{
    if (ExtentsComputed)
        return;
    ResetExtents();
    if (!ClipLocked)
        ResetClipRanges();
    MinRL -= BottomLayerThickness; // so that the bottom half-space shows
    ExtentsComputed = true;
    if (!StationViewSet) {
        ViewMinStation = MinStation;
        ViewMaxStation = MaxStation;
        ViewMinRL = MinRL;
        ViewMaxRL = MaxRL;
    }
    StationViewSet = RLViewSet = true;
}

void ModelSection::ResetClipRanges()
{
    ClipMinRes = MinRes;
    ClipMaxRes = MaxRes;
    ClipMinLogRes = MinLogRes;
    ClipMaxLogRes = MaxLogRes;
}

int ModelSection::Draw(QImage &, QImage &, bool)
{
    NeedsRedraw = false;
    return 0;
}

void ModelSection::DrawValueBars(QImage &) {}
