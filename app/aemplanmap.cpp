#include "app/aemplanmap.h"

#include "app/planpicture.h"
#include "app/tagguard.h"
#include "core/myutils_colour.h"
#include "core/myutils_files.h"
#include "platform/progress.h"
#include "platform/uitext.h"
#include "tables/ui/labelmenu.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

TAEMPlanMapForm *AEMPlanMapForm = nullptr;

namespace {

class PlanBarProgress : public Progress {
public:
    explicit PlanBarProgress(QProgressBar *bar) : bar_(bar) {}
    void Start(int maximum) override
    {
        bar_->setMaximum(std::max(maximum, 1));
        bar_->setValue(0);
    }
    void Set(int position) override { bar_->setValue(std::min(position, bar_->maximum())); }
    void Finish() override { bar_->setValue(0); }

private:
    QProgressBar *bar_;
};

// The panel's size changes reach the window as one handler.
class PlanResizeWatch : public QObject {
public:
    explicit PlanResizeWatch(TAEMPlanMapForm *form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            form_->PanelAResize();
        return false;
    }

private:
    TAEMPlanMapForm *form_;
};

// The sections' cursor on the map: a 21 x 21 cross, light under black so it shows on any colour.
QPixmap PlanCrossPixmap()
{
    QPixmap cross(21, 21);
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    for (const auto &[colour, width] :
         {std::pair{QColor(0xF2, 0xF2, 0xF2), 3}, std::pair{QColor(Qt::black), 1}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(10, 0, 10, 20);
        painter.drawLine(0, 10, 20, 10);
    }
    return cross;
}

} // namespace

TAEMPlanMapForm::TAEMPlanMapForm(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    PlanImage = new PlanPicture(PanelMapImage);
    auto *cross = new QLabel(PanelMapImage);
    cross->setObjectName(QStringLiteral("PlanCursorImage"));
    cross->setPixmap(PlanCrossPixmap());
    cross->setGeometry(-100, -100, 21, 21);
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    cross->hide();
    PlanCursorImage = cross;
    connect(PlanImage, &PlanPicture::MouseMoved, this, &TAEMPlanMapForm::PictureMouseMoved);
    connect(PlanImage, &PlanPicture::MousePressed, this, &TAEMPlanMapForm::PicturePressed);
    connect(PlanImage, &PlanPicture::MouseReleased, this, &TAEMPlanMapForm::PictureReleased);
    connect(PlanImage, &PlanPicture::DoubleClicked, this, &TAEMPlanMapForm::PictureDoubleClicked);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumWidth(200);
    StatusBar1->addPermanentWidget(ProgressBar);
    progress_ = std::make_unique<PlanBarProgress>(ProgressBar);
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    for (QTimer *timer : {Timer1, Timer2}) {
        timer->setSingleShot(true);
        timer->setInterval(1000);
    }
    auto *values = new QActionGroup(this);
    for (QAction *item : {MenuMapRL, MenuMapVal, MenuMapLogVal, MenuMapConductance, MenuMapDepth})
        values->addAction(item);
    PanelMapImage->installEventFilter(new PlanResizeWatch(this));

    for (QSpinBox *spin : {CSpinEditX, CSpinEditY, CSpinEditAngle})
        connect(spin, &QSpinBox::valueChanged, this, &TAEMPlanMapForm::CSpinEditXChange);
    connect(CSpinEditBoth, &QSpinBox::valueChanged, this, &TAEMPlanMapForm::CSpinEditBothChange);
    connect(SavePointstoCSV1, &QAction::triggered, this, &TAEMPlanMapForm::SavePointstoCSV1Click);
    connect(LoadXYZpoints1, &QAction::triggered, this, &TAEMPlanMapForm::LoadXYZpoints1Click);
    connect(ClearXYZPoints1, &QAction::triggered, this, &TAEMPlanMapForm::ClearXYZPoints1Click);
    connect(Loadlstfilesasbase1, &QAction::triggered, this, &TAEMPlanMapForm::Loadlstfilesasbase1Click);
    for (QPushButton *button : {BitBtnZoomIn, BitBtnZoomOut})
        connect(button, &QPushButton::clicked, this, [this, button] { BitBtnZoomInClick(button); });
    connect(BitBtn1, &QPushButton::clicked, this, &TAEMPlanMapForm::BitBtn1Click);
    connect(SaveViewtoMapInfo1, &QAction::triggered, this, &TAEMPlanMapForm::SaveViewtoMapInfo1Click);
    connect(ShowAnnotation1, &QAction::triggered, this, &TAEMPlanMapForm::ShowAnnotation1Click);
    connect(SaveAnnotation1, &QAction::triggered, this, &TAEMPlanMapForm::SaveAnnotation1Click);
    for (QSlider *bar : {TrackBarMin, TrackBarMax})
        connect(bar, &QSlider::valueChanged, this, &TAEMPlanMapForm::TrackBarMinChange);
    connect(Timer1, &QTimer::timeout, this, &TAEMPlanMapForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TAEMPlanMapForm::Timer2Timer);
    connect(CheckBoxClipRL, &QCheckBox::clicked, this, &TAEMPlanMapForm::CheckBoxClipRLClick);
    connect(RadioGroup1, &QComboBox::activated, this, &TAEMPlanMapForm::RadioGroup1Click);
    for (QAction *item : {MenuMapRL, MenuMapVal, MenuMapLogVal, MenuMapConductance, MenuMapDepth})
        connect(item, &QAction::triggered, this, &TAEMPlanMapForm::MenuMapRLClick);
    connect(ShowHideMITableList1, &QAction::triggered, this, &TAEMPlanMapForm::ShowHideMITableList1Click);
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, &TAEMPlanMapForm::RadioGroup1Click);
    labelMenu_ = new QMenu(this);
    labelMenu_->setObjectName(QStringLiteral("LabelMenu"));
    FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileListBox1, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (const QListWidgetItem *item = FileListBox1->itemAt(at))
            Q_EMIT LabelMenuRequested(tabFolder_ + "/" + FromUi(item->text()),
                                      FileListBox1->viewport()->mapToGlobal(at));
    });
    connect(CheckBoxMapPause, &QCheckBox::clicked, this, &TAEMPlanMapForm::CheckBoxMapPauseClick);
}

