// Lower layers never include higher ones: platform < core < tables < grids < model < the widget side
// (the ui/ folders) < gridtool and dataviewer < app. gridtool and dataviewer stand beside each other,
// and product code never includes the tests. Tests of a folder sit at that folder's layer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int NoLayer = -1;

// The layer of a file or include target given relative to the project root; NoLayer when the path
// belongs to no layer (generated headers, system headers, fixtures).
int LayerOf(const std::string &rel)
{
    static const std::map<std::string, int> layers = {
        {"platform", 0}, {"core", 1},     {"tables", 2},     {"grids", 3}, {"model", 4},
        {"widgets", 5},  {"gridtool", 6}, {"dataviewer", 6}, {"app", 7},
    };
    std::string path = rel;
    if (path.rfind("tests/", 0) == 0) {
        path.erase(0, 6);
        // Shared test support serves every layer's tests, so it stands on the platform alone; its ui/
        // side serves the window tests and stands with the widgets.
        if (path.rfind("support/ui/", 0) == 0)
            return layers.at("widgets");
        if (path.rfind("support/", 0) == 0 || path.rfind("layering/", 0) == 0)
            return layers.at("platform");
        if (path.rfind("fixtures/", 0) == 0)
            return NoLayer;
    }
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return NoLayer;
    const std::string top = path.substr(0, slash);
    const auto it = layers.find(top);
    if (it == layers.end() || top == "widgets")
        return NoLayer;
    if (it->second <= layers.at("grids") && path.compare(slash, 4, "/ui/") == 0)
        return layers.at("widgets");
    return it->second;
}

std::string TopFolder(const std::string &rel)
{
    std::string path = rel.rfind("tests/", 0) == 0 ? rel.substr(6) : rel;
    return path.substr(0, path.find('/'));
}

// Whether a file at `from` may include `to` (both relative to the project root).
bool MayInclude(const std::string &from, const std::string &to)
{
    const bool fromTests = from.rfind("tests/", 0) == 0;
    if (!fromTests && to.rfind("tests/", 0) == 0)
        return false;
    const int a = LayerOf(from);
    const int b = LayerOf(to);
    if (a == NoLayer || b == NoLayer)
        return true;
    if (b < a)
        return true;
    // The same layer: gridtool and dataviewer share one but do not include each other.
    return b == a && (a != LayerOf("gridtool/x") || TopFolder(from) == TopFolder(to));
}

// The name in a line '#include "name"'; empty for any other line.
std::string QuotedInclude(const std::string &line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return {};
    const size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// Calls visit(path) for every .h and .cpp file under dir; nothing when dir is missing.
template <typename Visit> void ForEachSource(const fs::path &dir, Visit visit)
{
    if (!fs::exists(dir))
        return;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            visit(entry.path());
    }
}

// Every include that goes up the layers, as "file: include line".
std::vector<std::string> UpwardIncludes(const fs::path &root)
{
    std::vector<std::string> out;
    for (const char *folder :
         {"platform", "core", "tables", "grids", "model", "app", "gridtool", "dataviewer", "tests"})
        ForEachSource(root / folder, [&](const fs::path &file) {
            const std::string rel = fs::relative(file, root).generic_string();
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                std::string target = QuotedInclude(line);
                if (target.empty())
                    continue;
                // A name beside the file ("ui_x.h", "../model/x.h") resolves from its folder first.
                const fs::path beside = (file.parent_path() / target).lexically_normal();
                if (fs::exists(beside))
                    target = fs::relative(beside, root).generic_string();
                if (!MayInclude(rel, target))
                    out.push_back(rel + ": " + line);
            }
        });
    return out;
}

bool IdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Every line of a model/ file that names the process-wide settings object, as "file: line". The
// windows read the settings and pass them down; only the object's own files name it.
std::vector<std::string> ModelLinesNamingGlobals(const fs::path &root)
{
    static const std::string name = "Globals";
    std::vector<std::string> out;
    ForEachSource(root / "model", [&](const fs::path &file) {
        if (file.stem() == "globalobject")
            return;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
                if ((at == 0 || !IdentifierChar(line[at - 1])) &&
                    (at + name.size() == line.size() || !IdentifierChar(line[at + name.size()]))) {
                    out.push_back(fs::relative(file, root).generic_string() + ": " + line);
                    break;
                }
    });
    return out;
}

} // namespace

