#pragma once
// Which flight lines the main window displays and how it looks at them, without any widget: the
// central line and the number of sections, their order on the screen, paging through the line list,
// the vertical exaggeration, and the arithmetic of zoom, pan and refresh on the view window that all
// displayed sections share (the window itself is kept by the data model).

#include <cstdint>
#include <vector>

class AEMData;

class SectionView {
public:
    // Sections shown at once: 1, 2, 3, 4, 5, 7, 9 or 11.
    int Count = 1;
    // Without reversal the line index grows upwards on the screen, with it downwards.
    bool Reversed = false;
    float VerticalExaggeration = 1.0f;

    // The displayed lines around a central line (a position in the line list); positions outside the
    // list hold indexes that are no line. A count below 1 is taken as 1.
    void Build(int centralLine);
    // A list as it is given, for a window that shows lines of its own choosing.
    void SetLines(std::vector<int> lines, int centralPosition);
    const std::vector<int> &Lines() const { return lines_; }
    int Positions() const { return static_cast<int>(lines_.size()); }
    // The screen position of the central line: the middle, or just below it for an even count.
    int CentralPosition() const { return central_; }
    // The line at a screen position, -1 outside the list.
    int LineAt(int position) const;
    int CentralLine() const { return LineAt(central_); }
    bool IsDisplayed(int line) const;

    // The central line of the page before or after, within a list of lineCount lines.
    int PreviousPage(int current) const;
    int NextPage(int current, int lineCount) const;

    // A vertical exaggeration as typed or stored: zero, less or no number is taken as 1.
    static float ValidExaggeration(float value);

    // The view window shows the stations from station1 to station2 with topRL at the top.
    static void Zoom(AEMData &data, int32_t station1, int32_t station2, float topRL);
    // Moves the view window by a number of stations and metres of RL (the picture follows the mouse).
    static void Pan(AEMData &data, float stations, float rl);
    // The lowest RL of the view window follows from its station range across a picture of width by
    // height pixels and the vertical exaggeration; nothing changes before the window is set or for a
    // picture without height.
    void Refresh(AEMData &data, int width, int height);

private:
    std::vector<int> lines_;
    int central_ = 0;
};
