#pragma once
// A straight line built in code for the surface tests: stations 1000 to 2000 every 10, East equal to
// the station and North falling as East rises, ground at RL 180 over two layers. In a 200 x 200 image
// with the view set to RL 0..200 one pixel is 5 stations across and 1 m down.

#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"

#include <QImage>

#include <gtest/gtest.h>

class InterpSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplaySettings();
        section.LineName = "L1";
        for (int32_t s = 1000; s <= 2000; s += 10) {
            section.AddStation(s, static_cast<float>(s), static_cast<float>(3000 - s), 180, 0);
            section.AddLayer(180.0f, 80.0f, 10.0f, uint16_t{1});
            section.AddLayer(100.0f, -999.9f, 1000.0f, uint16_t{2});
        }
        section.ComputeExtents();
        SetView(200, 200);
    }
    void TearDown() override { ResetDisplaySettings(); }

    void SetView(int width, int height)
    {
        section.ImageWidth = width;
        section.ImageHeight = height;
        section.RLViewSet = true;
        section.ViewMinRL = 0;
        section.ViewMaxRL = 200;
    }
    // x of a station and y of an RL in the 200 x 200 view.
    static int X(int32_t station) { return (station - 1000) / 5; }
    static int Y(float rl) { return static_cast<int>(200 - rl); }

    ModelSection section;
};

// The same line with a white 200 x 200 picture and an empty surface of the line.
class SurfaceOnSection : public InterpSection {
protected:
    void SetUp() override
    {
        InterpSection::SetUp();
        image = QImage(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        surface.LineName = "L1";
    }
    // A node at the line's position of the station.
    void Add(int32_t station, float rl, uint8_t endPoint = 0, uint8_t original = 1)
    {
        double east = 0, north = 0;
        section.StationPosition(station, east, north);
        surface.AddNode("", station, rl, east, north, endPoint, 0, original, 0, NullValue, NullValue, 1, 0);
    }

    QImage image;
    InterpLine surface;
};
