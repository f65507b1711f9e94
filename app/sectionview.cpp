/*
 * Keeps the list of displayed line indexes and does the arithmetic on the view window held in
 * AEMData. Zoom sets the stations and the top RL only, so Refresh has to follow it to bring the
 * bottom RL in line with them.
 */
#include "app/sectionview.h"

#include "model/aeminterpdata.h"

#include <algorithm>
#include <cmath>

void SectionView::Build(int centralLine)
{
    if (Count < 1)
        Count = 1;
    central_ = Count / 2;
    lines_.clear();
    for (int k = 0; k < Count; ++k)
        lines_.push_back(Reversed ? centralLine - central_ + k : centralLine + (Count - central_ - 1 - k));
}

void SectionView::SetLines(std::vector<int> lines, int centralPosition)
{
    lines_ = std::move(lines);
    central_ = centralPosition;
}

int SectionView::LineAt(int position) const
{
    return position >= 0 && position < Positions() ? lines_[static_cast<size_t>(position)] : -1;
}

bool SectionView::IsDisplayed(int line) const
{
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int SectionView::PreviousPage(int current) const
{
    return std::max(current - Count, 0);
}

int SectionView::NextPage(int current, int lineCount) const
{
    return std::min(current + Count, lineCount - 1);
}

float SectionView::ValidExaggeration(float value)
{
    // Not-a-number fails the comparison too and so becomes 1.
    return value > 0 ? value : 1.0f;
}

void SectionView::Zoom(AEMData &data, int32_t station1, int32_t station2, float topRL)
{
    data.ViewMinStation = static_cast<float>(station1);
    data.ViewMaxStation = static_cast<float>(station2);
    data.ViewMaxRL = topRL;
}

void SectionView::Pan(AEMData &data, float stations, float rl)
{
    data.ViewMinStation += stations;
    data.ViewMaxStation += stations;
    data.ViewMinRL -= rl;
    data.ViewMaxRL -= rl;
}

void SectionView::Refresh(AEMData &data, int width, int height)
{
    if (!data.ViewWindowSet || height <= 1)
        return;
    // Stations 0 to 1000 across 500 pixels are 2 metres per pixel; 200 pixels of height at
    // exaggeration 2 then put the bottom RL 200 metres below the top.
    const double metresPerPixel = (std::trunc(data.ViewMaxStation) - std::trunc(data.ViewMinStation)) /
                                  static_cast<double>(std::max(width, 1));
    if (VerticalExaggeration == 0)
        VerticalExaggeration = 1.0f;
    data.ViewMinRL = static_cast<float>(data.ViewMaxRL - height * metresPerPixel / VerticalExaggeration);
}
