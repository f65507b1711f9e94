#pragma once
// The grid surface group of the "Colouring" page: a grid file sampled along each line and drawn over
// its section as one more line, scaled and shifted, in its own colour, before or after the current
// surface. The group shows a set of options and gives them back as the user changes them.

#include "core/constants.h"
#include "ui_gridsurfacegroup.h"

#include <QGroupBox>

#include <cstdint>
#include <string>

class NameValueList;

struct GridSurfaceOptions {
    bool On = false;
    std::string File;
    float Factor = 1.0f;
    float Offset = 0.0f;
    TColor Colour = 0;
    int16_t DisplayOrder = 0;
};

class GridSurfaceGroup : public QGroupBox, public Ui::GridSurfaceGroup {
    Q_OBJECT
public:
    explicit GridSurfaceGroup(QWidget *parent = nullptr);

    void CheckBoxSampleGridFileClick();
    void ButtonSetEditSampleGridFileClick();
    // Factor and offset keep their value while the text is no number.
    void EditSampleGridFileChange();
    void Button1Click();
    void RadioGroupSampleGridDisplayOrderClick();

    const GridSurfaceOptions &Options() const { return options_; }
    // Shows a set of options without running the change handlers; factor and offset keep the digits
    // the project file gives them.
    void ShowOptions(const GridSurfaceOptions &options, const NameValueList &file);
    // Where the grid file dialog starts.
    void SetDialogFolder(const std::string &folder) { folder_ = folder; }

Q_SIGNALS:
    void Changed();

private:
    GridSurfaceOptions options_;
    std::string folder_;
};
