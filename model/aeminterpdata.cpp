/*
 * Holds the survey lines of a project and, for each, its data set: the sections, interpreted
 * surfaces, annotations and the picture they are drawn into. Loading a data set reads the section
 * first, since the surface and annotation files are named after the section's path and read
 * against it. SelectLine then paints in layers on one image, the section at the bottom, so the
 * order of the drawing calls decides what covers what. All lines share one view window, taken from
 * the first line drawn and copied into each line as it is selected. Methods taking a line index do
 * nothing for one without a data set.
 */
#include "model/aeminterpdata.h"

#include "core/myutils_convert.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/canvas.h"
#include "model/emprofile.h"
#include "model/interpline.h"
#include "model/inversionrecords.h"
#include "model/modelsection.h"
#include "model/sectiondrawing.h"

#include <QPainter>

#include <cmath>
#include <filesystem>

namespace {

bool FileExists(const std::string &path)
{
    // The error code keeps the check from throwing; a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// ItemText returns a reference, so the text for an index out of range has to outlive the call.
const std::string EmptyText;

} // namespace

// ---- AEMDataSet ----

AEMDataSet::AEMDataSet(bool viewSet)
    : Interp(std::make_unique<InterpLine>()), Annotations(std::make_unique<AnnotLine>()),
      LineName(NoLineName), Control(std::make_unique<ModelControl>())
{
    // The first section is made here and Section falls back on it, which is why callers use the
    // result without a null check.
    Sections[0] = std::make_unique<ModelSection>();
    Sections[0]->StationViewSet = viewSet;
    for (auto &s : Surfaces)
        s = std::make_unique<InterpLine>();
}

AEMDataSet::~AEMDataSet() = default;

// The section of the current slot, or the first one when the slot is out of range or empty.
ModelSection *AEMDataSet::Section() const
{
    const int slot = CurrentSlot;
    if (slot >= 0 && slot < static_cast<int>(Sections.size()) && Sections[slot])
        return Sections[slot].get();
    return Sections[0].get();
}

bool AEMDataSet::Load(ModelSection *section, bool useLineDirections, bool keepReader,
                      const SectionReadOptions &options)
{
    if (!section || section->Loaded)
        return Loaded;
    // A reader kept by an earlier call also stops the load here, until Unload lets it go.
    if (!FileExists(FilePath) || Reader)
        return Loaded;
    // The section is emptied and given new helper lines before the read, so nothing of an earlier
    // line mixes with the new one.
    section->Clear();
    section->ComponentCounts.clear();
    section->EMProfile = std::make_unique<eMProfile>();
    section->FlightHeightLine = std::make_unique<InterpLine>();
    section->GridSurfaceLine = std::make_unique<InterpLine>();
    section->UseLineDirections = useLineDirections;
    section->Directions = options.Directions;
    auto reader = std::make_unique<AEMDB>(FilePath);
    // The ids and read options are set before LoadLine, which reads with them.
    reader->SetControlID(Control->ControlID);
    reader->SetModelID(Control->ModelID);
    reader->SetSampleInterval(options.SampleInterval);
    reader->SetReadDecays(options.Decays);
    const bool ok = reader->LoadLine(section, options.Files);
    section->Loaded = ok;
    Loaded = ok;
    section->ComputeExtents();
    section->LineName = reader->GetLineName();
    reader->LoadRuns(Control.get());
    // Otherwise the reader is destroyed on return, and a later Load is not held back by it.
    if (keepReader)
        Reader = std::move(reader);
    return Loaded;
}

bool AEMDataSet::Unload()
{
    if (Loaded) {
        Loaded = false;
        Reader.reset();
    }
    return Loaded;
}

void AEMDataSet::ClearImage()
{
    // Blackened in place, so the picture keeps its size.
    if (!SectionImage.isNull())
        SectionImage.fill(Qt::black);
}

// ---- AEMData ----

AEMData::AEMData() = default;
AEMData::~AEMData() = default;

// A line whose data set was dropped by Clear(false) still counts in LineCount but is not valid, so
// its name can be asked for and its data cannot.
bool AEMData::IsValid(int i) const
{
    return i >= 0 && i < LineCount() && Lines[i].DataSet != nullptr;
}

AEMDataSet *AEMData::GetDataSet(int i) const
{
    return IsValid(i) ? Lines[i].DataSet.get() : nullptr;
}

const std::string &AEMData::ItemText(int i) const
{
    return i >= 0 && i < LineCount() ? Lines[i].Name : EmptyText;
}

std::vector<std::string> AEMData::ItemTexts() const
{
    std::vector<std::string> out;
    out.reserve(Lines.size());
    for (const auto &l : Lines)
        out.push_back(l.Name);
    return out;
}

int AEMData::IndexOf(const std::string &itemText) const
{
    for (int i = 0; i < LineCount(); ++i)
        if (Lines[i].Name == itemText)
            return i;
    return -1;
}

std::string AEMData::FullPath(const std::string &name) const
{
    // A name starting with '/' is already full, and without a project folder there is nothing to
    // add. "/survey" and "L10.db" give "/survey/L10.db"; a folder already ending in '/' gets no
    // second one.
    if (name.empty() || name.front() == '/' || ProjectFolder.empty())
        return name;
    std::string folder = ProjectFolder;
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

void AEMData::AddDataSet(const std::string &name)
{
    Lines.push_back({name, std::make_unique<AEMDataSet>(ViewWindowSet)});
}

void AEMData::Clear(bool dropNames)
{
    if (dropNames) {
        Lines.clear();
        return;
    }
    // The names and their positions stay, so indices held elsewhere still point to the same lines.
    for (auto &l : Lines)
        l.DataSet.reset();
}

bool AEMData::LoadDataSet(int i, const std::string &path, const SectionReadOptions &options)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return false;
    ModelSection *section = ds->Section();
    ds->Active = true;
    ds->FilePath = FullPath(path);
    // LoadInterpretation and LoadAnnotations append their suffixes to this path, so it must be set
    // before they run.
    section->FilePath = ds->FilePath;
    ds->Load(section, LineDirectionsFromTable, false, options);
    if (!ds->Loaded)
        return false;
    // The name comes from the data just read, not from the list's text, and is handed on to the
    // interpretation.
    ds->LineName = section->LineName;
    ds->Interp->LineName = section->LineName;
    LoadInterpretation(i, false);
    LoadAnnotations(i);
    // Missing interpretation or annotation files do not make the load fail; only the section
    // counts.
    return true;
}

// Frees what a line holds in memory but keeps its data set object and its name in the list.
void AEMData::ReleaseDataSet(int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    ds->Unload();
    for (const auto &section : ds->Sections)
        if (section) {
            section->Clear();
            section->EMProfile = std::make_unique<eMProfile>();
            // The pictures are dropped below, so the section has to be painted anew when it is
            // next shown.
            section->NeedsRedraw = true;
        }
    // A null image releases the pixels, and the cursor and drill hole drawing skip it.
    ds->SectionImage = QImage();
    ds->SecondImage = QImage();
}

// Reads the working surface from the current layer's file and a reference for each layer that is
// on. The result tells only whether the working surface was read; references do not affect it.
bool AEMData::LoadInterpretation(int i, bool saveAfterLoad)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return false;
    ModelSection *section = ds->Section();
    bool read = false;
    for (int s = 0; s < 5; ++s) {
        const std::string file = section->FilePath + std::string(InterpFileSuffixes[s]);
        bool unread = false;
        InterpLine &work = *ds->Interp;
        if (s == InterpLayer.Current) {
            work.Colour = InterpLayer.Colours[s];
            work.LineName = section->LineName;
            // Named before the read, so the surface has its file name even when the file does not
            // exist yet.
            work.FileName = file;
            if (work.LoadCSV(file, section, false)) {
                read = true;
                if (saveAfterLoad)
                    work.Save();
            } else {
                // Nodes left from an earlier file would otherwise show as this line's
                // interpretation.
                work.Clear();
            }
            unread = work.UnreadFile == file;
        }
        // The current surface is read twice when it is on: its own object is only drawn as a reference.
        // A file that did not read cleanly is not read (and reported) twice: the reference shows what
        // the working surface took from it.
        if (InterpLayer.IsOn(s) && unread) {
            InterpLine &reference = *ds->Surfaces[s];
            reference.Clear();
            for (const auto &[station, node] : work.Nodes)
                if (node.Deleted == 0)
                    reference.Nodes.insert_or_assign(station, node);
            reference.LineName = work.LineName;
            // Marks the reference as coming from a file that did not read cleanly, just as the
            // working surface is marked.
            reference.UnreadFile = file;
            reference.Loaded = work.Loaded;
        } else if (InterpLayer.IsOn(s)) {
            ds->Surfaces[s]->LoadCSV(file, section, false);
        }
    }
    return read;
}

