// Profiles: a line dragged on any grid samples every displayed grid along the same world line, one
// chart per grid in the window "Multi Grid Profile", which this window owns; saved as CSV files.

#include "gridtool/mosvaneform.h"

#include "gridtool/gridpanel.h"
#include "gridtool/mosvane_multiprofileform.h"
#include "platform/interaction.h"
#include "ui_mosvaneform.h"

// Unticking the menu item does nothing here. The window is made on first use and kept, so later
// calls show the same one.
void TMosvaneForm::MenuDrawProfileClick()
{
    if (!ui_->MenuDrawProfile->isChecked())
        return;
    if (!profileWindow_)
        profileWindow_ = std::make_unique<TMultiProfileForm>(this);
    profileWindow_->show();
}

bool TMosvaneForm::ProfileShowing() const
{
    return profileWindow_ && profileWindow_->isVisible();
}

// Without a line or a visible profile window, only the redraw at the end happens. While that
// window is open RedrawGrids refreshes the overlays even on reused pictures, so no reload is asked
// for.
void TMosvaneForm::DrawProfiles()
{
    const VECTOR *line = ProfileLine.Line();
    if (ProfileShowing() && line) {
        profileWindow_->ClearCharts();
        const std::vector<GridPanel *> shown = DisplayedPanels();
        profileWindow_->ExpectedCharts = static_cast<int>(shown.size());
        for (GridPanel *panel : shown) {
            GridDataDB &grid = *panel->Grid();
            grid.SampleAlongVector(*line);
            // ExpectedCharts counts the shown grids, so it is higher than the number of charts
            // when a grid yields no profile.
            if (grid.Profile)
                profileWindow_->AddProfileChart(*grid.Profile);
        }
        profileWindow_->ArrangeCharts();
    }
    RedrawGrids(false);
}

void TMosvaneForm::MenuSaveProfilesClick()
{
    if (!ProfileShowing())
        return;
    std::string label;
    if (!UserInteraction().InputText("Line Label?", "Enter Line Number for Profile\xE2\x80\xA6", label))
        return;
    int written = 0;
    std::string failed;
    for (GridPanel *panel : DisplayedPanels()) {
        const GridDataDB &grid = *panel->Grid();
        if (!grid.Profile)
            continue;
        const std::string name = ProfileCsvName(label, grid.FileName);
        // A failed file does not stop the others: its reason is collected for one message at the
        // end, and written counts successes only.
        if (std::string reason; grid.Profile->SaveProfilePointsCSV(name, reason))
            ++written;
        else
            failed += "\n" + name + ": " + reason;
    }
    if (!failed.empty())
        ShowError("These profile files could not be written:" + failed, "File Error");
    SetStatus(3, "Saved " + std::to_string(written) + " profile file(s)");
}
