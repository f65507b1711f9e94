/*
 * Shows one line's inversion controls and models in edits and a layer grid, and builds new records
 * from what those widgets hold. FillInversionSetup copies the records and fills both combo boxes
 * in the same order, so a combo's index is also the index into the copied list. Choosing a model
 * fills the layer edits and the grid under filling_, while a later change to a layer edit
 * generates the grid anew. The write buttons only emit a signal with a tag; ModelToWrite and
 * ControlToWrite take such a tag to pick the ID.
 */
#include "app/setupinversionpage.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"

#include <QHeaderView>

#include <algorithm>

namespace {

std::string SelectedText(const QComboBox *list)
{
    return list->currentIndex() < 0 ? std::string() : FromUi(list->currentText());
}

// No value means an empty list, which an item with an empty text would not.
std::optional<std::string> LastText(const QComboBox *list)
{
    if (list->count() == 0)
        return std::nullopt;
    return FromUi(list->itemText(list->count() - 1));
}

// The last item is the last in list order, not the largest ID: with items 1, 5, 3 NextID is given
// "3".
std::int32_t IDByTag(const QComboBox *list, int tag)
{
    return tag == 0 ? ChosenID(SelectedText(list)) : NextID(LastText(list));
}

} // namespace

SetupInversionPage::SetupInversionPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    LCButtonNew->hide();
    // The header row alone, so the grid starts without a data row.
    SetGrid({LayerGridHeader()});

    // activated fires only for a choice made by the user, so code that sets the index must call
    // the handler itself, as FillInversionSetup does.
    connect(ICComboBoxID, &QComboBox::activated, this, &SetupInversionPage::ICComboBoxIDChange);
    connect(LDComboBoxID, &QComboBox::activated, this, &SetupInversionPage::LDComboBoxIDChange);
    // textChanged also fires when code sets the text, which is why LDComboBoxIDChange needs
    // filling_.
    for (QLineEdit *edit : {LCEditNumbLayers, LCEditTopLayer, LCEditThickMult, LCEditNumbConst, LCEditRes})
        connect(edit, &QLineEdit::textChanged, this, &SetupInversionPage::LCEditNumbLayersChange);
    connect(LCStringGridModel, &QTableWidget::cellDoubleClicked, this,
            &SetupInversionPage::LCStringGridModelDblClick);
    // textEdited fires for typing only, so the setText in INVEditSkipChange does not call that
    // handler again.
    connect(INVEditSkip, &QLineEdit::textEdited, this, &SetupInversionPage::INVEditSkipChange);

    connect(LCButtonUpdateModel, &QPushButton::clicked, this, [this] { Q_EMIT ModelWriteClicked(0); });
    connect(LCButtonSaveModel, &QPushButton::clicked, this, [this] { Q_EMIT ModelWriteClicked(1); });
    connect(Button5, &QPushButton::clicked, this, [this] { Q_EMIT ModelAllLinesClicked(0); });
    connect(Button4, &QPushButton::clicked, this, [this] { Q_EMIT ModelAllLinesClicked(1); });
    connect(IDButtonNew, &QPushButton::clicked, this, [this] { Q_EMIT ControlWriteClicked(0); });
    connect(ButtonSaveNewInvControl, &QPushButton::clicked, this, [this] { Q_EMIT ControlWriteClicked(1); });
    connect(ButtonSetupInversionJob, &QPushButton::clicked, this, &SetupInversionPage::SetupJobClicked);
    connect(ButtonSetupRemainingInversions, &QPushButton::clicked, this,
            &SetupInversionPage::SetupRemainingClicked);
    connect(ButtonRunInversionJob, &QPushButton::clicked, this, &SetupInversionPage::RunJobClicked);
}

void SetupInversionPage::AddGroup(QWidget *group)
{
    group->setParent(this);
    groupsLayout->addWidget(group);
}

void SetupInversionPage::FillInversionSetup(const ModelControl &control)
{
    // The page keeps its own records because the combo handlers look them up long after this call.
    controls_ = control.Controls;
    models_ = control.Models;
    ICComboBoxID->clear();
    for (const InvControl &c : controls_)
        ICComboBoxID->addItem(ToUi(std::to_string(c.ID)));
    if (ICComboBoxID->count() > 0) {
        ICComboBoxID->setCurrentIndex(0);
        ICComboBoxIDChange();
    }
    LDComboBoxID->clear();
    for (const Model &m : models_)
        LDComboBoxID->addItem(ToUi(std::to_string(m.ID)));
    if (LDComboBoxID->count() > 0) {
        LDComboBoxID->setCurrentIndex(0);
        LDComboBoxIDChange();
    }
}

void SetupInversionPage::ICComboBoxIDChange()
{
    const int i = ICComboBoxID->currentIndex();
    // The index is -1 while nothing is chosen.
    if (i < 0 || i >= int(controls_.size()))
        return;
    const InvControl &c = controls_[std::size_t(i)];
    ICEditName->setText(ToUi(c.Name));
    ICEditIter->setText(ToUi(std::to_string(c.Iterations)));
    ICEditSmooth->setText(ToUi(FloatToStr(c.Smoothness)));
}

