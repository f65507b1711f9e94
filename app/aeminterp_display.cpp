// Which lines are displayed, their loading, and the drawing hub. The section drawing itself is done
// by the data model; this file decides when.

#include "app/aeminterp.h"

#include "app/aemhistograms.h"
#include "app/drawnreport.h"
#include "app/sectionimage.h"
#include "app/settingskeys.h"
#include "app/splash.h"
#include "core/myutils_convert.h"
#include "grids/ui/barchartview.h"
#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_aeminterp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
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
    // Without reversal the line index grows upwards on the screen, with it downwards.
    const bool reversed = ReverseSectionOrder1->isChecked();
    for (int k = 0; k < DisplayedCount; ++k)
        DisplayedLines.push_back(reversed ? c - CentralIndex + k
                                          : c + (DisplayedCount - CentralIndex - 1 - k));
}

void TMainForm::FilesComboBoxChange()
{
    if (FilesComboBox->property("Tag").toInt() == 1)
        return;
    DetachSectionImages();
    BuildDisplayedList();
    LayoutSectionImages();
    LoadDisplayedSections();
    if (Data->LineCount() > 0)
        RefreshView(true);
}

void TMainForm::FilesComboBoxKeyDown()
{
    FilesComboBox->setProperty("Tag", 0);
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
    const bool ok = ds->Loaded || Data->LoadDataSet(line, item, ReadOptionsFrom(Globals));
    if (!ok && HasExtension(item, ".cdi")) {
        SplashStep(FormSplash, "*** Failed to load - check CDI Settings and re start ***");
        PageControl1->setCurrentWidget(TabSheetTools);
        PageControl2->setCurrentWidget(TabSheetCDIOptions);
    }
    // Once the splash window is gone its log is no longer seen: say it where the user looks.
    if (!ok && !SplashShown())
        UserInteraction().Status("Failed to load " + item);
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
    if (!Data->LoadDataSet(line, item, ReadOptionsFrom(Globals)))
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

void TMainForm::DetachSectionImages()
{
    SetRibbonWidth(1);
    for (auto &[line, image] : SectionImages)
        image->hide();
}

void TMainForm::LayoutSectionImages()
{
    if (AEMHistogramForm)
        AEMHistogramForm->HideAllCharts();
    for (int position = 0; position < DisplayedPositionCount(); ++position)
        LayoutSectionImage(position);
}

void TMainForm::LayoutSectionImage(int position)
{
    if (position < 0 || position >= DisplayedPositionCount())
        return;
    const int line = DisplayedLines[position];
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return;
    const int count = std::max(DisplayedCount, 1);
    const int height = PanelSectionsBG->height() / count;
    const QRect place(0, height * position, PanelSectionsBG->width(), height);
    SectionImage *&image = SectionImages[line];
    if (!image || ds->Section()->NeedsRedraw) {
        // Later, not now: this may run from one of the image's own mouse events.
        if (image) {
            image->hide();
            image->deleteLater();
        }
        image = new SectionImage(this, line, PanelSectionsBG);
    }
    image->setGeometry(place);
    image->show();
    // The data model draws into pictures of the image's size; a new size needs a full drawing.
    const QSize size(std::max(place.width(), 1), std::max(place.height(), 1));
    if (ds->SectionImage.size() != size) {
        ds->SectionImage = QImage(size, QImage::Format_RGB32);
        ds->SectionImage.fill(Qt::black);
        ds->SecondImage = QImage();
        ds->Section()->NeedsRedraw = true;
    }
    image->SetPicture(ds->SectionImage);
}

SectionImage *TMainForm::SectionImageOf(int line) const
{
    const auto it = SectionImages.find(line);
    return it == SectionImages.end() ? nullptr : it->second;
}

void TMainForm::ShowSectionPicture(int line)
{
    SectionImage *image = SectionImageOf(line);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (image && ds)
        image->SetPicture(ds->SectionImage);
}

void TMainForm::ApplyHistogramEqualisation()
{
    const bool equalise = Settings->Flag("Res.HistEq");
    for (int line : DisplayedLines) {
        AEMDataSet *ds = Data->GetDataSet(line);
        if (!ds)
            continue;
        ModelSection &section = *ds->Section();
        if (equalise) {
            if (Data->LogResistivity)
                section.EqualiseLogHistogram(0.95f);
            else
                section.EqualiseHistogram(0.95f);
        }
        section.Equalise = equalise;
        section.LogColouring = Data->LogResistivity;
    }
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
    ApplyHistogramEqualisation();
    // Unless the range is locked, every line takes the central line's own full range.
    if (!CheckBoxDefaultRes->isChecked() && CentralIndex >= 0 && CentralIndex < DisplayedPositionCount())
        if (AEMDataSet *central = Data->GetDataSet(DisplayedLines[CentralIndex]);
            central && Data->IsValid(DisplayedLines[CentralIndex]))
            central->Section()->ResetClipRanges();
    ApplyResRanges();
    StartProgress(DisplayedCount, true);
    for (int k = 0; k < DisplayedCount; ++k) {
        RedrawSection(k, false, noSave);
        PlotSectionHistogram(k);
        StepProgress();
    }
    SaveSectionRanges();
    if (SplashShown()) {
        SplashStep(FormSplash, "Loaded successfully");
        FormSplash->ProgressBar1->setValue(FormSplash->ProgressBar1->maximum());
        FormSplash->hide();
    }
    ReportSectionsDrawn(DisplayedCount);
}

void TMainForm::PlotSectionHistogram(int position)
{
    if (!AEMHistogramForm || !AEMHistogramForm->isVisible() || position < 0 ||
        position >= static_cast<int>(AEMHistogramForm->Charts.size()) || position >= DisplayedPositionCount())
        return;
    BarChartView *chart = AEMHistogramForm->Charts[position];
    AEMDataSet *ds = Data->GetDataSet(DisplayedLines[position]);
    if (ds && ds->Section()->Loaded) {
        ds->Section()->PlotHistogram(chart->Chart(), 35, Data->LogResistivity);
        chart->show();
    } else {
        chart->Chart().bars.clear();
        chart->hide();
    }
    chart->Refresh();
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
    // A line that was never loaded has no data to draw and nothing to save.
    if (!ds || !ds->Section()->Loaded)
        return;
    ModelSection &section = *ds->Section();
    section.ColourByLayer = Settings->Flag("Section.ColourByLayer");
    section.SetDrawParameters(static_cast<uint16_t>(RibbonWidth), 4);
    section.SetInvertColour(Settings->Flag("Res.Invert"));
    section.SetBottomLayerThickness(static_cast<int16_t>(Settings->Int("Ranges.BotLayerThickness")));
    section.SetMaxSectionDepth(static_cast<int16_t>(Settings->Int("Ranges.MaxSectionDepth")));
    if (ds->Reader)
        ds->Reader->SetSampleInterval(Globals.DBSampleInterval);
    section.StationDrawn = [this, line](const QImage &picture) {
        if (SectionImage *image = SectionImageOf(line)) {
            image->SetPicture(picture);
            image->repaint();
        }
    };
    // The conductance bar shows the model between the ground and the working surface, which may
    // have been edited since the last drawing.
    if (Globals.ColourBars[0].On && section.NeedsRedraw)
        section.ComputeConductance(nullptr, ds->Interp.get(), nullptr);
    if (!noSave)
        ds->Interp->Save();
    ds->Interp->SurfaceIndex = InterpLayer.Current;
    ds->Interp->ShowNodes = ShowNode1 && ShowNode1->isChecked();
    ds->Interp->ShowInterpolated = ShowInterpolatedNodes1 && ShowInterpolatedNodes1->isChecked();
    if (!noSave)
        ds->Annotations->Save();
    Data->SelectLine(line, SectionStyleFrom(Globals));
    ShowSectionPicture(line);
}

void TMainForm::RefreshView(bool draw)
{
    if (Data->LineCount() == 0 || CentralIndex >= DisplayedPositionCount())
        return;
    const int central = DisplayedLines[CentralIndex];
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds)
        return;
    ModelSection &section = *ds->Section();
    // Before the first drawing the shared view window is the central line's own extent.
    if (!Data->ViewWindowSet && section.Loaded) {
        section.ComputeExtents();
        Data->TakeViewWindow(central);
        Data->ViewWindowSet = true;
    }
    const int W = std::max(ds->SectionImage.width(), 1);
    const int H = ds->SectionImage.height();
    if (Data->ViewWindowSet && H > 1) {
        const double p =
            (std::trunc(Data->ViewMaxStation) - std::trunc(Data->ViewMinStation)) / static_cast<double>(W);
        if (VerticalExaggeration == 0)
            VerticalExaggeration = 1.0f;
        Data->ViewMinRL = static_cast<float>(Data->ViewMaxRL - H * p / VerticalExaggeration);
    }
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
        ds->Load(ds->Section(), Data->LineDirectionsFromTable, false, ReadOptionsFrom(Globals));
    }
    MarkAllSectionsForRedraw();
    RedrawSections(false);
}

