/*
 * Writes two picked surfaces and the annotations of each listed line beside its data file.
 * RunAllLines hands each line to a callback, which runs WriteSurface for both picks and then
 * WriteAnnotations on the same section. The helpers answer with text: empty means done, anything
 * else is the reason for skipping the rest of that line. The run's report then decides the result
 * and supplies the error text.
 */
#include "bench/project_interpretation.h"

#include "core/constants.h"
#include "model/alllines.h"
#include "model/annotline.h"
#include "model/interpline.h"
#include "model/modelsection.h"

#include <string_view>
#include <utility>

namespace {

// A user digitises a node every so many stations and lets the program fill the lines between.
constexpr int NodeSpacing = 15;
// The picks: the top of the first layer below the threshold, and the layer below the last one.
constexpr int32_t ConductiveTop = 999;
constexpr int32_t ResistiveBasement = 99;

// The picked surface thinned to the nodes a user would click, the line's last station kept so the
// surface reaches the end, and the gaps filled on straight lines.
std::string WriteSurface(const ModelSection &section, int32_t pick, const PickOptions &options,
                         const std::string &file)
{
    InterpLine picked;
    picked.LineName = section.LineName;
    picked.AutoPickLayerTop(pick, section, false, options);
    InterpLine surface;
    surface.LineName = section.LineName;
    surface.FileName = file;
    int k = 0;
    for (const auto &[station, node] : picked.Nodes) {
        if (node.Deleted != 0)
            continue;
        // k counts only undeleted nodes, and must stand first in the condition so that it advances
        // on each of them. With 40 nodes, none deleted, numbers 0, 15, 30 and the last, 39, are
        // kept.
        if (k++ % NodeSpacing == 0 || station == picked.Nodes.rbegin()->first)
            surface.AddNode(section.LineName, station, node.RL, node.East, node.North, 0, 0, 1, 0,
                            node.Resistivity, node.Depth, node.Layer, 0);
    }
    // Filling needs two nodes with a gap between them; returning here also leaves the file
    // unsaved.
    if (surface.Nodes.size() < 2)
        return file + ": no surface picked";
    surface.interpolate(1, section, 0, options);
    return surface.Save();
}

std::string WriteAnnotations(const ModelSection &section, const std::vector<AnnotationMark> &marks,
                             const std::string &file)
{
    AnnotLine annotations(section.LineName);
    for (const AnnotationMark &m : marks) {
        double east = NullValue, north = NullValue;
        section.StationPosition(m.Station, east, north);
        // east starts at NullValue (-99999), so a station whose position is left unset is caught
        // here too.
        if (east <= 0)
            return file + ": no station " + std::to_string(m.Station) + " on the line";
        annotations.Add(section.LineName, m.Station, m.RL, east, north, false, m.Type, m.Dip, 0, m.Index,
                        m.Width, m.DipExtent, AnnotNullExtent, 1, 2, 0, m.Colour, m.Comment);
    }
    // A line without marks gets no annotation file and still counts as done.
    if (!marks.empty() && !annotations.SaveCSV(file))
        return file + ": not written";
    return {};
}

} // namespace

bool WriteInterpretation(const std::string &folder, const std::vector<LineInterpretation> &lines,
                         const SectionReadOptions &read, float threshold, std::string &error)
{
    PickOptions options;
    options.ResBaseThreshold = threshold;
    AllLinesOptions run;
    run.Read = read;
    run.EveryStation = true;
    std::vector<std::string> files;
    // Keeps the order of lines, because the callback finds a line's marks again by job.Index.
    for (const LineInterpretation &line : lines)
        files.push_back(line.File);
    const AllLinesReport report = RunAllLines(folder, files, run, [&](const LineJob &job) {
        const ModelSection &section = *job.Section;
        for (const auto &[surface, pick] : {std::pair{0, ConductiveTop}, std::pair{1, ResistiveBasement}}) {
            const std::string why =
                WriteSurface(section, pick, options, job.Path + std::string(InterpFileSuffixes[surface]));
            // A failed surface ends the line before its annotations; a surface already saved
            // stays.
            if (!why.empty())
                return LineOutcome::Skipped(why);
        }
        const std::string why = WriteAnnotations(section, lines[static_cast<size_t>(job.Index)].Marks,
                                                 job.Path + std::string(AnnotationFileSuffix));
        return why.empty() ? LineOutcome{} : LineOutcome::Skipped(why);
    });
    if (!report.AnySkipped())
        return true;
    error = report.Summary();
    return false;
}
