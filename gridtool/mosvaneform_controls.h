#pragma once
// The grid tool window's controls as uic makes them, for code outside the window that reaches them
// through TMosvaneForm::Controls() (the tests).

#include "gridtool/mosvaneform.h"
#include "ui_mosvaneform.h"
