#pragma once
// The "File Tools" group that writes the model of every line limited by one or two surfaces.

#include "ui_limitedexportgroup.h"

#include <QGroupBox>

class LimitedExportGroup : public QGroupBox, public Ui::LimitedExportGroup {
    Q_OBJECT
public:
    explicit LimitedExportGroup(QWidget *parent = nullptr);

Q_SIGNALS:
    void ExportClicked();
};
