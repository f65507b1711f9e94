/*
 * Fills the options controls from the "Mosvane" settings and writes them back. The constructor
 * puts number rules on the two edits and joins three buttons to one path that saves first and then
 * signals with the button's tag. It loads nothing itself, so the owner calls LoadOptions when the
 * stored values are to be shown. Each control's hint names the setting it is loaded from, so a
 * hint changed in the form also changes where its value is looked up.
 */
#include "gridtool/mosvaneoptionspage.h"

#include "core/myutils_registry.h"
#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_mosvaneoptionspage.h"

#include <cfloat>
#include <limits>
#include <string>
#include <utility>

MosvaneOptionsPage::MosvaneOptionsPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MosvaneOptionsPage>())
{
    ui_->setupUi(this);
    // The tools read these as they show: the margin as a whole number of cells, none below 0 (0, nothing
    // trimmed, for a text that is no number), the shift in the grid's units (25 for such a text).
    TakeWholeNumbers(ui_->EditTrimMargin, 0, std::numeric_limits<int>::max(), 0);
    TakeRealNumbers(ui_->EditShiftOrigin, 25, {-DBL_MAX, DBL_MAX});
    const std::pair<QPushButton *, int> buttons[] = {
        {ui_->ButtonSaveOptions, -1}, {ui_->Button3, 0}, {ui_->Button2, 1}};
    for (const auto &[button, tag] : buttons)
        connect(button, &QPushButton::clicked, this, [this, tag = tag] {
            // Saved before the signal, so a receiver that reads the settings again finds the new
            // values.
            SaveOptions();
            Q_EMIT SaveClicked(tag);
        });
}

MosvaneOptionsPage::~MosvaneOptionsPage() = default;

void MosvaneOptionsPage::LoadOptions()
{
    for (QCheckBox *box : {CheckBox1Column(), CheckBoxStartUpShowAllGrids(), CheckBoxSaveReloadPosition(),
                           CheckBoxAutoLoadIP()}) {
        const QString stored = ToUi(RegReadString(HintOf(box), "Mosvane"));
        // Any other text, an empty one included, clears the box.
        box->setChecked(QString::compare(stored, QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    }
    std::string refused;
    for (QLineEdit *edit : {EditTrimMargin(), EditShiftOrigin()}) {
        const std::string stored = RegReadString(HintOf(edit), "Mosvane");
        // With nothing stored the edit keeps the text it already shows.
        if (!stored.empty())
            edit->setText(ToUi(stored));
        // Refusals are gathered over both edits, so the user gets one message with a line for each
        // instead of a box per setting.
        if (const std::string line = StoredNumberRefused(edit, HintOf(edit), stored); !line.empty())
            refused += "\r\n" + line;
    }
    if (!refused.empty())
        UserInteraction().Message("Some settings were refused:" + refused, "Settings", MessageKind::Warning);
}

void MosvaneOptionsPage::SaveOptions()
{
    SaveControlsToRegistry(this, "Mosvane");
}

QCheckBox *MosvaneOptionsPage::CheckBox1Column() const
{
    return ui_->CheckBox1Column;
}

QCheckBox *MosvaneOptionsPage::CheckBoxStartUpShowAllGrids() const
{
    return ui_->CheckBoxStartUpShowAllGrids;
}

QCheckBox *MosvaneOptionsPage::CheckBoxSaveReloadPosition() const
{
    return ui_->CheckBoxSaveReloadPosition;
}

QCheckBox *MosvaneOptionsPage::CheckBoxAutoLoadIP() const
{
    return ui_->CheckBoxAutoLoadIP;
}

QLineEdit *MosvaneOptionsPage::EditTrimMargin() const
{
    return ui_->EditTrimMargin;
}

QLineEdit *MosvaneOptionsPage::EditShiftOrigin() const
{
    return ui_->EditShiftOrigin;
}
