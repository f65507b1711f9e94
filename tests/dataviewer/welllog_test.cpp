// The viewer's Formula Settings, TESTING and Dates tabs and its well-log tools, headless: each command
// from its control or menu item, dialogs scripted, files read back, and pictures of the pages kept.

#include "core/myutils_convert.h"
#include "dataviewer/datespage.h"
#include "dataviewer/formulasettingspage.h"
#include "dataviewer/lasplotspage.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/testingpage.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/welllogpanel.h"
#include "dataviewer/welllogtools.h"
#include "dataviewer/xyplotpage.h"
#include "platform/uitext.h"
#include "tables/stringgrid.h"
#include "tests/support/keptfiles.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Finds the page by its C++ type anywhere below the window, so a test needs neither a tab index
// nor an object name. findChild gives the first match, or null when there is none; the tests that
// reach a page this way rely on the window holding one of that type.
template <class Page> Page *WellLogPage(TCSVMainForm &form)
{
    return form.findChild<Page *>();
}

// Takes a copy of grid row 0, the column names. A command that adds a column does not change a
// copy taken earlier, so the tests call this again after each command.
std::vector<std::string> HeaderCells(TCSVMainForm &form)
{
    return form.Document.Grid.Row(0);
}

// Leaves its mark on the window: afterwards the given page is the current one and the window is
// shown at 1366 x 768. Checks that follow a call, such as one on isVisible, can depend on that.
void KeepPage(TCSVMainForm &form, QWidget *page, const char *group, const char *name)
{
    form.Pages()->setCurrentWidget(page);
    form.resize(1366, 768);
    form.show();
    // Lets the pending show, resize and layout events run first; otherwise the picture could be
    // taken of a page not yet laid out at the new size.
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(KeptPath(group, name))));
}

// Four depths for the slowness conversion: a plain value, a zero, an empty cell and another plain
// value. The zero and the empty cell have no velocity, so they exercise the missing-value path.
const char *const SonicLog = "Depth,DT,RHOB\r\n"
                             "10.0,250,2.2\r\n10.1,0,2.3\r\n10.2,,2.4\r\n10.3,500,2.5\r\n";

} // namespace

