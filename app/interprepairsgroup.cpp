/*
 * Both remove buttons raise the one RemoveColumnClicked signal, each passing the number read from
 * its Tag property when clicked.
 */
#include "app/interprepairsgroup.h"

InterpRepairsGroup::InterpRepairsGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    for (QPushButton *button : {ButtonRemoveStationFromInterpCSVFiles, ButtonRemoveRLFromInterpCSVFiles})
        connect(button, &QPushButton::clicked, this,
                [this, button] { Q_EMIT RemoveColumnClicked(button->property("Tag").toInt()); });
}
