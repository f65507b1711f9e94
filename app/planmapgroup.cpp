/*
 * Passes the map's background colour to and from its colour box, and empties the memo before
 * refilling it with the reference lines.
 */
#include "app/planmapgroup.h"

#include "platform/uitext.h"

PlanMapGroup::PlanMapGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
}

void PlanMapGroup::ShowReferenceLines(const std::vector<std::string> &lines)
{
    Memo1->clear();
    for (const std::string &line : lines)
        Memo1->appendPlainText(ToUi(line));
}

TColor PlanMapGroup::Background() const
{
    return ColorBoxPlanMapBG->Colour();
}

void PlanMapGroup::SetBackground(TColor colour)
{
    ColorBoxPlanMapBG->SelectColour(colour);
}