// Runs in one window from start to end, so each step inherits the edits of the one before. The
// hole size, for example, is still 96 when the calibration is saved, and K has been put back just
// before it.
TEST(TabrixFormulaSettings, QuickCalcFormulaTextsAndCalibrationFiles)
{
    TempFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    auto *page = WellLogPage<FormulaSettingsPage>(form);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("TabSheeteU3O8"));
    // Showing the page derives the factors and runs a quick grade.
    form.Pages()->setCurrentWidget(page);
    // 0.95302 belongs to hole size 77: the same factor returns further down when part.txt sets
    // that size.
    EXPECT_EQ(page->Edit("EditHSCorrF")->text(), QStringLiteral("0.95302"));
    EXPECT_EQ(page->Edit("EditRodCorrF")->text(), QStringLiteral("1.28633"));
    EXPECT_EQ(page->Edit("EditGammaGrade")->text().trimmed(), QStringLiteral("0.020"));
    EXPECT_EQ(page->Edit("EditWellCad_formula")->text(),
              QStringLiteral("({Gamma}* 4.749E-05 ) / (1-{Gamma}* 1.575E-05 ) * 0.95302 * 1.28633 * 1.16"));
    // The memo holds the ini text with bare line feeds and no final one; the saved file, checked
    // near the end of the test, has CR LF after both lines.
    EXPECT_EQ(page->MemoWellCADFormula()->toPlainText(),
              QStringLiteral("[Formula]\neU3O8=") + page->Edit("EditWellCad_formula")->text());

    // Enter in the count rate gives its grade and selects it for the next one.
    form.show();
    page->Edit("EditGammaCPS")->setText(QStringLiteral("70000"));
    QTest::keyClick(page->Edit("EditGammaCPS"), Qt::Key_Return);
    // At 70000 counts the dead-time term is 70000 * 1.575E-05 = 1.1025, so the divisor 1 - 1.1025
    // is negative and the formula has no usable result. The grade shown is then 100.000, not a
    // negative number.
    EXPECT_EQ(page->Edit("EditGammaGrade")->text(), QStringLiteral("100.000"));
    EXPECT_EQ(page->Edit("EditGammaCPS")->selectedText(), QStringLiteral("70000"));
    // A changed parameter refreshes the factors and the formula; a missing one gives 0.
    page->Edit("EditHoleSize")->setText(QStringLiteral("96"));
    EXPECT_EQ(page->Edit("EditHSCorrF")->text(), QStringLiteral("0.98935"));
    EXPECT_NE(page->Edit("EditWellCad_formula")->text().indexOf(QStringLiteral("0.98935")), -1);
    page->Edit("EditGammaCPS")->setText(QStringLiteral("300"));
    page->Edit("EditKF")->setText(QStringLiteral("none"));
    // Setting the count and K by setText does not stand in for Enter, so the calculation is run by
    // its handler. "none" is not a number and the grade falls to 0.000 without a dialog being
    // scripted.
    page->ButtonQuickCalcClick();
    EXPECT_EQ(page->Edit("EditGammaGrade")->text().trimmed(), QStringLiteral("0.000"));
    page->Edit("EditKF")->setText(QStringLiteral("4.749E-05"));

    // Save and load a calibration; a file with other keys sets only its own.
    ui.ExpectDialog("save", dir / "cal.txt");
    // The answer has to be queued before the command, since the dialog opens and closes inside the
    // call.
    ASSERT_TRUE(page->ButtonSaveCalsClick());
    const std::string saved = ReadBytes(dir / "cal.txt");
    // rfind with start 0 tests the beginning of the file only. It pins the key names, their order,
    // the CR LF line ends and that the numbers are written as typed, 4.749E-05 and not 0.00004749.
    EXPECT_EQ(saved.rfind("KFactor=4.749E-05\r\nDeadTime=1.575E-05\r\nRodCorr_Slope=0.0382\r\n", 0), 0u);
    page->Edit("EditHoleSize")->setText(QStringLiteral("120"));
    page->Edit("EditDT")->setText(QStringLiteral("2E-05"));
    // One unknown key and one known key. Colour has to be skipped without failing the load, and
    // DT, just changed to 2E-05, has to survive because the file does not name it.
    WriteBytes(dir / "part.txt", "Colour=red\r\nHoleSize=77\r\n");
    ui.ExpectDialog("open", dir / "part.txt");
    ASSERT_TRUE(page->ButtonLoadCalsClick());
    EXPECT_EQ(page->Edit("EditHoleSize")->text(), QStringLiteral("77"));
    EXPECT_EQ(page->Edit("EditDT")->text(), QStringLiteral("2E-05"));
    // Loading sets the edits and the derived factor follows: size 77 brings back 0.95302 with no
    // further command.
    EXPECT_EQ(page->Edit("EditHSCorrF")->text(), QStringLiteral("0.95302"));
    ui.ExpectDialog("open", dir / "cal.txt");
    ASSERT_TRUE(page->ButtonLoadCalsClick());
    EXPECT_EQ(page->Edit("EditDT")->text(), QStringLiteral("1.575E-05"));

    // The formula ini; a file that cannot be written is told, not passed over.
    ui.ExpectDialog("save", dir / "formula.ini");
    ASSERT_TRUE(page->ButtonSaveWellCAD_FormulaClick());
    EXPECT_EQ(ReadBytes(dir / "formula.ini"),
              "[Formula]\r\neU3O8=" + FromUi(page->Edit("EditWellCad_formula")->text()) + "\r\n");
    ui.ExpectDialog("save", dir / "no/such/cal.txt");
    EXPECT_FALSE(page->ButtonSaveCalsClick());
    EXPECT_TRUE(ui.Saw("no/such/cal.txt"));
    // The missing parent folder is not created on the way to the failure.
    EXPECT_FALSE(fs::exists(dir / "no"));
    // An answer left over would mean that some command returned without opening the dialog
    // expected of it.
    EXPECT_TRUE(ui.AllUsed());
    KeepPage(form, page, "TabrixFormulaSettings", "formula_settings.png");
}