TEST(Layering, NoIncludeGoesUpTheLayers)
{
    const auto offenders = UpwardIncludes(KORVEL_SOURCE_DIR);
    std::string all;
    for (const auto &o : offenders)
        all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}

TEST(Layering, CheckerSeesUpwardIncludes)
{
    // A planted tree: each file includes one header; the checker must find exactly the bad ones.
    struct Case {
        const char *file;
        const char *include;
        bool upward;
    };
    const Case cases[] = {
        {"core/fine.cpp", "platform/shell.h", false},
        {"core/same.cpp", "core/fine.h", false},
        {"core/up.cpp", "model/modelsection.h", true},
        {"platform/up.h", "core/myutils.h", true},
        {"model/towidgets.h", "core/ui/formstate.h", true},
        {"model/relative.cpp", "../app/aeminterp.h", true},
        {"core/ui/down.cpp", "model/modelsection.h", false},
        {"grids/ui/toapp.cpp", "app/aeminterp.h", true},
        {"app/down.cpp", "gridtool/mosvane.h", false},
        {"gridtool/up.cpp", "app/aeminterp.h", true},
        {"gridtool/beside.cpp", "dataviewer/tabrix.h", true},
        {"app/generated.cpp", "ui_aeminterp.h", false},
        {"model/totests.cpp", "tests/support/tempfolder.h", true},
        {"tests/core/support.cpp", "tests/support/tempfolder.h", false},
        {"tests/model/towindow.cpp", "app/aeminterp.h", true},
        {"tests/app/fixture.cpp", "tests/model/interpfixture.h", false},
        {"tests/core/ui/widget.cpp", "core/ui/formstate.h", false},
        {"tests/core/widget.cpp", "core/ui/formstate.h", true},
        {"tests/support/ui/room.cpp", "core/ui/chartlib.h", false},
        {"tests/support/room.cpp", "core/ui/chartlib.h", true},
        {"tests/model/room.cpp", "tests/support/ui/textroom.h", true},
        {"tests/dataviewer/room.cpp", "tests/support/ui/textroom.h", false},
    };
    const fs::path root = fs::temp_directory_path() / ("korvel_layers_probe_" + std::to_string(::getpid()));
    std::set<std::string> expected;
    for (const Case &c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "// probe\n#include <QString>\n#include \"" << c.include << "\"\n";
        if (c.upward)
            expected.insert(std::string(c.file) + ": #include \"" + c.include + "\"");
    }
    // The relative include must resolve to a file that exists.
    fs::create_directories(root / "app");
    std::ofstream(root / "app" / "aeminterp.h") << "\n";
    const auto found = UpwardIncludes(root);
    fs::remove_all(root);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size());
}

TEST(Layering, ModelReadsNoProcessWideSettings)
{
    const auto offenders = ModelLinesNamingGlobals(KORVEL_SOURCE_DIR);
    std::string all;
    for (const auto &o : offenders)
        all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}

TEST(Layering, CheckerSeesModelLinesNamingTheSettings)
{
    struct Case {
        const char *file;
        const char *line;
        bool found;
    };
    const Case cases[] = {
        {"model/reads.cpp", "    const int slot = Globals.CurrentSlot;", true},
        {"model/writes.h", "inline void Off() { Globals.ShowLineDir = false; }", true},
        {"model/globalobject.cpp", "GlobalObject Globals;", false},
        {"model/globalobject.h", "extern GlobalObject Globals;", false},
        {"model/style.cpp", "SectionStyle SectionStyleFrom(const GlobalObject &settings);", false},
        {"model/longer.cpp", "int GlobalsSeen = 0; // MyGlobals", false},
        {"app/window.cpp", "    Globals.PenMode = 4;", false},
    };
    const fs::path root = fs::temp_directory_path() / ("korvel_globals_probe_" + std::to_string(::getpid()));
    std::set<std::string> expected;
    for (const Case &c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "// probe\n" << c.line << "\n";
        if (c.found)
            expected.insert(std::string(c.file) + ": " + c.line);
    }
    const auto found = ModelLinesNamingGlobals(root);
    fs::remove_all(root);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}
