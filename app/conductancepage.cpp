/*
 * Passes the page's two button clicks on as signals and computes nothing itself; the chosen
 * surfaces are read back through TopSurface and BottomSurface.
 */
#include "app/conductancepage.h"

ConductancePage::ConductancePage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // Nothing is chosen until the user chooses.
    ComboBoxCondTopSurface->setCurrentIndex(-1);
    ComboBoxCondBotSurface->setCurrentIndex(-1);
    connect(ButtonConductance_oneSurface, &QPushButton::clicked, this, &ConductancePage::OneSurfaceClicked);
    connect(ButtonConductance_twoSurfaces, &QPushButton::clicked, this, &ConductancePage::TwoSurfacesClicked);
}