// The hole size has to travel through storage outside the window: the first form is closed and
// destroyed at the end of its block before the second one is built and read.
TEST(TabrixFormulaSettings, CalibrationKeptByTheWindowFromOneSessionToTheNext)
{
    ScriptedInteraction ui;
    {
        TCSVMainForm form(nullptr, false);
        form.show();
        WellLogPage<FormulaSettingsPage>(form)->Edit("EditHoleSize")->setText(QStringLiteral("101"));
        form.close();
    }
    TCSVMainForm again(nullptr, false);
    auto *page = WellLogPage<FormulaSettingsPage>(again);
    EXPECT_EQ(page->Edit("EditHoleSize")->text(), QStringLiteral("101"));
    // The stored value outlives this test, so 77 is put back and stored by a second close. Without
    // it a later window would start at 101, and the factor 0.95302 expected in the quick-grade
    // test would not come out.
    page->Edit("EditHoleSize")->setText(QStringLiteral("77"));
    again.show();
    again.close();
}

TEST(TabrixWellLog, VelocityOncePerTableAndForEverySecondFile)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "a.csv", SonicLog);
    WriteBytes(dir / "b.csv", SonicLog);
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "a.csv", false));
    QAction *velocity = form.findChild<QAction *>(QStringLiteral("Formula_Slowness_to_Velocity"));
    ASSERT_NE(velocity, nullptr);
    velocity->trigger();
    EXPECT_EQ(HeaderCells(form), (std::vector<std::string>{"Depth", "DT", "RHOB", "Vel.ms"}));
    // Slowness is in microseconds per metre here: 1000000 / 250 = 4000 m/s. Grid cells are
    // addressed column first, then row, with the header in row 0.
    EXPECT_EQ(form.Document.Grid.Cell(3, 1), "4000.00");
    // Row 2 has slowness 0; the missing value -99999.99 stands in for a division by zero.
    EXPECT_EQ(form.Document.Grid.Cell(3, 2), "-99999.99");
    // The pickers take the new column.
    EXPECT_EQ(form.XYPlot()->Combo("ComboBoxX")->count(), 4);
    EXPECT_EQ(WellLogPage<WellLogPanel>(form)->ComboBoxGammaCPS()->count(), 4);
    // The second run finds the velocity column already there and leaves the table at four columns.
    // The empty log at the end of the test shows that it does so without a message.
    velocity->trigger();
    EXPECT_EQ(form.Document.Grid.ColCount(), 4);

    // Another file gets its own velocity column, from the second column in feet.
    ASSERT_TRUE(form.OpenFile(dir / "b.csv", false));
    WellLogPage<WellLogPanel>(form)->CheckBoxSlownessinFeet()->setChecked(true);
    // Index -1 clears the choice, which makes the command fall back on column 1, here DT.
    form.XYPlot()->Combo("ComboBoxLine")->setCurrentIndex(-1);
    EXPECT_TRUE(form.WellLogTools->Formula_Slowness_to_VelocityClick());
    // Row 4 has slowness 500, now per foot: 304800 / 500 = 609.60 m/s, as a foot is 0.3048 m. Read
    // per metre it would have been 2000.00.
    EXPECT_EQ(form.Document.Grid.Cell(3, 4), "609.60");
    EXPECT_TRUE(ui.Log().empty());
}

