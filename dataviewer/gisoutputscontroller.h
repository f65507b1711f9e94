#pragma once
// The table viewer's GIS outputs: the "MapInfo" menu (point, all-column, re-coloured, flight-path and
// coloured tables, the .tab header, the KML overlay), the "Output Tools" page's vector table, and the
// Tools items that keep the records inside polygons, add coordinates, latitude and longitude or grid
// samples, and list hole IDs. The work is in tables/gisoutputs.h and the writers; this controller owns
// the menu items, asks the user through Interaction and tells the outcome.

#include "tables/gisoutputs.h"
#include "tables/mapinfotab.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OutputToolsPage;
class TCSVMainForm;
class QAction;
class QMenu;

class GisOutputsController : public QObject {
    Q_OBJECT
public:
    GisOutputsController(TCSVMainForm &form, QMenu *mapInfoMenu, QMenu *toolsMenu, OutputToolsPage *page);

    // Asks for the coordinate system of a table being written; nothing when the user cancels. The
    // window's projection chooser unless a test sets another.
    std::function<std::optional<std::string>()> ChooseCoordSys;

    // ---- MapInfo menu ----
    void MenuSaveMITabpointsClick();
    void SaveMITabALLPoints1Click();
    void saveMIcopy1Click();
    void MenuSaveMapInfoTabHeaderClick();
    // Tag 0 lines or points with the link, tag 1 points with all columns.
    void SaveMapInfoLinesPoints1Click(int tag);
    void MenuSaveFlightPathClick();
    void SaveFlightPathFromTableGrid1Click();
    void MIImageSaveKML1Click();

    // ---- Output Tools page ----
    void Button7Click();

    // ---- Tools menu ----
    void MenuSaveInsidePolygonClick();
    void SaveInsidepolygonfromASCII1Click();
    void AddCoordinatesMenuClick();
    void AddLatLong1Click();
    void MenuSamplegridvaluesClick();
    void ExtractHoleIDs1Click();

    QAction *Action(const char *name) const;
    OutputToolsPage *Page() const { return page_; }

private:
    struct Target {
        std::string fileName;
        std::string coordSys;
    };
    // The polygon table and the output of an inside-polygon command, asked of the user; nothing when
    // the X and Y columns are not the grid's, a dialog is cancelled or the table holds no polygon.
    struct PolygonJob {
        int x = -1, y = -1;
        std::string output;
        std::unique_ptr<TabGrid> layer;
        PolygonSet polygons; // within layer
    };
    std::optional<PolygonJob> AskPolygonJob(const std::string &folder);
    QAction *AddAction(QMenu *menu, const char *name, const char *caption);
    // The loaded table with the X and Y columns and first data row put into choice; nullptr, told, when
    // no table is loaded or X or Y is not chosen.
    TabGrid *PointTableChoices(PointTableChoice &choice);
    // The save dialog in the table's folder proposing its name with the suffix, then the projection
    // chooser; nothing when either is cancelled or no name is given.
    std::optional<Target> SaveSequence(const std::string &suffix, bool chooseProjection = true);
    std::optional<std::string> AskTabName(const std::string &suffix);
    // The loaded table's file for a command that reads it again, the window's rule for a file changed
    // since it was loaded applied; nothing when the table has no file or the file may not be read (told).
    std::optional<std::string> FileToReadAgain();
    // The table the grid-based commands work on: the loaded one, or one made from the data grid.
    TabGrid *TableFromGrid();
    // The colour of a record from its colour column's text, as the plot draws it now.
    using ColourOfText = std::function<TColor(std::string_view)>;
    ColourOfText RecordColours();
    int Column(const char *comboName) const;
    // The loaded table's column that the picker's grid column shows; -1 for none.
    int TableColumn(const char *comboName) const;
    // 0-based.
    int FirstDataRow() const;
    // The MGA zone asked of the user; nothing when cancelled or not a whole number.
    std::optional<int> AskZone();
    // The loaded table's columns shown again in the data grid and the pickers.
    void ShowTableInGrid();
    void FlightPath(bool fromGrid);
    // Tells the outcome: "Completed OK" (or done) when written, else the reason.
    void Tell(const GisOutcome &outcome, const std::string &done);

    TCSVMainForm &form_;
    OutputToolsPage *page_;
};
