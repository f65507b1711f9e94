// The viewer window's pages that draw or list figures of the table: another table (or the same one set
// up again) takes their figures away; the page in front draws its figures again from the new table.

#include "dataviewer/histogrampage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/lineplotpage.h"
#include "dataviewer/multixypage.h"
#include "dataviewer/rangespage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/temprofilepage.h"
#include "dataviewer/xyplotpage.h"

#include <QTabWidget>

#include <functional>
#include <utility>

void TCSVMainForm::ConnectFigurePages()
{
    connect(this, &TCSVMainForm::PageChosen, this, [this] {
        QWidget *page = Pages()->currentWidget();
        if (page != redrawOnShow_)
            return;
        redrawOnShow_ = nullptr;
        if (page == linePlot_)
            linePlot_->ButtonGoLineClick();
        else if (page == temProfile_)
            temProfile_->ButtonGOTEMClick();
        else if (page == lasPlots_)
            lasPlots_->ButtonGO_LASPlotsClick();
        else if (page == multiXY_)
            multiXY_->ButtonGoMultiXYClick();
        else if (page == histogram_)
            histogram_->ButtonHistGoClick();
    });
}

void TCSVMainForm::ClearPageFigures()
{
    // The XY plot draws itself when it is chosen, or waits for Plot; the ranges wait to be asked.
    const std::pair<QWidget *, std::function<bool()>> pages[] = {
        {xyPlot_, [this] { return xyPlot_->ClearFigures(); }},
        {linePlot_, [this] { return linePlot_->ClearFigures(); }},
        {temProfile_, [this] { return temProfile_->ClearFigures(); }},
        {lasPlots_, [this] { return lasPlots_->ClearFigures(); }},
        {multiXY_, [this] { return multiXY_->ClearFigures(); }},
        {histogram_, [this] { return histogram_->ClearFigures(); }},
        {ranges_, [this] { return ranges_->ClearFigures(); }},
    };
    QWidget *front = Pages()->currentWidget();
    redrawOnShow_ = nullptr;
    for (const auto &[page, clear] : pages) {
        if (!page)
            continue;
        const bool drawn = clear();
        if (drawn && page == front && page != xyPlot_ && page != ranges_)
            redrawOnShow_ = page;
    }
}