bool AEMData::LoadAnnotations(int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return false;
    ModelSection *section = ds->Section();
    AnnotLine &annotations = *ds->Annotations;
    const std::string file = section->FilePath + std::string(AnnotationFileSuffix);
    annotations.LineName = section->LineName;
    // Set even when the read below fails, so the annotations keep the file name that belongs to
    // this line.
    annotations.FileName = file;
    if (!annotations.LoadCSV(file, &section)) {
        // The line holds nothing the file does not: there is nothing to write back.
        annotations.DeleteAll();
        annotations.Modified = false;
        return false;
    }
    // Opening never writes, nor does a save with no annotation edit: positions completed here are
    // written with the next edit.
    annotations.Modified = false;
    return true;
}

// Makes line i the one shown and paints everything on it. The first selection draws twice: once
// with the section's own window, which becomes the shared one, and again within it.
void AEMData::SelectLine(int i, const SectionStyle &style)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    if (!ViewWindowSet) {
        // With the flag off, the section is drawn before any shared window exists, and
        // TakeViewWindow then reads the window it ended up with.
        ds->Sections[0]->StationViewSet = false;
        DrawSection(i, LogResistivity, style);
        TakeViewWindow(i); // the first line drawn defines the shared window
    }
    ViewWindowSet = true;
    ds->Sections[0]->StationViewSet = true;
    // The window goes in before the drawing, as the layers that follow are placed by the section's
    // view.
    SetViewWindow(i);
    DrawSection(i, LogResistivity, style);
    // A copy, because drawing the holes may change the options; the labels it leaves are kept for
    // the caller while the style stays as it was.
    DH holeOptions = style.Drilling;
    DrawDrillHoles(i, holeOptions);
    HoleLogLabels = holeOptions.LogLabels;
    DrawInterpLines(i, false, style);
    DrawAnnotations(i);
    DrawColourBars(i, style);
}

