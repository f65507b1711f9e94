// The "Choose Projection/Datum" dialog built headless: its lists, search, history and list file.

#include "tables/ui/projectionchooser.h"

#include "core/myutils_registry.h"
#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The registry section shared by the dialogs and the tests: what one dialog stores here, the next
// one reads, and SetUp resets it.
const char *const Key = "ProjectionChooser";

// A title between dashes starts a category and the lines below it are its members, so this gives
// two categories with one and two members. In a member the numbers follow the name: "8, 116, 7,
// 117, 0, ..." comes out as 'Projection 8,116, "m",117,0,...', the 7 turned into the unit "m".
const char *const ListFixture = "\"--- Longitude / Latitude ---\"\n"
                                "\"Longitude / Latitude (WGS 84)\", 1, 104\n"
                                "\n"
                                "\"--- Transverse Mercator ---\"\n"
                                "\"Zone 50 (GDA94)\", 8, 116, 7, 117, 0, 0.9996, 500000, 10000000\n"
                                "\"Zone 51 (GDA94)\", 8, 116, 7, 123, 0, 0.9996, 500000, 10000000\n"
                                "\n";

// Registry values outlive a dialog and a test, so each test starts from the state SetUp writes,
// with its own folder and scripted answers.
class ProjectionChooserDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no remembered choice a new dialog starts in the first category, which the counts in
        // the first test rely on.
        for (const char *name : {"CatIndex", "CatMemberIndex"})
            RegWriteString(name, "", Key);
        // Entries History.0 to History.4 are blanked, or projections chosen in an earlier test
        // would show up in the exact lists compared below.
        for (int i = 0; i < 5; ++i)
            RegWriteMultiString("History." + std::to_string(i), "", Key);
        // The list and its path must be in place before Make(), since the dialog reads them while
        // it is built.
        WriteBytes(folder / "list.prj", ListFixture);
        RegWriteString("ProjectionFile", folder / "list.prj", Key);
    }
    std::unique_ptr<TProjectionChooser> Make()
    {
        return std::make_unique<TProjectionChooser>(nullptr, ui,
                                                    ProjectionChoice::Sources{folder.Path(), false});
    }
    // The texts from top to bottom, so that a comparison checks the order of the history too.
    static std::vector<std::string> Items(const QListWidget *list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(FromUi(list->item(i)->text()));
        return out;
    }

    TempFolder folder;
    ScriptedInteraction ui;
};

} // namespace

TEST_F(ProjectionChooserDialog, FilledSearchedAndExpanded)
{
    auto dialog = Make();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose Projection/Datum"));
    EXPECT_EQ(dialog->width(), 460);
    EXPECT_EQ(dialog->height(), TProjectionChooser::CollapsedHeight);
    ASSERT_EQ(dialog->ComboBoxCat->count(), 2);
    // The blanks between the dashes and the title stay part of the category's name.
    EXPECT_EQ(dialog->ComboBoxCat->itemText(1), QStringLiteral(" Transverse Mercator "));
    EXPECT_EQ(dialog->ComboBoxCatMembers->count(), 1);

    dialog->ComboBoxCat->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the handler
    // is called directly to refill the members.
    dialog->ComboBoxCatChange();
    EXPECT_EQ(dialog->ComboBoxCatMembers->count(), 2);
    EXPECT_EQ(dialog->ComboBoxCatMembers->currentText(), QStringLiteral("Zone 50 (GDA94)"));
    EXPECT_EQ(dialog->LabelProjDetails->text(),
              QStringLiteral("  CoordSys Earth Projection 8,116, \"m\",117,0,0.9996,500000,10000000"));

    dialog->ButtonAdvanced->click();
    // The dialog is never shown, so isVisible() would be false whatever the button did;
    // isVisibleTo() asks whether the panel would show along with the dialog.
    EXPECT_TRUE(dialog->PanelAdvanced->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->height(), TProjectionChooser::ExpandedHeight);
    EXPECT_EQ(dialog->ButtonAdvanced->text(), QStringLiteral("<<"));
    EXPECT_EQ(dialog->LabelProjectionFile->text(), ToUi(folder / "list.prj"));

    dialog->EditSearch->setText(QStringLiteral("zone 51"));
    // The search ignores case and matches part of a name: "zone 51" finds "Zone 51 (GDA94)".
    dialog->ButtonSearch->click();
    EXPECT_EQ(dialog->ComboBoxCatMembers->currentText(), QStringLiteral("Zone 51 (GDA94)"));
    EXPECT_EQ(dialog->CoordSys(), "  CoordSys Earth Projection 8,116, \"m\",123,0,0.9996,500000,10000000");
    dialog->EditSearch->setText(QStringLiteral("nowhere"));
    dialog->ButtonSearch->click();
    // A search without a match keeps the earlier selection and reports only in the details label.
    EXPECT_EQ(dialog->ComboBoxCatMembers->currentText(), QStringLiteral("Zone 51 (GDA94)"));
    EXPECT_TRUE(dialog->LabelProjDetails->text().startsWith(QStringLiteral("Not found")));

    dialog->ButtonAdvanced->click();
    EXPECT_EQ(dialog->height(), TProjectionChooser::CollapsedHeight);
    EXPECT_EQ(dialog->ButtonAdvanced->text(), QStringLiteral(">>"));
}

