#pragma once
// The "Depth / RL Slices" page: horizontal cuts through the models of every line at a range of
// elevations or depths, one file per value. Other slice tools add their groups below.

#include "ui_slicespage.h"

#include <QWidget>

#include <string>

class SlicesPage : public QWidget, public Ui::SlicesPage {
    Q_OBJECT
public:
    explicit SlicesPage(QWidget *parent = nullptr);

    // A group of another concern's slice tools, below the groups already there. The page owns it.
    void AddGroup(QWidget *group);

    // 0 for constant RL, 1 for constant depth.
    int SliceType() const;
    // "RL" or "Depth": the start of the files' names.
    std::string SliceTypeCaption() const;
    // The three edits as typed.
    std::string MinText() const;
    std::string MaxText() const;
    std::string IntervalText() const;

Q_SIGNALS:
    void ExecuteInMemoryClicked();
    void ExecuteOnDiskClicked();
};