// ---- Commands that change the displayed set ----

void TMainForm::SectCount1Click(QAction *item)
{
    for (QAction *other : SectCountItems)
        other->setChecked(other == item);
    SectionCountMenu->setTitle(SectionCountMenu->property("Hint").toString() +
                               item->property("Hint").toString());
    const int count = item->property("Tag").toInt();
    if (count == DisplayedCount)
        return;
    DetachSectionImages();
    DisplayedCount = count;
    BuildDisplayedList();
    MarkAllSectionsForRedraw();
    LayoutSectionImages();
    LoadDisplayedSections();
    RefreshView(true);
}

void TMainForm::SectionCountUP1Click()
{
    if (FilesComboBox->count() == 0)
        return;
    FilesComboBox->setCurrentIndex(std::max(FilesComboBox->currentIndex() - DisplayedCount, 0));
    FilesComboBoxChange();
}

void TMainForm::SectionCountDOWN1Click()
{
    if (FilesComboBox->count() == 0)
        return;
    FilesComboBox->setCurrentIndex(
        std::min(FilesComboBox->currentIndex() + DisplayedCount, FilesComboBox->count() - 1));
    FilesComboBoxChange();
}

void TMainForm::ReverseSectionOrder1Click()
{
    DetachSectionImages();
    BuildDisplayedList();
    MarkAllSectionsForRedraw();
    LayoutSectionImages();
    LoadDisplayedSections();
    RefreshView(true);
}

