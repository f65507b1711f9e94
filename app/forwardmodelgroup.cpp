/*
 * Builds the group's controls from the generated form and adds no behaviour.
 */
#include "app/forwardmodelgroup.h"

ForwardModelGroup::ForwardModelGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
}