TEST_F(ProjectionChooserDialog, HistoryOnOkCancelAndShiftDelete)
{
    {
        // Each block destroys its dialog before the next is made, so the history listed next
        // cannot come from the old widgets.
        auto dialog = Make();
        dialog->SelectCoordSys("Zone 51");
        dialog->ButtonOK->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    {
        auto dialog = Make();
        EXPECT_EQ(Items(dialog->ListBoxHistory), std::vector<std::string>{"Zone 51 (GDA94)"});
        // The entry last accepted opens selected, and its projection is the current one.
        EXPECT_EQ(dialog->ListBoxHistory->currentRow(), 0);
        EXPECT_EQ(dialog->ProjectionName(), "Zone 51 (GDA94)");
        dialog->SelectCoordSys("(WGS 84)");
        dialog->ButtonOK->click();
    }
    {
        auto dialog = Make();
        // OK puts the newest choice in front, moving "Zone 51" to the second row.
        EXPECT_EQ(Items(dialog->ListBoxHistory),
                  (std::vector<std::string>{"Longitude / Latitude (WGS 84)", "Zone 51 (GDA94)"}));
        // Cancel after choosing another: appended at the end.
        dialog->SelectCoordSys("Zone 50");
        dialog->ButtonCancel->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    auto dialog = Make();
    EXPECT_EQ(
        Items(dialog->ListBoxHistory),
        (std::vector<std::string>{"Longitude / Latitude (WGS 84)", "Zone 51 (GDA94)", "Zone 50 (GDA94)"}));
    // A click on an entry selects its projection.
    dialog->ListBoxHistory->setCurrentRow(1);
    // setCurrentRow alone is no click, so the handler is called by hand; it moves the choice from
    // the first entry to "Zone 51".
    dialog->ListBoxHistoryClick();
    EXPECT_EQ(dialog->ComboBoxCatMembers->currentText(), QStringLiteral("Zone 51 (GDA94)"));

    // Shift+Del removes the selected entry; Del alone and an empty list do nothing.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key to the dialog at once, with no event loop or focus needed.
    QCoreApplication::sendEvent(dialog.get(), &del);
    EXPECT_EQ(dialog->ListBoxHistory->count(), 3);
    QKeyEvent shiftDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    // Row 1 is still selected, so the middle entry of the three goes.
    QCoreApplication::sendEvent(dialog.get(), &shiftDel);
    EXPECT_EQ(Items(dialog->ListBoxHistory),
              (std::vector<std::string>{"Longitude / Latitude (WGS 84)", "Zone 50 (GDA94)"}));
    // The row is set before each removal, so the test does not depend on which entry stays
    // selected after one.
    dialog->ListBoxHistory->setCurrentRow(0);
    EXPECT_TRUE(dialog->FormKeyDown(Qt::Key_Delete, Qt::ShiftModifier));
    dialog->ListBoxHistory->setCurrentRow(0);
    EXPECT_TRUE(dialog->FormKeyDown(Qt::Key_Delete, Qt::ShiftModifier));
    EXPECT_EQ(dialog->ListBoxHistory->count(), 0);
    // The key counts as handled even when there is nothing left to remove.
    EXPECT_TRUE(dialog->FormKeyDown(Qt::Key_Delete, Qt::ShiftModifier));
    EXPECT_EQ(dialog->ListBoxHistory->count(), 0);

    // A double click on an entry closes with OK.
    dialog->SelectCoordSys("Zone 50");
    dialog->ButtonOK->click();
    // The earlier dialog is still alive here, so a history saved only on its destruction would not
    // reach this one.
    auto last = Make();
    last->ListBoxHistory->setCurrentRow(0);
    last->ListBoxHistoryDblClick();
    EXPECT_EQ(last->result(), QDialog::Accepted);
}

TEST_F(ProjectionChooserDialog, MissingListFileAskedForThroughTheInteraction)
{
    // Replaces the path from SetUp with a file that is never written.
    RegWriteString("ProjectionFile", folder / "gone.prj", Key);
    // The answer is queued before Make() because the question comes during construction; nullopt
    // stands for a cancelled file dialog.
    ui.ExpectDialog("open", std::nullopt);
    auto dialog = Make();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(dialog->ComboBoxCat->count(), 0);
    EXPECT_EQ(dialog->ComboBoxCatMembers->count(), 0);
    // With no list to choose from, the dialog still answers a usable default.
    EXPECT_EQ(dialog->CoordSys(), DefaultCoordSys);

    // "Select MapInfo Projection File..." reads the chosen file and remembers it.
    ui.ExpectDialog("open", folder / "list.prj");
    dialog->ButtonSelectProjFile->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(dialog->ComboBoxCat->count(), 2);
    // The chosen path has replaced "gone.prj" in the registry.
    EXPECT_EQ(RegReadString("ProjectionFile", Key), folder / "list.prj");
}