void TMainForm::UnloadSections1Click()
{
    DetachSectionImages();
    for (auto &[line, image] : SectionImages)
        image->deleteLater();
    SectionImages.clear();
    Data->Clear(true);
    for (int i = 0; i < FileListBox->count(); ++i)
        Data->AddDataSet(FromUi(FileListBox->item(i)->text()));
    DataLoaded = false;
    // Only the lines are read again: the rest of the start-up (its questions, the version check, a
    // possible restart) has nothing to do with memory.
    FilesComboBoxChange();
}

void TMainForm::MovngAverageTest1Click()
{
    const int central = CentralIndex < DisplayedPositionCount() ? DisplayedLines[CentralIndex] : -1;
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds || !ds->Section()->Loaded)
        return;
    ds->Section()->MovingAverage(5);
    MarkAllSectionsForRedraw();
    RedrawSections(false);
}

void TMainForm::AllSectionHistograms1Click()
{
    AEMHistogramForm->show();
    RedrawSections(false);
}

// ---- Vertical exaggeration ----

void TMainForm::ApplyVEMenuItem(QAction *item, bool ask)
{
    if (item == Custom1 && ask) {
        std::string text = FloatToStrWidth(VerticalExaggeration, 0, 1);
        Custom1->setProperty("Hint", ToUi(text));
        if (UserInteraction().InputText("Enter Vertical Exaggeration", "VE:", text)) {
            const float value = StrToFloatDefault(text, 1.0f);
            if (value != VerticalExaggeration)
                Custom1->setProperty("Hint", ToUi(FloatToStrWidth(value, 0, 1)));
        }
    }
    const std::string hint = FromUi(item->property("Hint").toString());
    VerticalExaggeration1->setTitle(VerticalExaggeration1->property("Hint").toString() +
                                    ToUi(" (" + hint + ")"));
    VerticalExaggeration = StrToFloatDefault(hint, 1.0f);
    // A section turned upside down helps nobody: zero or less is taken as 1.
    if (!(VerticalExaggeration > 0))
        VerticalExaggeration = 1.0f;
    SyncVEMenu(false);
}