void AEMData::DrawSection(int i, bool logResistivity, const SectionStyle &style)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    ds->DrawResult1 = 0;
    // An inactive line gets a black picture and keeps its last DrawResult2.
    if (ds->Active)
        ds->DrawResult2 =
            PaintSection(*ds->Section(), ds->SectionImage, ds->SecondImage, logResistivity, style);
    else
        ds->ClearImage();
}

// Draws the reference surfaces first, then the working surface and the grid surface in the order
// the style asks for, and the flight height last, so that it lies on top. The placing comes from
// the first section, whichever slot is current.
void AEMData::DrawInterpLines(int i, bool onlyOriginal, const SectionStyle &style)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    ds->SurfaceNodesDrawn = 0;
    if (!ds->Active) {
        ds->ClearImage();
        return;
    }
    ModelSection &first = *ds->Sections[0];
    const auto takePen = [&](InterpLine &line) {
        line.RasterMode = style.PenMode;
        line.PenWidth = style.PenWidth;
    };
    for (int s = 0; s < 5; ++s) {
        // The current layer is drawn below from ds->Interp, which holds the edits, and not from
        // its reference.
        if (s == InterpLayer.Current || !InterpLayer.IsOn(s))
            continue;
        InterpLine &surface = *ds->Surfaces[s];
        surface.ShowNodes = 0;
        // Entry 5 follows the five layer colours (0 to 4) and is shared by all references, which
        // sets them apart from the working surface.
        surface.Colour = InterpLayer.Colours[5];
        takePen(surface);
        surface.Draw(ds->SectionImage, first, onlyOriginal, false);
    }
    ds->Interp->Colour = InterpLayer.Colours[InterpLayer.Current];
    takePen(*ds->Interp);

    InterpLine *grid = first.GridSurfaceLine.get();
    const bool gridOn = style.GridSurfaceOn && grid;
    if (gridOn) {
        // The grid is sampled again only when it has no nodes or another file is named, so a
        // redraw does not read it each time.
        const bool stale = grid->CountNodes() == 0 || grid->FileName != style.GridSurfaceFile;
        if (stale && FileExists(style.GridSurfaceFile))
            grid->LoadGrid(style.GridSurfaceFile, first, style.GridSurfaceFactor, style.GridSurfaceOffset);
        grid->Colour = style.GridSurfaceColour;
        takePen(*grid);
        grid->ShowNodes = 0;
    }
    auto drawWorking = [&] {
        ds->SurfaceNodesDrawn =
            static_cast<int16_t>(ds->Interp->Draw(ds->SectionImage, first, onlyOriginal, false));
    };
    auto drawGrid = [&] {
        if (gridOn)
            grid->Draw(ds->SectionImage, first, true, false);
    };
    // The later one covers the earlier: order 0 puts the grid surface over the working surface,
    // any other value puts it beneath.
    if (style.GridDisplayOrder == 0) {
        drawWorking();
        drawGrid();
    } else {
        drawGrid();
        drawWorking();
    }
    if (style.ShowSystemHeight && first.FlightHeightLine) {
        first.FlightHeightLine->RasterMode = style.PenMode;
        first.FlightHeightLine->Draw(ds->SectionImage, first, true, true);
    }
}