TEST(TabrixWellLog, ReflectanceFromTheButtonAndGradesFromTheirColumn)
{
    TempFolder dir;
    ScriptedInteraction ui;
    std::string log = "Depth,DT,RHOB\r\n";
    // Forty samples 0.1 apart with one sharp boundary: rows 1 to 20 have slowness 500 and density
    // 2.0, rows 21 to 40 have 250 and 2.5. On either side the values are constant, so averaging
    // within one layer does not alter them.
    for (int i = 0; i < 40; ++i)
        log += std::to_string(i * 0.1) + "," + (i < 20 ? "500,2.0" : "250,2.5") + "\r\n";
    WriteBytes(dir / "log.csv", log);
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "log.csv", false));
    for (const char *picker : {"ComboBoxLine", "ComboBoxX", "ComboBoxY"})
        form.XYPlot()->Combo(picker)->setCurrentIndex(-1);
    WellLogPanel *panel = WellLogPage<WellLogPanel>(form);
    // 0.45 falls between multiples of the 0.1 spacing, so no sample lies just on the edge of a
    // window, where rounding would decide whether it counts.
    panel->EditHalfWidth()->setText(QStringLiteral("0.45"));
    // The velocity first, from the slowness in column 1; then, without choices, the reflectance of the
    // velocity (column 3) and the density (column 2).
    panel->Button3()->click();
    ASSERT_EQ(HeaderCells(form).size(), 5u);
    EXPECT_EQ(HeaderCells(form)[3], "Vel.ms");
    EXPECT_EQ(HeaderCells(form)[4].rfind("Refl_", 0), 0u);
    // Impedance is velocity times density: 4000 above the boundary and 10000 below. The
    // coefficient is (10000 - 4000) / (10000 + 4000) = 0.42857, expected in row 21, the first row
    // of the lower layer.
    const double zu = 2000 * 2.0, zd = 4000 * 2.5;
    EXPECT_EQ(form.Document.Grid.Cell(4, 21), FloatToStrWidth((zd - zu) / (zd + zu), 7, 5));
    // The first row has no samples above it to compare with, so it gets the missing value.
    EXPECT_EQ(form.Document.Grid.Cell(4, 1), "-99999.99");
    // Ctrl+R runs it again from anywhere in the window: one more column, the velocity not again.
    form.show();
    // Qt matches a window shortcut only while that window is active, and a headless run does not
    // activate it by itself.
    QApplication::setActiveWindow(&form);
    QTest::keyClick(form.Pages()->currentWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(HeaderCells(form).size(), 6u);

    // The grade column needs a chosen column of numbers.
    WriteBytes(dir / "gamma.csv", "Depth,GR,Note\r\n1,300,x\r\n2,70000,y\r\n3,,z\r\n");
    ASSERT_TRUE(form.OpenFile(dir / "gamma.csv", false));
    QComboBox *gamma = panel->ComboBoxGammaCPS();
    ASSERT_EQ(gamma->count(), 3);
    gamma->setCurrentIndex(-1);
    panel->Button6()->click();
    EXPECT_TRUE(ui.Saw("Select Gamma (CPS) column"));
    // Column 2 is Note, whose cells are all text. The command is refused and the table keeps its
    // three columns, which a column full of missing values would not show.
    gamma->setCurrentIndex(2);
    EXPECT_FALSE(form.WellLogTools->Button6Click());
    EXPECT_TRUE(ui.Saw("holds no count rates"));
    EXPECT_EQ(HeaderCells(form).size(), 3u);
    gamma->setCurrentIndex(1);
    panel->Button6()->click();
    ASSERT_EQ(HeaderCells(form).size(), 4u);
    EXPECT_EQ(HeaderCells(form)[3], "eU3O8.%");
    // The cells are kept without their padding, as the table reads them back.
    EXPECT_EQ(form.Document.Grid.Cell(3, 1), "0.020");
    EXPECT_EQ(form.Document.Grid.Cell(3, 2), "100.000");
    EXPECT_EQ(form.Document.Grid.Cell(3, 3), "-99999.990");
}

