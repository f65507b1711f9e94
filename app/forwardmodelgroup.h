#pragma once
// The "Forward Model Setup" group of the "Setup Inversion" page: constant DTM and HeliZ, the
// synthetic model from the seed model and the surfaces, and layer resistivities from annotations.
// The buttons report their clicks; the edits and the tick are read when a command runs.

#include "ui_forwardmodelgroup.h"

#include <QGroupBox>

class ForwardModelGroup : public QGroupBox, public Ui::ForwardModelGroup {
    Q_OBJECT
public:
    explicit ForwardModelGroup(QWidget *parent = nullptr);
};
