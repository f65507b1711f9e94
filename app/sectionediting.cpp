/*
 * Reads the model under a section's pixel for the status read-out, and turns mouse events into
 * edits of a line's surface nodes. Press picks the action from tool, button and keys and starts a
 * drag by copying the image and, when a node is grabbed, the nodes; Move works from those copies,
 * and Release applies the rectangle and ends the drag. Tool, NodeChanged and LastMouse carry state
 * from one event to the next. Redraws, zooms, pans and interpolation are not done here but asked
 * of the caller through EditEffects.
 */
#include "app/sectionediting.h"

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "model/canvas.h"
#include "model/emprofile.h"
#include "model/modelsection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The model at a pixel of a section.
struct ModelAt {
    int32_t station = 0;
    float rl = 0;
    double east = NullValue, north = NullValue;
    float conductance = 0;
    float resistivity = NullValue, depth = NullValue;
    int32_t layer = 0;
};
// Station and RL come first because the later look-ups take them; StationPosition also fills east
// and north, and ResistivityAtDepth fills depth and layer.
ModelAt ModelAtPixel(const ModelSection &section, int x, int y)
{
    ModelAt m;
    m.station = section.XToStation(x);
    m.rl = section.YToRL(y);
    m.conductance = section.StationPosition(m.station, m.east, m.north);
    m.resistivity = section.ResistivityAtDepth(m.station, m.rl, m.depth, m.layer);
    return m;
}

// The arguments pass through C varargs, so give it numbers and C strings, not std::string. Text
// beyond 127 characters is cut off.
template <typename... Args> std::string Format(const char *format, Args... args)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

int16_t Layer16(int32_t layer)
{
    // Clamped before the cast so that a large layer does not wrap: 40000 becomes 32767, not
    // -25536.
    return static_cast<int16_t>(std::clamp(layer, -32768, 32767));
}

} // namespace

SectionReadout ReadoutAt(const ModelSection &section, const InterpLine &surface, int nodesDrawn, int x, int y)
{
    SectionReadout r;
    const ModelAt m = ModelAtPixel(section, x, y);
    r.Station = m.station;
    // The cursor may lie between stations, so the RMS error below is looked up at the nearest one;
    // without an EM profile it reads 0.
    r.NearestStation = section.NearestStation(m.station, false);
    r.East = m.east;
    r.North = m.north;
    r.CursorEast = TruncSaturated<int32_t>(m.east);
    r.CursorNorth = TruncSaturated<int32_t>(m.north);
    const float rms = section.EMProfile ? section.EMProfile->GetStationRMSError(r.NearestStation) : 0.0f;
    const char *word = section.ConductivityData ? "Cond:" : "Res:";
    auto &p = r.Panels;
    p[0] = "Line: " + section.LineName;
    p[1] = "Interp: " + ExistingFileBaseName(surface.FileName) + " - " + std::to_string(nodesDrawn);
    p[2] = "Station: " + std::to_string(m.station);
    p[3] = Format("%s%7.1f", "RL: ", m.rl);
    p[4] = Format("%s%8.1f", "Depth: ", m.depth);
    p[5] = Format("%s%8.1f", "East: ", m.east);
    p[6] = Format("%s%9.1f", "North: ", m.north);
    p[7] = word;
    p[8] = "log Res:";
    p[9] = "Layer: " + (m.layer > 0 ? std::to_string(m.layer) : std::string());
    p[13] = "CT:";
    r.CTLabel = Format("CT: %5.3f", m.conductance);
    p[14] = r.RMSLabel = Format("RMS: %5.3f", rms);
    // The logarithm needs a positive value; otherwise both panels keep the bare labels set above.
    // A value of 100 with "Res:" gives "Res: 100.00" and "Log Res: 2.000".
    if (m.resistivity > 0) {
        p[7] = Format("%s %6.2f", word, m.resistivity);
        p[8] = Format("Log %s %5.3f", word, std::log10(m.resistivity));
    }
    return r;
}