// A round trip: the CSV is written as LAS and opened again, so the checks go through the reader
// and not the text of the file.
TEST(TabrixWellLog, SaveLasReloadsThroughTheLasReader)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "log.csv", SonicLog);
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "log.csv", false));
    ui.ExpectDialog("save", dir / "log.las");
    ASSERT_TRUE(WellLogPage<WellLogPanel>(form)->Button4()->isEnabled());
    ASSERT_TRUE(form.WellLogTools->Button4Click());
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path() + "/");
    EXPECT_TRUE(ui.Saw("Output complete"));
    ASSERT_TRUE(form.OpenFile(dir / "log.las", false));
    ASSERT_TRUE(form.Document.LoadedTable->IsLas);
    EXPECT_EQ(form.Document.LoadedTable->GetCell(1, 0), "DT");
    // In the loaded table the names are in row 0 and the first sample in row 2. Row 4 is therefore
    // the third sample, whose empty DT comes back as the missing value, and row 5 the last.
    EXPECT_EQ(form.Document.LoadedTable->GetCell(1, 2), "250");
    EXPECT_EQ(form.Document.LoadedTable->GetCell(1, 4), "-99999.99");
    EXPECT_EQ(form.Document.LoadedTable->GetCell(2, 5), "2.5");
    // The log tools beside the plotting controls of the page a LAS table opens on.
    EXPECT_EQ(form.Pages()->currentWidget(), form.LasPlots());
    KeepPage(form, form.LasPlots(), "TabrixWellLog", "las_plots.png");
    // isVisible needs the whole chain of parents shown, so this check works only after KeepPage
    // has shown the window on that page.
    EXPECT_TRUE(WellLogPage<WellLogPanel>(form)->Button4()->isVisible());
}

TEST(TabrixWellLog, SaveLasNeverReplacesTheLoadedLog)
{
    // The rewrite keeps the curves and rows only: API codes, descriptions and parameters would be lost.
    TempFolder dir;
    ScriptedInteraction ui;
    fs::copy_file(std::string(KORVEL_FIXTURES) + "/tables/curves.las", dir / "curves.las");
    const std::string original = ReadBytes(dir / "curves.las");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "curves.las", false));
    // The scripted user ignores the proposed name curves_new.las and picks the loaded file itself.
    // The refusal must come before anything is written, which the byte comparison proves.
    ui.ExpectDialog("save", dir / "curves.las");
    EXPECT_FALSE(form.WellLogTools->Button4Click());
    EXPECT_EQ(ui.LastFileDialog().folder, dir.Path() + "/");
    EXPECT_EQ(ui.LastFileDialog().fileName, "curves_new.las");
    EXPECT_TRUE(ui.Saw("is the loaded file"));
    EXPECT_FALSE(ui.Saw("Output complete"));
    EXPECT_EQ(ReadBytes(dir / "curves.las"), original);

    ui.ExpectDialog("save", dir / "curves_new.las");
    EXPECT_TRUE(form.WellLogTools->Button4Click());
    EXPECT_TRUE(ui.Saw("Output complete"));
    EXPECT_EQ(ReadBytes(dir / "curves.las"), original);
    EXPECT_NE(ReadBytes(dir / "curves_new.las").find("~A "), std::string::npos);
}

