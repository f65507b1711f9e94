#pragma once
// The "Setup Inversion" page of the tools: the inversion controls and initial models of the central
// line, a layer grid that shows a model or is generated from five numbers, and the buttons that
// write them and set up inversion runs. The page shows and builds records; its controller writes.

#include "model/inversionrecords.h"
#include "model/inversionsetup.h"
#include "ui_setupinversionpage.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class SetupInversionPage : public QWidget, public Ui::SetupInversionPage {
    Q_OBJECT
public:
    explicit SetupInversionPage(QWidget *parent = nullptr);

    // A group of another concern's tools, below the page's own groups. The page owns it.
    void AddGroup(QWidget *group);

    // The lists refilled from a line's set-up, the first control and model shown.
    void FillInversionSetup(const ModelControl &control);
    void ICComboBoxIDChange();
    void LDComboBoxIDChange();
    // Any of the five layer set-up edits changed: the grid generated again.
    void LCEditNumbLayersChange();
    // Yes and No swap in a data cell; the header row and the layer numbers never change.
    void LCStringGridModelDblClick(int row, int column);
    // Only whole numbers stay in the skip edit.
    void INVEditSkipChange(const QString &text);

    // Tag 0: the chosen ID of the list; Tag 1: one above its last.
    std::int32_t ControlID(int tag) const;
    std::int32_t ModelID(int tag) const;
    // The model and control the page describes, for the button's Tag; nothing when they are not valid.
    std::optional<Model> ModelToWrite(int tag) const;
    std::optional<InvControl> ControlToWrite(int tag) const;
    std::int32_t SkipValue() const;
    LayerGridRows Grid() const;
    void SetGrid(const LayerGridRows &rows);

Q_SIGNALS:
    // LCButtonUpdateModel (Tag 0) and LCButtonSaveModel (Tag 1).
    void ModelWriteClicked(int tag);
    // Button5 (Tag 0) and Button4 (Tag 1).
    void ModelAllLinesClicked(int tag);
    // IDButtonNew (Tag 0) and ButtonSaveNewInvControl (Tag 1).
    void ControlWriteClicked(int tag);
    void SetupJobClicked();
    void SetupRemainingClicked();
    void RunJobClicked();

private:
    std::vector<InvControl> controls_;
    std::vector<Model> models_;
    bool filling_ = false; // the page's own edits while a model is shown do not regenerate the grid
    QString skipText_ = QStringLiteral("1");
};