EditEffects SectionEditor::Press(int line, const EditLine &target, SectionButton button, SectionKeys keys,
                                 int x, int y)
{
    EditEffects fx;
    LastMouse = {x, y};
    Rubbing = false;
    // This is the press that DoubleClick announced. It is used up here, with LastMouse already
    // moved but the tool, the nodes and NodeChanged untouched.
    if (IgnoreNextPress) {
        IgnoreNextPress = false;
        return fx;
    }
    NodeChanged = false;
    if (button == SectionButton::Middle) {
        if (Tool == SectionTool::Pan)
            Tool = SectionTool::Erase;
        else if (target.Surface)
            fx.CompareOnOthers = true;
        return fx;
    }
    // Skipped when the tool is already Pan, since saving Pan as the earlier tool would leave
    // Release nothing else to restore.
    if (button == SectionButton::Right && Tool != SectionTool::Pan) {
        // The right button pans while it is held.
        toolBeforePan_ = Tool;
        Tool = SectionTool::Pan;
        panByRightButton_ = true;
    }
    if (Tool == SectionTool::Pan) {
        PanStart = {x, y};
        return fx;
    }
    if (!keys.LeftHeld)
        return fx;
    // The line becomes current even if it has no surface to edit; -1 means no line was current, so
    // there is none to deselect.
    if (CurrentSection != -1 && CurrentSection != line)
        fx.DeselectLine = CurrentSection;
    CurrentSection = line;
    if (!target.Surface)
        return fx;
    if (keys.Alt || Tool == SectionTool::Erase) {
        StartDrag(target, x, y);
        // Release deletes only when the press itself began the rubbing; Alt first held in mid-drag
        // selects the nodes in the rectangle but keeps them.
        Rubbing = true;
        Tool = SectionTool::Erase;
        return fx;
    }
    if (keys.Ctrl || keys.Shift) {
        StartDrag(target, x, y);
        return fx;
    }
    if (AnnotationMode) {
        fx.AnnotationPress = true;
        return fx;
    }
    InterpLine &surface = *target.Surface;
    const ModelAt m = ModelAtPixel(*target.Section, x, y);
    // SelectAt is tried first, so a click on an existing node grabs it; a new node is added only
    // where nothing was hit and the line has a position.
    if (!surface.SelectAt(m.station, m.rl, AutoInterpolate) && m.east > 0) {
        surface.AddNode("", m.station, m.rl, m.east, m.north, 0, 1, 1, 0, m.resistivity, m.depth,
                        Layer16(m.layer), 0);
        NodeChanged = true;
    }
    // Must follow the selection above, because StartDrag grabs whatever FirstSelected gives at
    // that moment.
    StartDrag(target, x, y);
    return fx;
}

bool SectionEditor::NewMovePosition(int x, int y)
{
    // The first move passes, as lastMove_ is still empty; after that a repeat of the same pixel is
    // refused.
    if (lastMove_ && *lastMove_ == QPoint(x, y))
        return false;
    lastMove_ = QPoint(x, y);
    return true;
}

EditEffects SectionEditor::Move(const EditLine &target, SectionKeys keys, int x, int y)
{
    EditEffects fx;
    if (!target.Surface)
        return fx;
    if (FreeDraw && Tool != SectionTool::Pan && keys.LeftHeld && !keys.Ctrl) {
        const ModelAt m = ModelAtPixel(*target.Section, x, y);
        if (m.east <= 0)
            return fx;
        // Spaces out the drawn nodes: measured from the press or the last node dropped, 20 pixels
        // add nothing and 21 in either direction add one.
        if (std::abs(x - LastMouse.x()) > 20 || std::abs(y - LastMouse.y()) > 20) {
            target.Surface->AddNode("", m.station, m.rl, m.east, m.north, 0, 0, 1, 0, m.resistivity, m.depth,
                                    Layer16(m.layer), 0);
            fx.DrawSurfaces = true;
            NodeChanged = true;
            LastMouse = {x, y};
        }
        return fx;
    }
    if (keys.Ctrl || keys.Shift || keys.Alt || Tool == SectionTool::Erase) {
        if (keys.LeftHeld)
            DrawRubberBand(target, x, y, fx);
        return fx;
    }
    if (AnnotationMode)
        fx.AnnotationDrag = Dragging();
    else
        DragNode(target, x, y, fx);
    return fx;
}