// Each conductivity becomes the base-10 logarithm of its reciprocal: 0.01 gives log10(100) = 2 and
// 1 gives 0. Zero and -0.2 have no such logarithm and are written as 1.00000E+05. The output name
// is the full file name with .mod added.
TEST(TabrixWellLog, ConToLogResWritesTheModelBesideTheFile)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "con.csv", "0.01\r\n0\r\n-0.2\r\n1\r\n");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "con.csv", false));
    QAction *action = form.findChild<QAction *>(QStringLiteral("ContoLogRes1"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(ReadBytes(dir / "con.csv.mod"),
              " 2.00000E+00\r\n 1.00000E+05\r\n 1.00000E+05\r\n 0.00000E+00\r\n");
    EXPECT_TRUE(ui.Saw("1 conductivities"));
}

namespace {

// A complete header: bracketed section names with their values on the next line, then a table of
// two receivers. The two numbers under Tx Dipole give the two transmitter rows of the summary.
const char *const ReceiverHeaderFile =
    "[START TIME]\n2021-05-04 10:11:12\n[SCAN CHANNELS]\n2\n"
    "[Dipole Length]\n50\n[Array Type]\nDipole-Dipole\n[Line Number]\n100E\n"
    "[Tx Dipole]\n1000 1200\n[Rx Electrodes]\n2\n"
    "ID  Line      Station   Depth   Gain Channel\n"
    "1  100E  1300  0  1 1\n"
    "2  100E  1350  0  1 2\n";

} // namespace

TEST(TabrixTesting, HeaderSummaryOnLoadAndTheRewriteOnlyOnce)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "rx1.bi^", ReceiverHeaderFile);
    // The data file belonging to the header; its name and its size of 64 bytes appear in the
    // summary.
    WriteBytes(dir / "rx1.bin", std::string(64, '\0'));
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "rx1.bi^", false));
    auto *testing = WellLogPage<TestingPage>(form);
    ASSERT_NE(testing, nullptr);
    EXPECT_EQ(form.Pages()->currentWidget(), testing);
    EXPECT_EQ(testing->PageControl4()->currentWidget(), testing->TabSheet13());
    const QStringList lines = testing->Memo1()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5); // the column line, two transmitter rows, two receivers
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("File,ULine,Line")));
    EXPECT_NE(lines[1].indexOf(QStringLiteral("rx1.bin,64")), -1);

    testing->Button12()->click();
    EXPECT_TRUE(fs::exists(dir / "rx1_backup_bin_hat.bak"));
    // The backup holds the stations as they were, before the rewrite, though with CR LF where the
    // source had bare line feeds.
    EXPECT_NE(ReadBytes(dir / "rx1_backup_bin_hat.bak").find("1000 1200\r\n"), std::string::npos);
    const std::string rewritten = ReadBytes(dir / "rx1.bi^");
    // The transmitter stations 1000 and 1200 have gained 6700000. Since the rewrite changes its
    // own input, it must not be applied twice.
    EXPECT_NE(rewritten.find("6701000  6701200 555800"), std::string::npos);
    // A second run is refused: the file keeps its stations, the backup its first copy.
    ui.Clear();
    EXPECT_FALSE(form.WellLogTools->Button12Click());
    EXPECT_FALSE(ui.Texts("error").empty());
    EXPECT_EQ(ReadBytes(dir / "rx1.bi^"), rewritten);

    // Any other table is no receiver header: nothing is written.
    WriteBytes(dir / "table.csv", "a,b\r\n1,2\r\n");
    ASSERT_TRUE(form.OpenFile(dir / "table.csv", false));
    ui.Clear();
    EXPECT_FALSE(form.WellLogTools->Button12Click());
    EXPECT_TRUE(ui.Saw("no receiver header"));
    EXPECT_FALSE(fs::exists(dir / "table_backup_bin_hat.bak"));

    // The bit table.
    testing->Memo3DblClick();
    EXPECT_TRUE(testing->Memo3()->toPlainText().startsWith(QStringLiteral("1 \n0 \n")));
}

TEST(TabrixTesting, TruncatedHeaderShowsWhatIsMissing)
{
    TempFolder dir;
    ScriptedInteraction ui;
    // Cut in the middle of a section name. Loading still succeeds and the summary names the gap,
    // but the rewrite needs the complete header and touches neither the file nor a backup.
    WriteBytes(dir / "cut.bi^", "[START TIME]\n2021-05-04 10:11:12\n[SCAN CH");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "cut.bi^", false));
    EXPECT_NE(WellLogPage<TestingPage>(form)->Memo1()->toPlainText().indexOf(
                  QStringLiteral("NO_SCAN_CHANNELS_FOUND")),
              -1);
    ui.Clear();
    EXPECT_FALSE(form.WellLogTools->Button12Click());
    EXPECT_TRUE(ui.Saw("no complete receiver header"));
    EXPECT_EQ(ReadBytes(dir / "cut.bi^"), "[START TIME]\n2021-05-04 10:11:12\n[SCAN CH");
    EXPECT_FALSE(fs::exists(dir / "cut_backup_bin_hat.bak"));

    // A binary file named as a header is not loaded: it is told, and the header shown stays.
    std::string binary(256, '\0');
    // Every byte value once, zero bytes included, so the content cannot pass for text.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i);
    WriteBytes(dir / "raw.bi^", binary);
    ui.Clear();
    EXPECT_FALSE(form.OpenFile(dir / "raw.bi^", false));
    EXPECT_TRUE(ui.Saw("raw.bi^"));
    EXPECT_EQ(ReadBytes(dir / "raw.bi^"), binary);
    EXPECT_FALSE(form.WellLogTools->Button12Click());
    EXPECT_FALSE(fs::exists(dir / "raw_backup_bin_hat.bak"));
}

