#pragma once
// Values put into a control by the program, not the user: the control's Tag is set while the value
// goes in, and its change handler returns at once while the Tag is non-zero.

#include <QVariant>
#include <QWidget>

template <class Set> void Guarded(QWidget *control, int tag, Set set)
{
    control->setProperty("Tag", tag);
    set();
    control->setProperty("Tag", 0);
}

inline bool IsGuarded(const QObject *control)
{
    return control->property("Tag").toInt() != 0;
}
