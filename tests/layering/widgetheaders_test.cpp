// The libraries without windows must build and test without Qt Widgets: no file of theirs outside a
// ui/ folder may include a widget or chart header.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Walks the folders recursively and tests each .h and .cpp file line by line, so the result holds
// one "file: line" entry per matching include, not one per file. Only direct includes count: a
// header that pulls in a widget header through another one is not followed.
std::vector<std::string> Offenders(const fs::path &root)
{
    // The closing \b belongs to the Q(...) names alone, so <QLabel> matches but <QWidgetAction>
    // does not, while the module folders and qcustomplot match as prefixes. Static, so the pattern
    // is compiled once.
    static const std::regex include(
        R"(^\s*#\s*include\s*[<"](QtWidgets/|QtPrintSupport/|qcustomplot|Q(Widget|MainWindow|Dialog|MessageBox|FileDialog|Application|PushButton|Label|LineEdit|ComboBox|CheckBox|RadioButton|GroupBox|TableView|TreeView|ListWidget|Menu|MenuBar|StatusBar|ToolBar|SpinBox|Slider|ProgressBar|Printer|PrintDialog|ScrollArea|Splitter|TabWidget|ColorDialog|InputDialog|Frame|TextEdit|PlainTextEdit|Layout|HBoxLayout|VBoxLayout|GridLayout|AbstractButton|StyledItemDelegate|HeaderView|TableWidget)\b))");
    std::vector<std::string> out;
    for (const char *folder : {"platform", "core", "tables", "grids", "model"}) {
        const fs::path dir = root / folder;
        // The directory iterator throws on a missing folder, and the probe tree below has only
        // core/.
        if (!fs::exists(dir))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            // Both slashes matter: "core/ui/fine.h" is skipped, "core/uitext.h" would still be
            // read.
            if (rel.find("/ui/") != std::string::npos)
                continue;
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (std::regex_search(line, include))
                    out.push_back(rel + ": " + line);
        }
    }
    return out;
}

} // namespace

TEST(Layering, NonWindowLibrariesIncludeNoWidgetHeaders)
{
    const auto offenders = Offenders(KORVEL_SOURCE_DIR);
    std::string all;
    for (const auto &o : offenders)
        all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}

TEST(Layering, CheckerSeesAWidgetInclude)
{
    // Guard against a checker that silently passes everything: a planted file must be found.
    const fs::path root = fs::temp_directory_path() / "korvel_layering_probe";
    fs::create_directories(root / "core");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it.
    std::ofstream(root / "core" / "bad.h") << "#include <QWidget>\n#include \"qcustomplot.h\"\n";
    fs::create_directories(root / "core" / "ui");
    std::ofstream(root / "core" / "ui" / "fine.h") << "#include <QWidget>\n";
    const auto offenders = Offenders(root);
    fs::remove_all(root);
    // Two from bad.h, one per include line, and none from core/ui/fine.h: a third would mean the
    // ui/ exemption is broken.
    EXPECT_EQ(offenders.size(), 2u);
}
