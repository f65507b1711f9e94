#pragma once
// The loaded project (AEMData) and its flight lines (AEMDataSet). A line is listed when the project
// folder is scanned and read from its data file the first time it is displayed.

#include "model/drilling.h"
#include "model/sectionstyle.h"
#include "model/xypoints.h"

#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

class AEMDB;
class AnnotLine;
class InterpLine;
class ModelSection;
struct ModelControl;

// One flight line.
class AEMDataSet {
public:
    // viewSet: the station view of the new section is already set (a shared view window exists).
    explicit AEMDataSet(bool viewSet);
    ~AEMDataSet();
    AEMDataSet(const AEMDataSet &) = delete;
    AEMDataSet &operator=(const AEMDataSet &) = delete;

    // Loads the line's data file into the section once, read with the options given; returns the
    // loaded flag. keepReader keeps the file's reader open afterwards (for the inversion set-up's
    // writers).
    bool Load(ModelSection *section, bool useLineDirections, bool keepReader,
              const SectionReadOptions &options);
    // Back to not loaded, closing a kept reader; the section's data stay until the next load
    // replaces them.
    bool Unload();
    // Fills the whole section image with black.
    void ClearImage();
    // The section in CurrentSlot; slot 0 when that slot was never made.
    ModelSection *Section() const;

    std::array<std::unique_ptr<ModelSection>, 3> Sections; // only slot 0 is made
    int16_t CurrentSlot = 0;            // the section slot every operation on the line uses
    std::unique_ptr<InterpLine> Interp; // the working surface: edited and saved
    std::unique_ptr<AnnotLine> Annotations;
    QImage SectionImage;
    QImage SecondImage;
    std::string LineName;
    bool Loaded = false;
    bool AnnotationsShown = true;
    int16_t SurfaceNodesDrawn = 0;
    int16_t AnnotationsDrawn = 0;
    int DrawResult1 = 0;
    int DrawResult2 = 0;
    bool UnderCursor = false;
    std::string FilePath;
    std::unique_ptr<AEMDB> Reader; // kept after a load only when the caller asks (database edits)
    std::unique_ptr<ModelControl> Control;
    bool Active = true; // a load was asked for; a line that is not active draws black
    std::array<std::unique_ptr<InterpLine>, 5> Surfaces; // surfaces A to E, read when switched on
};

// The project: its line list and the view window shared by all lines.
class AEMData {
public:
    AEMData();
    ~AEMData();
    AEMData(const AEMData &) = delete;
    AEMData &operator=(const AEMData &) = delete;

    int LineCount() const { return static_cast<int>(Lines.size()); }
    // A line index is valid when it lies in the line list and its item carries a data set.
    bool IsValid(int i) const;
    AEMDataSet *GetDataSet(int i) const;
    // The item text of line i: the data file's name as the scan listed it.
    const std::string &ItemText(int i) const;
    std::vector<std::string> ItemTexts() const;
    int IndexOf(const std::string &itemText) const;
    // A data file's full path: relative names lie in the project folder.
    std::string FullPath(const std::string &name) const;

    // Appends a line with a new, empty data set; nothing is read from the file.
    void AddDataSet(const std::string &name);
    // Deletes every data set; unless dropNames the bare names stay listed without data sets.
    void Clear(bool dropNames);
    // Loads line i from path, read with the options given, with its interpretation and annotation
    // files.
    bool LoadDataSet(int i, const std::string &path, const SectionReadOptions &options);
    // True when the current surface's file was read.
    bool LoadInterpretation(int i, bool saveAfterLoad);
    bool LoadAnnotations(int i);
    // Frees what reading line i put in memory (its stations, decays and pictures) and marks it not
    // loaded, so that a pass over every line holds one line at a time. Its name, surfaces and
    // annotations stay as read; showing it again reads it again.
    void ReleaseDataSet(int i);

    // Draws line i in the style given with its overlays into its section image.
    void SelectLine(int i, const SectionStyle &style);
    void DrawSection(int i, bool logResistivity, const SectionStyle &style);
    void DrawInterpLines(int i, bool onlyOriginal, const SectionStyle &style);
    void DrawAnnotations(int i);
    // The drill holes near line i over its section, in the options given; the options' four log
    // texts follow the last hole drawn with a log.
    void DrawDrillHoles(int i, DH &options);
    void DrawColourBars(int i, const SectionStyle &style);
    void SetViewWindow(int i);
    void TakeViewWindow(int i);
    void InvalidateHistograms();
    void SetCurrentSection(int i);
    void DrawCursorLine(int x, int i);
    void SetClipRanges(int i, const std::string &minRes, const std::string &maxRes,
                       const std::string &minLogRes, const std::string &maxLogRes);

    bool RLWindowSet = false;   // kept with the view window in the settings
    bool ViewWindowSet = false; // the first line drawn sets the shared view window
    float ViewMinRL = 1e9f;
    float ViewMaxRL = -1e9f;
    float ViewMinStation = 1e9f;
    float ViewMaxStation = -1e9f;
    bool LogResistivity = false;
    bool LineDirectionsFromTable = false; // the lines came from the first mask (databases)
    std::string ProjectFolder;
    DrillHoles Holes;
    // The log texts of the last drawing that drew a log (see DrawDrillHoles).
    std::array<std::string, 4> HoleLogLabels;
    XYPoints PlanPoints;   // East/North point sets of the plan
    XYZPoints PointsToMap; // East, North and value points of the plan

private:
    struct LineItem {
        std::string Name;
        std::unique_ptr<AEMDataSet> DataSet;
    };
    std::vector<LineItem> Lines;
};
