/*
 * Reads stored option texts into usable values, keeps the recent list, steps through neighbouring
 * files and builds the calls for outside programs. The readers take a stored text and a default as
 * arguments and do not consult the option table themselves. For a command cell, CommandCellCall
 * parses first and CommandCellQuestion then words that same call, so the question shows what was
 * parsed. No process is started here.
 */
#include "tables/vieweroptions.h"

#include "core/myutils_files.h"
#include "tables/commatext.h"
#include "tables/textcase.h"

#include <QProcess>

#include "platform/uitext.h"

#include <algorithm>
#include <charconv>

const std::vector<ViewerOption> &ViewerOptions()
{
    static const std::vector<ViewerOption> options = {
        {"CheckBoxAutoXYPlot", "Startup.Autoplot", true, "1"},
        {"LabeledEditGridSampleNoDecPlaces", "GridSample.NoDecimalPlaces", false, "2"},
        {"CheckBoxAutoResizeCol", "Startup.AutoColumResize", true, "1"},
        {"CheckBoxOptSecondaryAxisDashLine", "LineChart.SecondaryAxisDashLine", true, "1"},
        {"LabeledEditFixedWidth", "FixedWidth.Width", false, "11"},
        {"CheckBoxCLUTRainBow", "ColourLookUp.Rainbow", true, "0"},
        {"CheckBoxLinkOpenFile", "Link.OpenFile", true, "0"},
        {"LabeledEditStatsStringWidth", "Stats.StringWidth", false, "5"},
        {"CheckBoxAutoCorrect_MI_Tab", "Auto.Correct_MI_Tab", true, "0"},
        {"LabeledEditExecProgram1", "ExecProgram.1", false, ""},
        {"CheckBoxAutoStats", "AutoStats", true, "0"},
        {"CheckBoxNoPromptsMIPoints", "NoPrompts.SaveMIPointsAllCols", true, "0"},
        {"CheckBoxSplitByLines_append", "SplitByLine.AppendFiles", true, "0"},
        // Cells of a table come from outside: running one as a program is off until the user allows it.
        {"CheckBoxRunCommandColumn", "CommandColumn.Run", true, "0"},
    };
    return options;
}

// Only the word true ticks: a stored "1" reads as false, although the option table writes its form
// defaults as "1" and "0".
bool CheckedFromStored(const std::string &stored, bool formDefault)
{
    if (stored.empty())
        return formDefault;
    return SameText(stored, "true");
}

std::string TextFromStored(const std::string &stored, const std::string &formDefault)
{
    return stored.empty() ? formDefault : stored;
}

int IntegerOption(const std::string &text, int fallback)
{
    const std::string_view t = commatext::TrimBlanks(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole trimmed text has to be used up, so "12a", "+5", an empty text and a number too big
    // for int all give the fallback.
    return ec == std::errc() && end == t.data() + t.size() ? value : fallback;
}

int GridSampleDecimals(const std::string &text)
{
    const int decimals = IntegerOption(text, 2);
    return decimals < 0 || decimals > 15 ? 2 : decimals;
}

std::vector<std::string> BuildRecentList(const std::string &storedCommaText, const std::string &current)
{
    std::vector<std::string> list = SplitCells(storedCommaText, CommaText);
    std::erase_if(list, [](const std::string &f) { return f.empty(); });
    if (!current.empty()) {
        // Older copies go before current is put in front, else it would be erased with them.
        std::erase_if(list, [&current](const std::string &f) { return SameText(f, current); });
        list.insert(list.begin(), current);
    }
    if (list.size() > RecentFileLimit)
        list.resize(RecentFileLimit);
    // The cut comes first, so at most 9 names are looked up on disk, and a missing one leaves the
    // list shorter. Current is dropped too when it does not exist.
    std::erase_if(list, [](const std::string &f) { return !AnsiFileExists(f); });
    return list;
}

std::string RecentCommaText(const std::vector<std::string> &files)
{
    return files.empty() ? std::string() : JoinCommaText(files);
}

std::optional<std::string> NeighbourFile(const std::vector<std::string> &names, const std::string &current,
                                         bool next, bool &wrapped)
{
    wrapped = false;
    if (names.empty())
        return std::nullopt;
    const int count = static_cast<int>(names.size());
    // From -1, next leads to 0 without wrapping, while previous gives -2 and so the last name with
    // wrapped set. Names are compared with case, and of equal names the last counts.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (names[static_cast<size_t>(i)] == current)
            at = i;
    int target = at + (next ? 1 : -1);
    if (target >= count) {
        target = 0;
        wrapped = true;
    } else if (target < 0) {
        target = count - 1;
        wrapped = true;
    }
    return names[static_cast<size_t>(target)];
}

ProcessCall ExecProgramCall(const std::string &program, const std::string &cellText)
{
    return {program, {std::string(commatext::TrimBlanks(cellText))}, {}};
}

std::optional<ProcessCall> CommandCellCall(const std::string &cellText)
{
    // The cell text tool "my file.txt" 5 becomes the program tool with the two arguments my
    // file.txt and 5.
    const QStringList parts = QProcess::splitCommand(ToUi(std::string(commatext::TrimBlanks(cellText))));
    if (parts.isEmpty() || parts.front().isEmpty())
        return std::nullopt;
    ProcessCall call;
    call.program = FromUi(parts.front());
    for (qsizetype i = 1; i < parts.size(); ++i)
        call.arguments.push_back(FromUi(parts[i]));
    return call;
}

std::string CommandCellQuestion(const ProcessCall &call)
{
    std::string text = "Run this program from the table's command column?\r\n\r\nProgram: " + call.program;
    if (call.arguments.empty())
        text += "\r\nNo arguments";
    for (size_t i = 0; i < call.arguments.size(); ++i)
        text += "\r\nArgument " + std::to_string(i + 1) + ": " + call.arguments[i];
    return text;
}

std::string NearestExistingFolder(const std::string &path)
{
    std::string p = LocalPath(path);
    // Dropping one character a turn asks for the same folder until its closing slash is gone, then
    // moves up: for /a/b/c.txt with only /a/ present, /a/b/ fails until p is /a/b, which yields
    // /a/. Without a slash the answer is empty.
    while (!p.empty()) {
        const auto slash = p.rfind('/');
        if (slash == std::string::npos)
            return {};
        const std::string folder = p.substr(0, slash + 1);
        if (FolderExists(folder))
            return folder;
        p.pop_back();
    }
    return {};
}