void AEMData::DrawAnnotations(int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    // Reset first, so hidden annotations or an inactive line report none drawn.
    ds->AnnotationsDrawn = 0;
    if (ds->AnnotationsShown && ds->Active)
        ds->AnnotationsDrawn =
            static_cast<int16_t>(ds->Annotations->Draw(ds->SectionImage, *ds->Sections[0]));
}

// Passes options by reference to the drawing, which can hand values back through it; SelectLine
// takes its labels that way.
void AEMData::DrawDrillHoles(int i, DH &options)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds || DrillHoles::Count(Holes) == 0 || !ds->Active || ds->SectionImage.isNull())
        return;
    DrawHolesOnSection(ds->SectionImage, *ds->Section(), Holes, options);
}

void AEMData::DrawColourBars(int i, const SectionStyle &style)
{
    AEMDataSet *ds = GetDataSet(i);
    if (ds && ColourBarsEnabled(style.ColourBars))
        PaintValueBars(*ds->Section(), ds->SectionImage, style);
}

void AEMData::SetViewWindow(int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    ModelSection &s = *ds->Section();
    // A kept clean picture belongs to the window it was drawn for.
    if (s.ViewMinRL != ViewMinRL || s.ViewMaxRL != ViewMaxRL ||
        s.ViewMinStation != static_cast<int32_t>(ViewMinStation) ||
        s.ViewMaxStation != static_cast<int32_t>(ViewMaxStation))
        s.NeedsRedraw = true;
    // Stations are cut to whole numbers here and in the comparison above: a shared 1250.7 is
    // stored as 1250 and compares equal next time, so the fraction alone does not force a redraw.
    s.ViewMinRL = ViewMinRL;
    s.ViewMaxRL = ViewMaxRL;
    s.ViewMinStation = static_cast<int32_t>(ViewMinStation);
    s.ViewMaxStation = static_cast<int32_t>(ViewMaxStation);
}

// The reverse of SetViewWindow: the section's window becomes the one all lines share.
void AEMData::TakeViewWindow(int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds)
        return;
    const ModelSection &s = *ds->Section();
    ViewMinRL = s.ViewMinRL;
    ViewMaxRL = s.ViewMaxRL;
    ViewMinStation = static_cast<float>(s.ViewMinStation);
    ViewMaxStation = static_cast<float>(s.ViewMaxStation);
}

void AEMData::InvalidateHistograms()
{
    // Reaches only the section of each line's current slot; lines without a data set are passed
    // over.
    for (auto &l : Lines)
        if (l.DataSet)
            l.DataSet->Section()->HistogramValid = false;
}

void AEMData::SetCurrentSection(int i)
{
    for (int k = 0; k < LineCount(); ++k)
        if (Lines[k].DataSet)
            Lines[k].DataSet->UnderCursor = k == i;
}

void AEMData::DrawCursorLine(int x, int i)
{
    AEMDataSet *ds = GetDataSet(i);
    if (!ds || ds->SectionImage.isNull())
        return;
    // Painted into the picture itself, so the line stays there until the section is drawn again.
    QPainter painter(&ds->SectionImage);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2, Qt::SolidLine));
    painter.drawLine(x, 0, x, ds->SectionImage.height());
}

void AEMData::SetClipRanges(int i, const std::string &minRes, const std::string &maxRes,
                            const std::string &minLogRes, const std::string &maxLogRes)
{
    AEMDataSet *ds = GetDataSet(i);
    // The fallbacks below are the section's own data limits, which mean something only once it is
    // loaded.
    if (!ds || !ds->Section()->Loaded)
        return;
    ModelSection &s = *ds->Section();
    // Each limit falls back by itself, so a text that is no number for the minimum still lets a
    // typed maximum apply.
    s.ClipMinRes = StrToFloatDefault(minRes, s.MinRes);
    s.ClipMaxRes = StrToFloatDefault(maxRes, s.MaxRes);
    s.ClipMinLogRes = StrToFloatDefault(minLogRes, s.MinLogRes);
    s.ClipMaxLogRes = StrToFloatDefault(maxLogRes, s.MaxLogRes);
}
