/*
 * Builds the form's widgets and passes each button's click on as the group's own signal.
 */
#include "app/exportgroup.h"

ExportGroup::ExportGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    connect(ButtonExportAllLines, &QPushButton::clicked, this, &ExportGroup::ExportAllLinesClicked);
    connect(ButtonSavePCDiff, &QPushButton::clicked, this, &ExportGroup::SavePCDiffClicked);
}