TEST(TabrixTesting, NorthingFixAndSaveFormatted)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "ip.dat",
               "Line,C1X,C1Y,P1Y,Value,PltPt\r\n100,500,12345.67,2,7,3.5\r\n100,501,1,,8,4\r\n");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "ip.dat", false));
    form.Pages()->setCurrentWidget(form.CsvData());
    auto *testing = WellLogPage<TestingPage>(form);
    testing->Button14()->click();
    // C1Y, P1Y and PltPt gain 6700000 while the other columns stay: 12345.67 becomes 6712345.7
    // with one decimal, and 3.5 becomes 6700003.50 with two.
    EXPECT_EQ(form.Document.Grid.Row(1),
              (std::vector<std::string>{"100", "500", "6712345.7", "6700002.0", "7", "6700003.50"}));
    // The empty P1Y counts as 0 and so becomes the bare offset.
    EXPECT_EQ(form.Document.Grid.Cell(3, 2), "6700000.0");
    // The file is unchanged; the formatted copy has every cell in 11 characters.
    EXPECT_EQ(ReadBytes(dir / "ip.dat").substr(0, 10), "Line,C1X,C");
    testing->Button15()->click();
    // Cells are right-aligned with no separator, so a reader must split by width. The longest
    // here, 6700003.50, takes 10 of the 11 characters and leaves one blank.
    EXPECT_EQ(ReadBytes(dir / "ip_coord_fixed.dat"),
              "       Line        C1X        C1Y        P1Y      Value      PltPt\r\n"
              "        100        500  6712345.7  6700002.0          7 6700003.50\r\n"
              "        100        501  6700001.0  6700000.0          8 6700004.00\r\n");

    // After a sort the grid's rows are no longer the file's lines: refused, nothing written.
    fs::remove(dir / "ip_coord_fixed.dat");
    form.PopupCell = QPoint(1, 1);
    form.SortClick(true, true);
    ui.Clear();
    EXPECT_FALSE(form.WellLogTools->Button15Click());
    EXPECT_FALSE(ui.Texts("error").empty());
    EXPECT_FALSE(fs::exists(dir / "ip_coord_fixed.dat"));
}