EditEffects SectionEditor::Release(const EditLine &target, SectionButton button, SectionKeys keys, int x,
                                   int y)
{
    EditEffects fx;
    if (!target.Surface) {
        EndDrag();
        return fx;
    }
    if (Tool == SectionTool::Pan) {
        fx.Pan = true;
        fx.PanDx = x - PanStart.x();
        fx.PanDy = y - PanStart.y();
        // Only a pan begun by the right button gives the earlier tool back; a Pan tool chosen
        // otherwise stays on.
        if (button == SectionButton::Right && panByRightButton_) {
            Tool = toolBeforePan_;
            panByRightButton_ = false;
        }
        return fx;
    }
    const ModelSection &section = *target.Section;
    // Sorted, so a rectangle dragged in any direction gives the same corners. Pixel y grows
    // downwards, so the smaller y gives the top RL.
    const int left = std::min(DragStart.x(), x), right = std::max(DragStart.x(), x);
    const int top = std::min(DragStart.y(), y), bottom = std::max(DragStart.y(), y);
    const int32_t station1 = section.XToStation(left), station2 = section.XToStation(right);
    const float topRL = section.YToRL(top), bottomRL = section.YToRL(bottom);
    const bool erasing = keys.Alt || Tool == SectionTool::Erase;
    if (Dragging() && (keys.Ctrl || erasing) && AnnotationMode) {
        fx.AnnotationRect = true;
        fx.RectStation1 = station1;
        fx.RectStation2 = station2;
        fx.RectTopRL = topRL;
        fx.RectBottomRL = bottomRL;
    } else if (Dragging() && (keys.Ctrl || erasing)) {
        target.Surface->SelectInRect(station1, station2, topRL, bottomRL);
        if (erasing && Rubbing) {
            target.Surface->DeleteSelected();
            NodeChanged = true;
        }
    }
    // Only the width counts: 10 pixels are taken for a click and 11 zoom, however low the
    // rectangle is.
    if (Dragging() && keys.Shift && right - left > 10) {
        fx.Zoom = true;
        fx.ZoomStation1 = station1;
        fx.ZoomStation2 = station2;
        fx.ZoomTopRL = topRL;
    }
    fx.Interpolate = NodeChanged && AutoInterpolate;
    fx.RedrawSaving = true;
    // Comes last, since the tests above still ask Dragging().
    EndDrag();
    return fx;
}

EditEffects SectionEditor::DoubleClick(const EditLine &target)
{
    EditEffects fx;
    IgnoreNextPress = false;
    if (target.Surface && AnnotationMode) {
        fx.AnnotationDoubleClick = true;
    } else if (target.Surface) {
        // No position comes with the double click, so the pixel of the last press serves.
        const ModelAt m = ModelAtPixel(*target.Section, LastMouse.x(), LastMouse.y());
        if (target.Surface->SelectAt(m.station, m.rl, AutoInterpolate) &&
            target.Surface->DeleteSelected() > 0) {
            fx.Interpolate = AutoInterpolate;
            fx.RedrawSaving = true;
        }
    }
    // The system reports a press together with the double click; it must not place a node.
    IgnoreNextPress = true;
    return fx;
}

void SectionEditor::StartDrag(const EditLine &target, int x, int y)
{
    DragStart = {x, y};
    // With no image a 1 by 1 one is kept, so that DragImage differs from the null image EndDrag
    // leaves.
    DragImage = target.Image ? target.Image->copy() : QImage(1, 1, QImage::Format_RGB32);
    const dot first = target.Surface->FirstSelected();
    grabbed_.reset();
    pressNodes_.clear();
    if (first.Station != -99999 && first.Deleted == 0) {
        // The station is the node's key in Nodes, and the copy of all nodes lets DragNode start
        // every move from the state at the press.
        grabbed_ = first.Station;
        pressNodes_ = target.Surface->Nodes;
    }
}

