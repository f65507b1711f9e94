// Selection and editing of the nodes of a surface.
#include "model/interpline.h"

#include <algorithm>
#include <iterator>

// Starts a new selection: the flag is cleared on every node first, deleted ones included. With a
// station tolerance of 50, a node at 1000 is hit from 951 to 1049.
bool InterpLine::SelectAt(int32_t station, float rl, bool onlyOriginal)
{
    bool any = false;
    for (auto &[s, node] : Nodes) {
        node.Selected = 0;
        if (node.Deleted != 0 || (onlyOriginal && node.Original != 1))
            continue;
        const bool inStation =
            node.Station - StationTolerance < station && station < node.Station + StationTolerance;
        const bool inRL = node.RL - RLTolerance < rl && rl < node.RL + RLTolerance;
        if (inStation && inRL) {
            node.Selected = 1;
            any = true;
        }
    }
    return any;
}

// Replaces the selection as SelectAt does. Boxes that merely touch do not overlap: with a station
// tolerance of 50, a node at 1000 is reached by a rectangle starting at 1049 but not by one
// starting at 1050.
void InterpLine::SelectInRect(int32_t s1, int32_t s2, float top, float bottom)
{
    for (auto &[s, node] : Nodes) {
        node.Selected = 0;
        if (node.Deleted != 0)
            continue;
        if (s1 < node.Station + StationTolerance && node.Station - StationTolerance < s2 &&
            node.RL + RLTolerance > bottom && node.RL - RLTolerance < top)
            node.Selected = 1;
    }
}

void InterpLine::SelectAll(uint8_t flag)
{
    for (auto &[s, node] : Nodes)
        if (node.Deleted == 0)
            node.Selected = flag;
}

// Adds to the selection already there. With seven live nodes and n = 2, the first, fourth and
// seventh are selected.
void InterpLine::SelectEveryNth(int n)
{
    // A step below 1 would never advance past a selected node.
    const auto step = static_cast<std::ptrdiff_t>(std::max(n, 1));
    auto it = Nodes.begin();
    while (it != Nodes.end()) {
        if (it->second.Deleted != 0) {
            ++it;
            continue;
        }
        it->second.Selected = 1;
        ++it;
        const auto left = std::distance(it, Nodes.end());
        // Limited to the entries left, since advancing a map iterator past the end is undefined.
        std::advance(it, std::min(step, left));
    }
}

// The nodes stay in the map with Selected still set, so a second call counts them again.
int InterpLine::DeleteSelected()
{
    int n = 0;
    for (auto &[s, node] : Nodes)
        if (node.Selected != 0) {
            node.Deleted = 1;
            ++n;
        }
    return n;
}

dot InterpLine::FirstSelected() const
{
    for (const auto &[s, node] : Nodes)
        if (node.Selected != 0)
            return node;
    // Its Station of -99999 tells the caller that nothing was selected.
    return dot{};
}

void InterpLine::ToggleEndPoint()
{
    for (auto &[s, node] : Nodes) {
        if (node.Selected == 0)
            continue;
        node.EndPoint = node.EndPoint == 0 ? 1 : 0;
        // An end node gets mode 1 if it had none; switching the end off keeps the mode for the
        // next toggle.
        if (node.EndPoint == 1 && node.EndPointMode == 0)
            node.EndPointMode = 1;
    }
}

void InterpLine::SetEndPointMode(int16_t mode)
{
    for (auto &[s, node] : Nodes)
        if (node.Selected != 0) {
            node.EndPoint = 1;
            node.EndPointMode = mode;
        }
}

// Deleted nodes change too but stay deleted. Afterwards Revert finds nothing to remove, as no node
// has Original 0.
void InterpLine::FixInterpolated()
{
    for (auto &[s, node] : Nodes) {
        node.EndPoint = 0;
        node.Original = 1;
        node.EndPointMode = 0;
    }
}

void InterpLine::Revert()
{
    for (auto &[s, node] : Nodes)
        if (node.Original == 0)
            node.Deleted = 1;
}

void InterpLine::DeleteBelowDepth(int32_t maxDepth)
{
    if (maxDepth <= 0)
        return;
    // A null depth of -99999 is never above a positive maximum, so nodes without a depth stay.
    for (auto &[s, node] : Nodes)
        if (node.Depth > static_cast<float>(maxDepth))
            node.Deleted = 1;
}

void InterpLine::NudgeSelected(float amount, bool onlySelected)
{
    for (auto &[s, node] : Nodes)
        if (!onlySelected || node.Selected != 0) {
            // The two move in opposite directions to keep their sum, the ground level: RL 100 at
            // depth 20, nudged by 5, becomes 105 at 15.
            node.RL += amount;
            node.Depth -= amount;
        }
}

dotlist InterpLine::OriginalNodes() const
{
    dotlist out;
    for (const auto &[s, node] : Nodes)
        if (node.Deleted == 0 && node.Original == 1)
            out.push_back(node);
    return out;
}

dotlist InterpLine::SelectedNodes() const
{
    dotlist out;
    for (const auto &[s, node] : Nodes)
        if (node.Selected == 1)
            out.push_back(node);
    return out;
}

// When two nodes share a station the later one wins. Unlike AddNode this leaves Ranges alone, and
// a foreign Line remains until AdoptLine runs.
void InterpLine::PasteNodes(dotlist nodes)
{
    for (auto &node : nodes)
        Nodes[node.Station] = std::move(node);
}
