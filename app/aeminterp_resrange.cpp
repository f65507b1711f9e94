// The colour range of the sections ("Section Colour Settings"): typed limits, locked for every line,
// or the central line's own range spread to the others at each redraw.

#include "app/aeminterp.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "ui_aeminterp_resrange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>

void TMainForm::BuildResRangePanel()
{
    resRange_ = std::make_unique<Ui::TMainFormResRange>();
    PanelResRange = new QFrame(TabSheet1Line);
    resRange_->setupUi(PanelResRange);
    PanelResRange->hide();
    MinResEdit = resRange_->MinResEdit;
    MaxResEdit = resRange_->MaxResEdit;
    CheckBoxDefaultRes = resRange_->CheckBoxDefaultRes;
    ButtonResRangeOK = resRange_->ButtonResRangeOK;
    ButtonResRangeCancel = resRange_->ButtonResRangeCancel;
    ButtonResRangeApply = resRange_->ButtonResRangeApply;
    for (QPushButton *button : {ButtonResRangeOK, ButtonResRangeCancel, ButtonResRangeApply})
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonResRangeClick(button); });
    connect(CheckBoxDefaultRes, &QCheckBox::clicked, this, &TMainForm::CheckBoxDefaultResClick);
}

void TMainForm::SetResRanges1Click()
{
    PanelResRange->setVisible(PanelResRange->isHidden());
    if (!PanelResRange->isHidden())
        PanelResRange->raise();
}

void TMainForm::ApplyResRanges()
{
    if (CheckBoxDefaultRes->isChecked())
        ApplyTypedResRange();
    else
        ApplyCentralResRange();
}

void TMainForm::ApplyTypedResRange()
{
    if (Data->LineCount() == 0 || CentralIndex < 0 || CentralIndex >= DisplayedPositionCount())
        return;
    const AEMDataSet *central = Data->GetDataSet(DisplayedLines[CentralIndex]);
    if (!central)
        return;
    const ModelSection &c = *central->Section();
    float lo = 0, hi = 0, loLog = 0, hiLog = 0;
    if (Data->LogResistivity) {
        loLog = StrToFloatDefault(FromUi(MinResEdit->text()), c.MinLogRes);
        hiLog = StrToFloatDefault(FromUi(MaxResEdit->text()), c.MaxLogRes);
        lo = std::pow(10.0f, loLog);
        hi = std::pow(10.0f, hiLog);
    } else {
        lo = StrToFloatDefault(FromUi(MinResEdit->text()), c.MinRes);
        hi = StrToFloatDefault(FromUi(MaxResEdit->text()), c.MaxRes);
        loLog = static_cast<float>(SafeLog10(lo));
        hiLog = static_cast<float>(SafeLog10(hi));
    }
    const bool neverMeasured = loLog == 1e9f || hiLog == -1e9f;
    for (int i = 0; i < Data->LineCount(); ++i) {
        AEMDataSet *line = Data->GetDataSet(i);
        if (!line)
            continue;
        ModelSection &s = *line->Section();
        if (neverMeasured) {
            s.ClipMinLogRes = 0;
            s.ClipMaxLogRes = 3;
            s.ClipMinRes = 0;
            s.ClipMaxRes = 1000;
        } else {
            s.ClipMinLogRes = loLog;
            s.ClipMaxLogRes = hiLog;
            s.ClipMinRes = lo;
            s.ClipMaxRes = hi;
        }
        s.ClipLocked = CheckBoxDefaultRes->isChecked();
    }
}

void TMainForm::ApplyCentralResRange()
{
    if (CheckBoxDefaultRes->isChecked())
        return;
    if (CentralIndex >= 0 && CentralIndex < DisplayedPositionCount())
        if (const AEMDataSet *central = Data->GetDataSet(DisplayedLines[CentralIndex])) {
            const ModelSection &c = *central->Section();
            const bool log = Data->LogResistivity;
            MinResEdit->setText(ToUi(FloatToStrWidth(log ? c.ClipMinLogRes : c.ClipMinRes, 0, 5)));
            MaxResEdit->setText(ToUi(FloatToStrWidth(log ? c.ClipMaxLogRes : c.ClipMaxRes, 0, 5)));
        }
    ApplyTypedResRange();
}

void TMainForm::ButtonResRangeClick(QPushButton *sender)
{
    if (Data->LineCount() == 0 || !sender)
        return;
    const int tag = sender->property("Tag").toInt();
    PanelResRange->setVisible(!PanelResRange->isHidden() && tag >= 2);
    if (tag != 1)
        ApplyTypedResRange();
    MarkAllSectionsForRedraw();
    RedrawSections(false);
}

void TMainForm::CheckBoxDefaultResClick()
{
    ButtonResRangeClick(ButtonResRangeApply);
}