// Grabs no node, so DragNode does nothing during such a drag.
void SectionEditor::StartAnnotationDrag(const QImage *image, int x, int y)
{
    DragStart = {x, y};
    DragImage = image ? image->copy() : QImage(1, 1, QImage::Format_RGB32);
    grabbed_.reset();
    pressNodes_.clear();
}

void SectionEditor::EndDrag()
{
    DragImage = QImage();
    grabbed_.reset();
    pressNodes_.clear();
}

void SectionEditor::DragNode(const EditLine &target, int x, int y, EditEffects &fx)
{
    if (!Dragging() || !grabbed_)
        return;
    InterpLine &surface = *target.Surface;
    const ModelAt m = ModelAtPixel(*target.Section, x, y);
    // A node dragged where the line has no position stays where it last was.
    const auto at = pressNodes_.find(*grabbed_);
    if (m.east > 0 && at != pressNodes_.end()) {
        const dot grabbed = at->second;
        // Going back to the nodes at the press drops the node added by the previous move, so a
        // long drag leaves one moved node and not a trail. The original stays in the map marked
        // deleted, and its end-point settings pass to the new node.
        surface.Nodes = pressNodes_;
        surface.Nodes[*grabbed_].Deleted = 1;
        surface.AddNode("", m.station, m.rl, m.east, m.north, grabbed.EndPoint, 1, 1, grabbed.EndPointMode,
                        m.resistivity, m.depth, Layer16(m.layer), 0);
    }
    if (target.Image)
        *target.Image = DragImage.copy();
    // A shift of 1 pixel, as in an unsteady click, asks for no redraw and does not set
    // NodeChanged; 2 pixels do both.
    if (std::abs(x - DragStart.x()) >= 2 || std::abs(y - DragStart.y()) >= 2) {
        fx.DrawSurfaces = true;
        NodeChanged = true;
    }
}

void SectionEditor::DrawRubberBand(const EditLine &target, int x, int y, EditEffects &fx)
{
    if (!Dragging())
        return;
    // Restoring the image first removes the rectangle drawn by the previous move.
    if (target.Image) {
        *target.Image = DragImage.copy();
        Canvas canvas(*target.Image);
        canvas.Pen = CanvasPen{0xFFFFFF, 1, PenStyle::Solid, PenMode::Not};
        canvas.Brush = CanvasBrush{0xFFFFFF, BrushStyle::Clear};
        canvas.Rectangle(std::min(DragStart.x(), x), std::min(DragStart.y(), y),
                         std::max(DragStart.x(), x) + 1, std::max(DragStart.y(), y) + 1);
    }
    const ModelSection &section = *target.Section;
    // The distance is the straight line between the two stations' map positions, and the cursor's
    // height plays no part: 300 east and 400 north give "Dist: 500.0".
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
    section.StationPosition(section.XToStation(DragStart.x()), e1, n1);
    section.StationPosition(section.XToStation(x), e2, n2);
    fx.DistanceText = Format("Dist: %.1f", std::hypot(e2 - e1, n2 - n1));
}

void SectionEditor::Copy(const InterpLine &surface)
{
    NodeClipboard = surface.SelectedNodes();
}

int SectionEditor::Cut(InterpLine &surface)
{
    // Copied before the deletion, which would take away the very nodes to be copied.
    Copy(surface);
    return surface.DeleteSelected();
}

bool SectionEditor::Paste(InterpLine &surface, const ModelSection &section) const
{
    if (NodeClipboard.empty())
        return false;
    // AdoptLine runs second so that it finds the pasted nodes in place. The clipboard is kept, so
    // the same nodes can be pasted into several lines.
    surface.PasteNodes(NodeClipboard);
    surface.AdoptLine(section);
    return true;
}
