// The central-line writes of the inversion set-up, and its controller made and wired to the window.

#include "app/aeminterp.h"
#include "app/inversioncontroller.h"
#include "app/linetoolbar.h"
#include "app/setupinversionpage.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectionstyle.h"
#include "platform/uitext.h"

#include <QComboBox>

LineWriteResult TMainForm::WriteCentralLine(const DatabaseWriter &write)
{
    const int central = View.CentralLine();
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds) {
        LineWriteResult none;
        none.Reason = "no line is shown";
        return none;
    }
    LineWriteResult result;
    {
        HourGlass hourGlass;
        ds->FilePath = Data->FullPath(Data->ItemText(central));
        ds->Section()->FilePath = ds->FilePath;
        result = WriteThroughLine(*ds, Data->LineDirectionsFromTable, ReadOptionsFrom(Globals), write);
    }
    // Loaded again as displayed, also after a write that did not run: the line never stays closed.
    LoadSectionFile(View.CentralPosition());
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
    return result;
}

void TMainForm::ConnectInversionCommands()
{
    auto *page = new SetupInversionPage;
    PageControl2->addTab(page, QStringLiteral("Setup Inversion"));
    // The run the sections show sits in the tool bar, after the line list's controls.
    auto *runs = new QComboBox(ToolBar1);
    runs->setObjectName(QStringLiteral("ComboBoxModelRuns"));
    runs->setToolTip(QStringLiteral("The inversion run (control; initial model) the sections show"));
    runs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Narrow: the bar is full on a small screen; the list opens as wide as its texts.
    runs->setMinimumContentsLength(8);
    ToolBar1->toolBarLayout->insertWidget(ToolBar1->toolBarLayout->count() - 1, runs);
    InversionHostState state{[this](const DatabaseWriter &write) { return WriteCentralLine(write); },
                             [this] { Reload1Click(); },
                             [this] { close(); },
                             [this](const std::string &caption) { setWindowTitle(ToUi(caption)); },
                             [this](int count) { StartProgress(count, false); },
                             [this] { StepProgress(); }};
    InversionCommands = new InversionController(*this, page, runs, std::move(state), this);
}