void SetupInversionPage::LDComboBoxIDChange()
{
    // Each setText below would otherwise run LCEditNumbLayersChange at once, and the edits filled
    // after SetGrid would replace the model's own layers with a generated grid.
    filling_ = true;
    const int i = LDComboBoxID->currentIndex();
    if (i >= 0 && i < int(models_.size())) {
        const Model &m = models_[std::size_t(i)];
        const ModelShown shown = ShowModel(m);
        LCEditNumbLayers->setText(ToUi(shown.Setup.NumLayers));
        LCEditName->setText(ToUi(m.Name));
        SetGrid(shown.Grid);
        // An empty text means there is nothing to show for this edit, so it keeps the value it has
        // as a start for the next generated grid.
        if (!shown.Setup.TopLayer.empty())
            LCEditTopLayer->setText(ToUi(shown.Setup.TopLayer));
        if (!shown.Setup.Res.empty())
            LCEditRes->setText(ToUi(shown.Setup.Res));
        if (!shown.Setup.ThickMult.empty())
            LCEditThickMult->setText(ToUi(shown.Setup.ThickMult));
        LCEditNumbConst->setText(ToUi(shown.Setup.NumbConst));
    }
    filling_ = false;
}

void SetupInversionPage::LCEditNumbLayersChange()
{
    if (filling_)
        return;
    const LayerGridRows grid = GenerateLayerGrid(
        {FromUi(LCEditNumbLayers->text()), FromUi(LCEditTopLayer->text()), FromUi(LCEditThickMult->text()),
         FromUi(LCEditNumbConst->text()), FromUi(LCEditRes->text())});
    // An empty result leaves the grid as it is shown.
    if (!grid.empty())
        SetGrid(grid);
}

void SetupInversionPage::LCStringGridModelDblClick(int row, int column)
{
    // Row 0 and column 0 are the frame and are not toggled.
    if (row < 1 || column < 1 || row >= LCStringGridModel->rowCount() ||
        column >= LCStringGridModel->columnCount())
        return;
    QTableWidgetItem *item = LCStringGridModel->item(row, column);
    if (!item)
        return;
    std::string text = FromUi(item->text());
    // The text is changed in place, and the cell is written only when there was something to swap.
    if (ToggleYesNo(text))
        item->setText(ToUi(text));
}

void SetupInversionPage::INVEditSkipChange(const QString &text)
{
    // skipText_ holds the last accepted text: after "12", typing "12x" puts "12" back, with the
    // cursor at the end.
    if (IsIntegerText(FromUi(text)))
        skipText_ = text;
    else
        INVEditSkip->setText(skipText_);
}

std::int32_t SetupInversionPage::ControlID(int tag) const
{
    return IDByTag(ICComboBoxID, tag);
}

std::int32_t SetupInversionPage::ModelID(int tag) const
{
    return IDByTag(LDComboBoxID, tag);
}

std::optional<Model> SetupInversionPage::ModelToWrite(int tag) const
{
    // The grid goes along with its header as row 0, and the layer count as the text typed.
    return ModelFromGrid(ModelID(tag), FromUi(LCEditName->text()), FromUi(LCEditNumbLayers->text()), Grid());
}

// The tag picks the control's ID only. A new control (Tag 1) still names the model chosen in
// LDComboBoxID, not the next model ID.
std::optional<InvControl> SetupInversionPage::ControlToWrite(int tag) const
{
    // Without a chosen model the control has none to name.
    const std::int32_t modelID = StrToIntDefault(SelectedText(LDComboBoxID), -2);
    return ControlFromPage(ControlID(tag), FromUi(ICEditName->text()), FromUi(ICEditIter->text()),
                           FromUi(ICEditSmooth->text()), modelID);
}

std::int32_t SetupInversionPage::SkipValue() const
{
    // A text that is not a number gives -1.
    return StrToIntDefault(FromUi(INVEditSkip->text()), -1);
}

LayerGridRows SetupInversionPage::Grid() const
{
    LayerGridRows rows;
    for (int r = 0; r < LCStringGridModel->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < LCStringGridModel->columnCount(); ++c) {
            const QTableWidgetItem *item = LCStringGridModel->item(r, c);
            // A cell never set has no item and reads as an empty text, so every row has as many
            // texts as the grid has columns.
            row.push_back(item ? FromUi(item->text()) : std::string());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SetupInversionPage::SetGrid(const LayerGridRows &rows)
{
    // This deletes the old items, so cells that a short row does not reach stay empty instead of
    // showing the previous model's values.
    LCStringGridModel->clearContents();
    LCStringGridModel->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &row = rows[std::size_t(r)];
        // Texts beyond the grid's last column are dropped.
        for (int c = 0; c < int(row.size()) && c < LCStringGridModel->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(ToUi(row[std::size_t(c)]));
            // The header row and the layer numbers are the grid's frame, not data.
            if (r == 0 || c == 0) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(palette().button());
            }
            // The table owns the item from here on.
            LCStringGridModel->setItem(r, c, item);
        }
    }
    // The classic widths at least, wider where a header or a number needs it to be read.
    const int widths[] = {33, 65, 55, 65, 65, 65, 55, 70};
    // The count must match the entries in widths and the grid's columns. The column is first
    // fitted to its contents and that width read back: for column 0, contents of 41 pixels give
    // 41, and contents of 20 give 33.
    for (int c = 0; c < 8; ++c) {
        LCStringGridModel->resizeColumnToContents(c);
        LCStringGridModel->setColumnWidth(c, std::max(widths[c], LCStringGridModel->columnWidth(c)));
    }
}