TEST(TabrixDates, CalendarRangePickersAndJulianNumbers)
{
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    auto *dates = WellLogPage<DatesPage>(form);
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(form.Pages()->tabText(form.Pages()->indexOf(dates)), QStringLiteral("Dates"));
    RangeCalendar *calendar = dates->MonthCalendar();

    // One day.
    calendar->ClickDate(QDate(2000, 1, 1), false);
    EXPECT_EQ(dates->EditJulian1()->text(), QStringLiteral("2451545"));
    EXPECT_EQ(dates->EditDaysRange()->text(), QStringLiteral("1"));
    EXPECT_EQ(dates->EditJulianInYear()->text(), QStringLiteral("1"));
    // A Shift-click makes a range; the edits follow it.
    calendar->ClickDate(QDate(2000, 1, 31), true);
    EXPECT_EQ(dates->DateTimePicker2()->date(), QDate(2000, 1, 31));
    EXPECT_EQ(dates->EditJulian2()->text(), QStringLiteral("2451575"));
    // Both ends count: 2451575 - 2451545 is 30, and the range is 31 days.
    EXPECT_EQ(dates->EditDaysRange()->text(), QStringLiteral("31"));
    EXPECT_TRUE(calendar->dateTextFormat(QDate(2000, 1, 15)).background().style() != Qt::NoBrush);
    EXPECT_TRUE(calendar->dateTextFormat(QDate(2000, 2, 1)).background().style() == Qt::NoBrush);
    // A range the other way round, and one longer than the calendar takes.
    calendar->ClickDate(QDate(1999, 12, 25), true);
    EXPECT_EQ(calendar->Date(), QDate(1999, 12, 25));
    EXPECT_EQ(calendar->EndDate(), QDate(2000, 1, 1));
    calendar->ClickDate(QDate(2030, 1, 1), true);
    // The range is cut to MaxDays days with both ends counted, hence a difference of MaxDays - 1.
    EXPECT_EQ(calendar->Date().daysTo(calendar->EndDate()), RangeCalendar::MaxDays - 1);

    // The Gregorian calendar starts the day after 4 October 1582 of the Julian one.
    dates->DateTimePicker1()->setDate(QDate(1582, 10, 4));
    dates->DateTimePicker2()->setDate(QDate(1582, 10, 15));
    EXPECT_EQ(dates->EditJulian1()->text(), QStringLiteral("2299160"));
    EXPECT_EQ(dates->EditJulian2()->text(), QStringLiteral("2299161"));
    EXPECT_EQ(dates->EditDaysRange()->text(), QStringLiteral("2"));
    EXPECT_EQ(calendar->Date(), QDate(1582, 10, 4));

    // Without "link" the calendar stays; the numbers still follow the edits.
    dates->CheckBoxLinkDates()->setChecked(false);
    dates->DateTimePicker1()->setDate(QDate(2020, 3, 1));
    EXPECT_EQ(calendar->Date(), QDate(1582, 10, 4));
    // 31 + 29 + 1 = 61, as 2020 is a leap year.
    EXPECT_EQ(dates->EditJulianInYear()->text(), QStringLiteral("61"));
    calendar->ClickDate(QDate(2021, 6, 1), false);
    // Unlinked works in both directions: a click in the calendar leaves the pickers alone too.
    EXPECT_EQ(dates->DateTimePicker1()->date(), QDate(2020, 3, 1));
    dates->CheckBoxLinkDates()->setChecked(true);

    // A double click turns a typed number back into a date, always Gregorian.
    dates->EditJulian1()->setText(QStringLiteral("2299160"));
    QTest::mouseDClick(dates->EditJulian1(), Qt::LeftButton);
    // Not the reverse of the step above: 4 October 1582 gave 2299160, but the number comes back as
    // 14 October, the Gregorian name of the same day.
    EXPECT_EQ(dates->DateTimePicker1()->date(), QDate(1582, 10, 14));
    dates->EditJulian1()->setText(QStringLiteral("2451545"));
    dates->EditJulian1DblClick();
    EXPECT_EQ(dates->DateTimePicker1()->date(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->Date(), QDate(2000, 1, 1));
    calendar->ClickDate(QDate(2000, 1, 10), true);
    KeepPage(form, dates, "TabrixDates", "dates.png");
    KeepPage(form, WellLogPage<TestingPage>(form), "TabrixTesting", "testing.png");
}

TEST(TabrixTesting, PlotTimingLinesGoToTheLog)
{
    TempFolder dir;
    ScriptedInteraction ui;
    WriteBytes(dir / "xy.csv", "East,North,Value\r\n1,2,3\r\n4,5,6\r\n");
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(dir / "xy.csv", false));
    auto *testing = WellLogPage<TestingPage>(form);
    // Opening a table may already have written to this memo; clearing it lets the check on the
    // first line see the plot's own output.
    testing->Memo1()->clear();
    form.XYPlot()->ButtonGoClick();
    const QString log = testing->Memo1()->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Starting,Plot XY"))) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("EXEC_TIME")), -1);
}
