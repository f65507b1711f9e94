#pragma once
// The polygon digitised on the grids: vertices in world coordinates from left-button releases, undone
// one at a time, and saved as a one-polygon MapInfo table that is read back before anyone relies on it.

#include "tables/polygon.h"

#include <memory>
#include <string>

class PolygonDigitiser {
public:
    // Between "Start" and "Clear": releases on a grid add vertices.
    bool Digitising() const { return digitising_; }
    const POLYGON *Polygon() const { return polygon_.get(); }
    POLYGON *Polygon() { return polygon_.get(); }
    // Drops any polygon and begins an empty one.
    void Start();
    // A release on a grid at a world position. Only the left button adds a vertex: the right one pans
    // and the middle one reports values. True when a vertex was added.
    bool Release(bool leftButton, double east, double north);
    // Removes the last vertex; the polygon goes with its last vertex. False when there was none.
    bool UndoLastPoint();
    // Drops the polygon and stops digitising.
    void Clear();
    // After a verified save: the polygon is done with; digitising goes on with a new one at the next
    // release.
    void Saved() { polygon_.reset(); }

private:
    void NewPolygon();

    std::unique_ptr<POLYGON> polygon_;
    bool digitising_ = false;
};

// Writes the polygon, closed, as a MapInfo table with the coordinate system and the fields "Line"
// (character, 20) and "Length" (float, the outline's length), then reads it back. The table is written
// beside the target under a temporary name and moved over it only once read back whole, so a failed
// write leaves any older table of that name as it was. False with the reason in error.
bool WriteDigitisedPolygon(const POLYGON &polygon, const std::string &fileName, const std::string &coordSys,
                           std::string &error);
