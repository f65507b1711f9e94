#pragma once
// The "Options" page of the tools. Its controls are kept in the project settings by their hints
// (ValuesToControls and ControlsToValues).

#include "ui_optionspage.h"

#include <QWidget>

#include <string>

class OptionsPage : public QWidget, public Ui::OptionsPage {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget *parent = nullptr);

    // The line-direction table as typed, relative to the project folder or absolute.
    std::string LineDirectionFile() const;
};