void TMainForm::SyncVEMenu(bool apply)
{
    const int whole = static_cast<int>(VerticalExaggeration);
    QAction *item = Custom1;
    static const std::pair<int, const char *> items[] = {{0, "VE0_5"}, {1, "VE1"}, {2, "VE2"},  {3, "VE3"},
                                                         {4, "VE4"},   {5, "VE5"}, {10, "VE10"}};
    for (const auto &[value, name] : items)
        if (whole == value)
            for (QAction *candidate : VEItems)
                if (candidate->objectName() == QLatin1String(name))
                    item = candidate;
    if (item == Custom1)
        Custom1->setProperty("Hint", ToUi(FloatToStrWidth(VerticalExaggeration, 0, 1)));
    for (QAction *other : VEItems)
        other->setChecked(other == item);
    if (apply)
        ApplyVEMenuItem(item, false);
}

void TMainForm::VE1Click(QAction *item)
{
    ApplyVEMenuItem(item, true);
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

// ---- Section images ----

void TMainForm::ConnectDisplayCommands()
{
    SectionCountMenu = ui_->SectionCountMenu;
    SectCountItems = {ui_->SectCount1, ui_->SectCount2, ui_->SectCount3, ui_->SectCount4,
                      ui_->SectCount5, ui_->SectCount7, ui_->SectCount9, ui_->SectCount11};
    SectionCountUP1 = ui_->SectionCountUP1;
    SectionCountDOWN1 = ui_->SectionCountDOWN1;
    ReverseSectionOrder1 = ui_->ReverseSectionOrder1;
    Reload1 = ui_->Reload1;
    VerticalExaggeration1 = ui_->VerticalExaggeration1;
    Custom1 = ui_->Custom1;
    VEItems = {ui_->Custom1, ui_->VE0_5, ui_->VE1, ui_->VE2, ui_->VE3, ui_->VE4, ui_->VE5, ui_->VE10};
    for (QAction *item : SectCountItems)
        connect(item, &QAction::triggered, this, [this, item] { SectCount1Click(item); });
    for (QAction *item : VEItems)
        connect(item, &QAction::triggered, this, [this, item] { VE1Click(item); });
    connect(SectionCountUP1, &QAction::triggered, this, &TMainForm::SectionCountUP1Click);
    connect(SectionCountDOWN1, &QAction::triggered, this, &TMainForm::SectionCountDOWN1Click);
    connect(ReverseSectionOrder1, &QAction::triggered, this, &TMainForm::ReverseSectionOrder1Click);
    connect(Reload1, &QAction::triggered, this, &TMainForm::Reload1Click);
    AllSectionHistograms1 = ui_->AllSectionHistograms1;
    UnloadSections1 = ui_->UnloadSections1;
    connect(UnloadSections1, &QAction::triggered, this, &TMainForm::UnloadSections1Click);
    connect(AllSectionHistograms1, &QAction::triggered, this, &TMainForm::AllSectionHistograms1Click);
    MovngAverageTest1 = ui_->MovngAverageTest1;
    connect(MovngAverageTest1, &QAction::triggered, this, &TMainForm::MovngAverageTest1Click);
    FilesComboBox->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FilesComboBox && event->type() == QEvent::KeyPress)
        FilesComboBoxKeyDown();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    Timer3->start();
}