TAEMPlanMapForm::~TAEMPlanMapForm() = default;

void TAEMPlanMapForm::RedrawOnNewPicture(bool rebuild)
{
    Q_EMIT RedrawRequested(rebuild);
}

PlanValue TAEMPlanMapForm::SelectedValue() const
{
    const std::pair<QAction *, PlanValue> items[] = {{MenuMapRL, PlanValue::RL},
                                                     {MenuMapVal, PlanValue::Resistivity},
                                                     {MenuMapLogVal, PlanValue::LogResistivity},
                                                     {MenuMapConductance, PlanValue::Conductance},
                                                     {MenuMapDepth, PlanValue::Depth}};
    for (const auto &[item, value] : items)
        if (item->isChecked())
            return value;
    return PlanValue::None;
}

PlanStyle TAEMPlanMapForm::Style() const
{
    PlanStyle style;
    style.Value = SelectedValue();
    style.Mode = static_cast<PlanColourMode>(std::clamp(RadioGroup1->currentIndex(), 0, 3));
    style.TrackMin = static_cast<float>(TrackBarMin->value());
    style.TrackMax = static_cast<float>(TrackBarMax->value());
    style.SizeX = CSpinEditX->value();
    style.SizeY = CSpinEditY->value();
    style.Rotation = CSpinEditAngle->value();
    return style;
}

void TAEMPlanMapForm::SetTrackRange(float min, float max)
{
    const auto whole = [](float v) { return static_cast<int>(std::clamp<double>(std::trunc(v), -2e9, 2e9)); };
    const int low = whole(min), high = std::max(whole(max), low);
    Guarded(TrackBarMin, 1, [&] {
        for (QSlider *bar : {TrackBarMin, TrackBarMax}) {
            // Keep the positions while the limits change, so "Clip" can hold them.
            const int position = bar->value();
            bar->setRange(low, high);
            bar->setTickInterval(std::max(1, whole(0.1f * (max - min))));
            if (CheckBoxClipRL->isChecked())
                bar->setValue(position);
        }
        if (!CheckBoxClipRL->isChecked()) {
            TrackBarMin->setValue(low);
            TrackBarMax->setValue(high);
            LabelRLClipMin->setText(QString::number(low));
            LabelRLClipMax->setText(QString::number(high));
        }
    });
}

void TAEMPlanMapForm::SetStatus(const std::string &text)
{
    StatusBar1->showMessage(ToUi(text));
}

void TAEMPlanMapForm::ListTabFiles(const std::string &folder)
{
    tabFolder_ = folder;
    const QSignalBlocker block(FileListBox1);
    FileListBox1->clear();
    if (const auto names = ListFiles(folder, "*.tab", false, -1))
        for (const std::string &name : *names)
            FileListBox1->addItem(ToUi(name));
}

std::vector<std::string> TAEMPlanMapForm::SelectedTabFiles() const
{
    std::vector<std::string> files;
    for (int i = 0; i < FileListBox1->count(); ++i)
        if (FileListBox1->item(i)->isSelected())
            files.push_back(tabFolder_ + "/" + FromUi(FileListBox1->item(i)->text()));
    return files;
}

void TAEMPlanMapForm::ShowLabelMenu(const std::string &file, const std::vector<LabelItem> &items,
                                    QPoint globalPos)
{
    FillLabelMenu(*labelMenu_, items,
                  [this, file](int item, bool checked) { Q_EMIT LabelFieldToggled(file, item, checked); });
    if (!labelMenu_->isEmpty())
        labelMenu_->popup(globalPos);
}

void TAEMPlanMapForm::ShowSizes(int x, int y, int rotation)
{
    const QSignalBlocker bx(CSpinEditX), by(CSpinEditY), ba(CSpinEditAngle);
    CSpinEditX->setValue(x);
    CSpinEditY->setValue(y);
    CSpinEditAngle->setValue(rotation);
}

