/*
 * Builds the control panel of the log tools and hands out its controls to WellLogController, which
 * connects the buttons and reads the inputs.
 */
#include "dataviewer/welllogpanel.h"

#include "core/ui/numberedits.h"
#include "ui_welllogpanel.h"

#include <cfloat>

WellLogPanel::WellLogPanel(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::WellLogPanel>())
{
    ui_->setupUi(this);
    // The reflection half width in metres; 2.5 for a text that is no number.
    TakeRealNumbers(ui_->EditHalfWidth, 2.5, {-DBL_MAX, DBL_MAX});
}

WellLogPanel::~WellLogPanel() = default;

QPushButton *WellLogPanel::Button4() const
{
    return ui_->Button4;
}

QPushButton *WellLogPanel::Button3() const
{
    return ui_->Button3;
}

QPushButton *WellLogPanel::Button6() const
{
    return ui_->Button6;
}

QLineEdit *WellLogPanel::EditHalfWidth() const
{
    return ui_->EditHalfWidth;
}

QComboBox *WellLogPanel::ComboBoxGammaCPS() const
{
    return ui_->ComboBoxGammaCPS;
}

QCheckBox *WellLogPanel::CheckBoxSlownessinFeet() const
{
    return ui_->CheckBoxSlownessinFeet;
}

// Without a tick at RadioSlowness3 the answer is 0, even if neither button is ticked.
int WellLogPanel::SlownessItem() const
{
    return ui_->RadioSlowness3->isChecked() ? 1 : 0;
}

// An item other than 1 ticks RadioSlowness2, so no value leaves the choice empty.
void WellLogPanel::SetSlownessItem(int item)
{
    (item == 1 ? ui_->RadioSlowness3 : ui_->RadioSlowness2)->setChecked(true);
}
