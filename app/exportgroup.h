#pragma once
// The "Export" group of the File Tools page: every line's model into one file, and the decays'
// percent differences of every line.

#include "ui_exportgroup.h"

#include <QGroupBox>

class ExportGroup : public QGroupBox, public Ui::ExportGroup {
    Q_OBJECT
public:
    explicit ExportGroup(QWidget *parent = nullptr);

Q_SIGNALS:
    void ExportAllLinesClicked();
    void SavePCDiffClicked();
};