int TAEMPlanMapForm::SizeX() const
{
    return CSpinEditX->value();
}

int TAEMPlanMapForm::SizeY() const
{
    return CSpinEditY->value();
}

int TAEMPlanMapForm::Rotation() const
{
    return CSpinEditAngle->value();
}

void TAEMPlanMapForm::SizesFromBoth()
{
    CSpinEditX->setValue(CSpinEditBoth->value());
    CSpinEditY->setValue(CSpinEditBoth->value());
}

void TAEMPlanMapForm::NewPicture(TColor background)
{
    const QSize size = PanelMapImage->size().expandedTo(QSize(1, 1));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ToQColor(background));
    PlanImage->setGeometry(QRect(QPoint(0, 0), size));
    PlanImage->SetPicture(picture);
    PlanImage->show();
    PlanCursorImage->hide();
    PlanCursorImage->raise();
}

void TAEMPlanMapForm::PlaceCursorMark(QPoint at)
{
    PlanCursorImage->move(at.x() - PlanCursorImage->width() / 2, at.y() - PlanCursorImage->height() / 2);
    PlanCursorImage->show();
    PlanCursorImage->raise();
}

void TAEMPlanMapForm::SetProgressColour(TColor colour)
{
    QPalette palette = ProgressBar->palette();
    palette.setColor(QPalette::Highlight, ToQColor(colour));
    ProgressBar->setPalette(palette);
}

void TAEMPlanMapForm::ShowColourBar(const QImage &bar)
{
    colourBar_ = bar;
    ImageRLColorBar->setPixmap(QPixmap::fromImage(bar));
}

bool TAEMPlanMapForm::AnnotationsShown() const
{
    return ShowAnnotation1->isChecked();
}

void TAEMPlanMapForm::CSpinEditXChange()
{
    Q_EMIT SizeChanged();
}

void TAEMPlanMapForm::CSpinEditBothChange()
{
    Q_EMIT BothSizeChanged();
}

void TAEMPlanMapForm::SavePointstoCSV1Click()
{
    Q_EMIT SavePointsRequested();
}

void TAEMPlanMapForm::LoadXYZpoints1Click()
{
    Q_EMIT LoadPointsRequested();
}

void TAEMPlanMapForm::ClearXYZPoints1Click()
{
    Q_EMIT ClearPointsRequested();
}

void TAEMPlanMapForm::Loadlstfilesasbase1Click()
{
    Q_EMIT LoadBaseFilesRequested();
}

void TAEMPlanMapForm::BitBtnZoomInClick(const QObject *sender)
{
    const int tag = sender ? sender->property("Tag").toInt() : 0;
    Q_EMIT ZoomRequested(tag);
}

void TAEMPlanMapForm::BitBtn1Click()
{
    RedrawOnNewPicture(true);
}

void TAEMPlanMapForm::SaveViewtoMapInfo1Click()
{
    BitBtn1Click();
    Q_EMIT SaveViewRequested();
}

void TAEMPlanMapForm::ShowAnnotation1Click()
{
    ShowAnnotation1->setText(ShowAnnotation1->isChecked() ? QStringLiteral("Hide Annotation")
                                                          : QStringLiteral("Show Annotation"));
    RedrawOnNewPicture(false);
}

void TAEMPlanMapForm::SaveAnnotation1Click()
{
    Q_EMIT SaveAnnotationRequested();
}

void TAEMPlanMapForm::TrackBarMinChange()
{
    if (!IsGuarded(TrackBarMin))
        StartClipTimer();
}

void TAEMPlanMapForm::StartClipTimer()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void TAEMPlanMapForm::Timer1Timer()
{
    Timer1->stop();
    LabelRLClipMin->setText(QString::number(TrackBarMin->value()));
    LabelRLClipMax->setText(QString::number(TrackBarMax->value()));
    RedrawOnNewPicture(false);
}

void TAEMPlanMapForm::CheckBoxClipRLClick()
{
    RadioGroup1Click();
}

void TAEMPlanMapForm::RadioGroup1Click()
{
    RedrawOnNewPicture(false);
}

void TAEMPlanMapForm::MenuMapRLClick()
{
    RedrawOnNewPicture(false);
    Q_EMIT ColourBarRequested();
}

void TAEMPlanMapForm::PanelAResize()
{
    if (isVisible())
        Timer2->start();
}

void TAEMPlanMapForm::Timer2Timer()
{
    Timer2->stop();
    Q_EMIT ShowRequested();
}

void TAEMPlanMapForm::ShowHideMITableList1Click()
{
    PanelTabFiles->setVisible(ShowHideMITableList1->isChecked());
    RadioGroup1Click();
}

void TAEMPlanMapForm::CheckBoxMapPauseClick()
{
    Q_EMIT DrawRequested();
}

void TAEMPlanMapForm::FormClose() {}

void TAEMPlanMapForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
}

void TAEMPlanMapForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}
