#pragma once
// The "Print" page: the option sheets of the printed sheet (Settings, Plan Map, Text Block, Titles
// Block), the configuration list with the log, the output buttons and the preview. The page owns its
// controls and reports edits and clicks as signals; the print commands act on them.

#include "app/printsheet.h"
#include "ui_printpage.h"

#include <QWidget>

#include <string>
#include <vector>

class PrintPage : public QWidget, public Ui::PrintPage {
    Q_OBJECT
public:
    explicit PrintPage(QWidget *parent = nullptr);

    // Puts the "Plan Map" sheet in its place, second of the sheets.
    void InsertPlanSheet(QWidget *sheet);
    // The sheets stored in a configuration, in the order they are written: Settings, Titles Block,
    // Plan Map, Text Block (the plan sheet once it was inserted).
    std::vector<QWidget *> ConfigurationSheets() const;

    PrintOptions Options() const;

    void ShowConfigurations(const std::vector<std::string> &names);
    // The chosen configuration's name; empty when none is chosen.
    std::string ChosenConfiguration() const;

    void ShowLog(const std::vector<std::string> &lines);

Q_SIGNALS:
    // A key pressed in an option edit or memo.
    void OptionKeyPressed();
    // A click on "lines", "debug text" or "Boxes".
    void OptionTicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *planSheet_ = nullptr;
};
