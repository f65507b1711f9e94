/*
 * Copies a chart's properties into the dialog's widgets and reads them back, without touching a
 * chart itself. SetProperties has to come before Properties, which starts from the set given there
 * and lays the widgets' contents over it. Limits and steps pass through text both ways, so they
 * alone can fail to be read.
 */
#include "core/ui/chartproperties.h"

#include "core/myutils_convert.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"
#include "ui_chartproperties.h"

#include <cfloat>

TChartEditor::TChartEditor(QWidget *owner) : QDialog(owner), ui_(std::make_unique<Ui::TChartEditor>())
{
    ui_->setupUi(this);
    // A limit or step that is no number keeps the chart's own.
    for (QLineEdit *edit :
         {ui_->EditXMin, ui_->EditXMax, ui_->EditXStep, ui_->EditYMin, ui_->EditYMax, ui_->EditYStep})
        TakeRealNumbersKeepingLast(edit, {-DBL_MAX, DBL_MAX});
    // The button box only signals the choice; these connections close the dialog with its result.
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Defined here, where Ui::TChartEditor is complete: unique_ptr cannot delete a type that the
// header only declares.
TChartEditor::~TChartEditor() = default;

void TChartEditor::SetProperties(const ChartProperties &p)
{
    given_ = p;
    const auto number = [](double v) { return ToUi(FloatToStr(v)); };
    ui_->EditTitle->setText(ToUi(p.title));
    ui_->EditXTitle->setText(ToUi(p.xTitle));
    ui_->EditYTitle->setText(ToUi(p.yTitle));
    ui_->EditXMin->setText(number(p.xMin));
    ui_->EditXMax->setText(number(p.xMax));
    ui_->EditXStep->setText(number(p.xStep));
    ui_->EditYMin->setText(number(p.yMin));
    ui_->EditYMax->setText(number(p.yMax));
    ui_->EditYStep->setText(number(p.yStep));
    ui_->CheckBoxXLog->setChecked(p.xLog);
    ui_->CheckBoxYLog->setChecked(p.yLog);
    ui_->CheckBoxXInverted->setChecked(p.xInverted);
    ui_->CheckBoxYInverted->setChecked(p.yInverted);
    ui_->EditPattern->setText(ToUi(p.pattern));
    ui_->CheckBoxLegend->setChecked(p.legend);
}

ChartProperties TChartEditor::Properties() const
{
    // Starting from the given set keeps a value whose text does not parse: with xMin given as 5
    // and "abc" in its edit, xMin stays 5.
    ChartProperties p = given_;
    const auto number = [](const QLineEdit *edit, double &value) {
        // Parsed into a local, so that value changes only on success, whatever a failed parse
        // leaves behind.
        double v = 0;
        if (TryParseDouble(FromUi(edit->text()), v))
            value = v;
    };
    p.title = FromUi(ui_->EditTitle->text());
    p.xTitle = FromUi(ui_->EditXTitle->text());
    p.yTitle = FromUi(ui_->EditYTitle->text());
    number(ui_->EditXMin, p.xMin);
    number(ui_->EditXMax, p.xMax);
    number(ui_->EditXStep, p.xStep);
    number(ui_->EditYMin, p.yMin);
    number(ui_->EditYMax, p.yMax);
    number(ui_->EditYStep, p.yStep);
    p.xLog = ui_->CheckBoxXLog->isChecked();
    p.yLog = ui_->CheckBoxYLog->isChecked();
    p.xInverted = ui_->CheckBoxXInverted->isChecked();
    p.yInverted = ui_->CheckBoxYInverted->isChecked();
    p.pattern = FromUi(ui_->EditPattern->text());
    p.legend = ui_->CheckBoxLegend->isChecked();
    return p;
}
