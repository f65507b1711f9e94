// Which lines are displayed, their loading, and the drawing hub. The section drawing itself is done
// by the data model; this file decides when.

#include "app/aeminterp.h"

#include "app/splash.h"
#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include <filesystem>

namespace {

bool HasExtension(const std::string &name, const char *extension)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    return QString::fromStdString(ext).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

std::string BaseFileName(const std::string &name)
{
    return std::filesystem::path(name).stem().string();
}

class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

bool SplashShown()
{
    return FormSplash && FormSplash->isVisible();
}

} // namespace

void TMainForm::BuildDisplayedList()
{
    DisplayedLines.clear();
    const int c = FilesComboBox->currentIndex();
    if (DisplayedCount < 1)
        DisplayedCount = 1;
    CentralIndex = static_cast<int16_t>(DisplayedCount / 2);
    // Without reversal the line index grows upwards on the screen.
    for (int k = 0; k < DisplayedCount; ++k)
        DisplayedLines.push_back(c + (DisplayedCount - CentralIndex - 1 - k));
}

void TMainForm::FilesComboBoxChange()
{
    if (FilesComboBox->property("Tag").toInt() == 1)
        return;
    BuildDisplayedList();
    LayoutSectionImages();
    LoadDisplayedSections();
    if (Data->LineCount() > 0)
        RefreshView(true);
}

void TMainForm::LoadDisplayedSections()
{
    if (Data->LineCount() == 0)
        return;
    StartProgress(DisplayedPositionCount(), false);
    int valid = 0;
    for (int line : DisplayedLines)
        valid += Data->IsValid(line);
    if (SplashShown()) {
        FormSplash->ProgressBar1->setValue(0);
        SplashStep(FormSplash, "Section count: " + std::to_string(DisplayedPositionCount()));
        SplashStep(FormSplash, "Sections to display: " + std::to_string(valid));
        FormSplash->ProgressBar1->setValue(0);
        FormSplash->ProgressBar1->setMaximum(valid);
    }
    if (FilesComboBox->currentIndex() >= 0) {
        CentralFileName = FromUi(FilesComboBox->currentText());
        int number = 0;
        for (int position = 0; position < DisplayedPositionCount(); ++position) {
            const int line = DisplayedLines[position];
            if (SplashShown() && Data->IsValid(line))
                SplashStep(FormSplash, "Loading file for display: " + Data->ItemText(line) + " (" +
                                           std::to_string(++number) + " of " + std::to_string(valid) + ")");
            LoadSectionFile(position);
            StepProgress();
        }
        WriteSetting("Startup.File", CentralFileName);
    }
    if (FormSplash) {
        FormSplash->ProgressBar1->setValue(0);
        FormSplash->ProgressBar1->setMaximum(2);
    }
}

bool TMainForm::LoadSectionFile(int position)
{
    if (position < 0 || position >= DisplayedPositionCount())
        return false;
    HourGlass hourGlass;
    const int line = DisplayedLines[position];
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return false;
    const std::string &item = Data->ItemText(line);
    const bool ok = ds->Loaded || Data->LoadDataSet(line, item);
    if (!ok && HasExtension(item, ".cdi")) {
        SplashStep(FormSplash, "*** Failed to load - check CDI Settings and re start ***");
        PageControl1->setCurrentWidget(TabSheetTools);
        PageControl2->setCurrentWidget(TabSheetCDIOptions);
    }
    if (ok) {
        DataLoaded = true;
        CurrentLineName = ds->LineName;
    }
    if (DisplayedCount == 1) {
        PageControl1->setTabText(PageControl1->indexOf(TabSheet1Line), ToUi(BaseFileName(item)));
        StatusPanels[0]->setText(ToUi(BaseFileName(item)));
    } else {
        PageControl1->setTabText(PageControl1->indexOf(TabSheet1Line), QStringLiteral("AEM Sections"));
    }
    return ok;
}

void TMainForm::LoadSectionByIndex(int line)
{
    if (line < 0 || line >= Data->LineCount())
        return;
    HourGlass hourGlass;
    const std::string &item = Data->ItemText(line);
    if (!Data->LoadDataSet(line, item))
        return;
    DataLoaded = true;
    CurrentLineName = Data->GetDataSet(line)->LineName;
    const int page = PageControl1->indexOf(TabSheet1Line);
    if (DisplayedCount != 1) {
        PageControl1->setTabText(page, ToUi("AEM Sections " + std::to_string(line + 1)));
    } else {
        PageControl1->setTabText(page, ToUi(BaseFileName(item)));
        StatusPanels[0]->setText(ToUi(BaseFileName(item)));
    }
}

void TMainForm::LayoutSectionImages()
{
    // The section images are placed by the section display.
}

void TMainForm::RedrawSections(bool noSave)
{
    if (Closing || !Ready)
        return;
    HourGlass hourGlass;
    if (!DataLoaded)
        return;
    if (SplashShown())
        SplashStep(FormSplash, "Drawing sections");
    StartProgress(DisplayedCount, true);
    for (int k = 0; k < DisplayedCount; ++k) {
        RedrawSection(k, false, noSave);
        StepProgress();
    }
    SaveSectionRanges();
    if (SplashShown()) {
        SplashStep(FormSplash, "Loaded successfully");
        FormSplash->ProgressBar1->setValue(FormSplash->ProgressBar1->maximum());
        FormSplash->hide();
    }
}

void TMainForm::RedrawSection(int index, bool isLineIndex, bool noSave)
{
    if (Closing || !Ready || !DataLoaded)
        return;
    int line = index;
    if (!isLineIndex) {
        if (index < 0 || index >= DisplayedPositionCount())
            return;
        line = DisplayedLines[index];
    }
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return;
    if (!noSave)
        ds->Interp->Save();
    if (!noSave)
        ds->Annotations->Save();
    Data->SelectLine(line);
}

void TMainForm::RefreshView(bool draw)
{
    if (draw && DrawAfterStart)
        RedrawSections(true);
}

void TMainForm::MarkAllSectionsForRedraw()
{
    for (int i = 0; i < Data->LineCount(); ++i)
        if (AEMDataSet *ds = Data->GetDataSet(i))
            ds->Section()->NeedsRedraw = true;
}

void TMainForm::SetRibbonWidth(int width)
{
    RibbonWidth = static_cast<int16_t>(width);
}

void TMainForm::Reload1Click()
{
    const int central = CentralIndex < DisplayedPositionCount() ? DisplayedLines[CentralIndex] : -1;
    if (AEMDataSet *ds = Data->GetDataSet(central)) {
        ds->Section()->Loaded = false;
        ds->Reader.reset();
        ds->Load(ds->Section(), Data->LineDirectionsFromTable, false);
    }
    MarkAllSectionsForRedraw();
    RedrawSections(false);
}
