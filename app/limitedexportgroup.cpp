#include "app/limitedexportgroup.h"

#include "core/constants.h"
#include "platform/uitext.h"

LimitedExportGroup::LimitedExportGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    // Surfaces A to E; nothing is chosen until the user picks one.
    for (QComboBox *box : {ComboBoxLimitTop, ComboBoxLimitBot}) {
        for (size_t i = 0; i < InterpFileSuffixes.size(); ++i)
            box->addItem(ToUi(SurfaceNames[i]));
        box->setCurrentIndex(-1);
    }
    connect(ButtonExportLimited, &QPushButton::clicked, this, &LimitedExportGroup::ExportClicked);
}
