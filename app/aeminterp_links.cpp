// The main window's links to the programs and tools around it: the grid tool, the memory monitor and
// read-out, the about box and the version notice, the database sample interval, the cursor link to a
// map program and the place of the plan viewer window.

#include "app/aeminterp.h"
#include "core/procstats.h"
#include "core/toollinks.h"
#include "core/ui/formabout.h"
#include "core/ui/formmemmon.h"
#include "core/vxversion.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

namespace {

// Double clicks and the context menu of the memory read-out.
class MemoryLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (doubleClicked)
            doubleClicked();
    }
};

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && clicked && isEnabled())
            clicked();
    }
};

} // namespace

void TMainForm::CreateLinkControls()
{
    MenuDatabaseSampleInterval = SectionMenu->addAction(QStringLiteral("Database Sample Interval (1)"));
    MenuDatabaseSampleInterval->setObjectName(QStringLiteral("MenuDatabaseSampleInterval"));
    MenuDatabaseSampleInterval->setToolTip(QStringLiteral("Database Sample Interval"));
    SetTag(MenuDatabaseSampleInterval, 1);
    connect(MenuDatabaseSampleInterval, &QAction::triggered, this,
            &TMainForm::MenuDatabaseSampleIntervalClick);

    QMenu *memoryMenu = menuBar()->addMenu(QStringLiteral("Memory"));
    memoryMenu->setObjectName(QStringLiteral("MemoryMenu"));
    Memory1 = memoryMenu->addAction(QStringLiteral("Monitor"));
    Memory1->setObjectName(QStringLiteral("Memory1"));
    connect(Memory1, &QAction::triggered, this, &TMainForm::Memory1Click);

    MenuAbout = menuBar()->addAction(QStringLiteral("About"));
    MenuAbout->setObjectName(QStringLiteral("MenuAbout"));
    connect(MenuAbout, &QAction::triggered, this, &TMainForm::MenuAboutClick);

    auto *memory = new MemoryLabel(QStringLiteral("Memory: "), this);
    memory->setObjectName(QStringLiteral("LabelMemory"));
    memory->setToolTip(QStringLiteral("   Memory: "));
    memory->setStyleSheet(QStringLiteral("QLabel { color: lime; background: black; }"));
    memory->setContextMenuPolicy(Qt::CustomContextMenu);
    memory->doubleClicked = [this] { Memory1Click(); };
    LabelMemory = memory;

    PopupMenuMemoryTimer = new QMenu(this);
    PopupMenuMemoryTimer->setObjectName(QStringLiteral("PopupMenuMemoryTimer"));
    auto *intervals = new QActionGroup(this);
    const std::pair<const char *, int> items[] = {{"Off", 0},         {"1 sec", 1000},   {"2 sec", 2000},
                                                  {"5 sec", 5000},    {"10 sec", 10000}, {"30 sec", 30000},
                                                  {"1 minure", 60000}};
    for (const auto &[caption, tag] : items) {
        QAction *item = PopupMenuMemoryTimer->addAction(QString::fromLatin1(caption));
        item->setCheckable(true);
        item->setChecked(tag == 10000);
        SetTag(item, tag);
        intervals->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { N1sec1Click(item); });
    }
    connect(memory, &QLabel::customContextMenuRequested, this,
            [this, memory](const QPoint &at) { PopupMenuMemoryTimer->popup(memory->mapToGlobal(at)); });
    TimerMemUsage = new QTimer(this);
    TimerMemUsage->setInterval(10000);
    connect(TimerMemUsage, &QTimer::timeout, this, &TMainForm::TimerMemUsageTimer);
    TimerMemUsage->start();

    auto *version = new ClickLabel(QStringLiteral("Version"), this);
    version->setObjectName(QStringLiteral("LabelVerUpdate"));
    version->setTextFormat(Qt::PlainText);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version->setCursor(Qt::PointingHandCursor);
    version->setStyleSheet(
        QStringLiteral("QLabel { color: blue; font-weight: bold; text-decoration: underline; }"));
    version->setEnabled(false);
    version->hide();
    version->clicked = [this] { LabelVerUpdateClick(); };
    LabelVerUpdate = version;
    statusBar()->addPermanentWidget(LabelVerUpdate);
    statusBar()->addPermanentWidget(LabelMemory);

    Timer5 = new QTimer(this);
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &TMainForm::Timer5Timer);

    connect(TabSheetPrintSetup3->ButtonSaveCSVPosition, &QPushButton::clicked, this,
            &TMainForm::ButtonSaveCSVPositionClick);
    connect(TabSheetPrintSetup3->ButtonRestoreCSVPosition, &QPushButton::clicked, this,
            &TMainForm::ButtonRestoreCSVPositionClick);
}

void TMainForm::Memory1Click()
{
    auto *monitor = new TFormMemMon(this);
    monitor->setAttribute(Qt::WA_DeleteOnClose);
    monitor->show();
}

void TMainForm::MenuAboutClick()
{
    TFormAbout about(this);
    about.exec();
}

void TMainForm::TimerMemUsageTimer()
{
    // This program's own working set: the process is known without a search.
    const auto rss = ProcKilobytesField(ReadProcText("/proc/self/status"), "VmRSS");
    if (rss)
        LabelMemory->setText(ToUi(MemoryReadoutText(FromUi(LabelMemory->toolTip()), *rss)));
}

void TMainForm::N1sec1Click(QAction *item)
{
    const int interval = TagOf(item);
    if (interval == 0) {
        TimerMemUsage->stop();
        return;
    }
    TimerMemUsage->setInterval(interval);
    TimerMemUsage->start();
}

void TMainForm::MenuDatabaseSampleIntervalClick()
{
    const int current = TagOf(MenuDatabaseSampleInterval);
    std::string answer = std::to_string(current);
    const bool accepted = UserInteraction().InputText("Enter Sampling Interval",
                                                      "Interval: (set to one to use every record)", answer);
    const auto value = SampleIntervalAnswer(current, accepted, answer);
    if (!value)
        return;
    SetTag(MenuDatabaseSampleInterval, *value);
    MenuDatabaseSampleInterval->setText(MenuDatabaseSampleInterval->toolTip() + QStringLiteral(" (") +
                                        QString::number(*value) + QStringLiteral(")"));
    Globals.DBSampleInterval = static_cast<int16_t>(*value);
    Reload1Click();
}

void TMainForm::WriteCursorFile()
{
    WriteCursorLinkFile(CurrentFolder, CursorEast, CursorNorth);
}

void TMainForm::StartCursorLinkTimer()
{
    if (!Timer5->isActive())
        Timer5->start();
}

void TMainForm::Timer5Timer()
{
    if (CursorLinkMode == 2)
        WriteCursorFile();
    Timer5->stop();
}

void TMainForm::ButtonSaveCSVPositionClick()
{
    if (!PlanViewerForm)
        return;
    PlanPrintPage *page = TabSheetPrintSetup3;
    page->LabeledEditCSVTop->setText(QString::number(PlanViewerForm->y()));
    page->LabeledEditCSVLeft->setText(QString::number(PlanViewerForm->x()));
    page->LabeledEditCSVWidth->setText(QString::number(PlanViewerForm->width()));
    page->LabeledEditCSVHeight->setText(QString::number(PlanViewerForm->height()));
}

void TMainForm::ButtonRestoreCSVPositionClick()
{
    if (!PlanViewerForm)
        return;
    PlanPrintPage *page = TabSheetPrintSetup3;
    const auto place =
        PlaceFromTexts(FromUi(page->LabeledEditCSVTop->text()), FromUi(page->LabeledEditCSVLeft->text()),
                       FromUi(page->LabeledEditCSVWidth->text()), FromUi(page->LabeledEditCSVHeight->text()));
    if (place)
        PlanViewerForm->setGeometry(place->left, place->top, place->width, place->height);
}

void TMainForm::ShowVersionNotice()
{
    // The answer comes later; until then, and whenever the check fails, the program counts as current.
    delete VersionCheck;
    VersionCheck = new VxVersion(VersionCheckAddress(), this);
    const auto show = [this] {
        const bool current = VersionCheck->IsCurrent();
        MenuAbout->setText(current ? QStringLiteral("About")
                                   : QStringLiteral("About --> New Version Available"));
        LabelVerUpdate->setText(current ? QString() : QStringLiteral(" New Version Available "));
        LabelVerUpdate->setEnabled(!current);
        LabelVerUpdate->setVisible(!current);
    };
    connect(VersionCheck, &VxVersion::Finished, this, show);
    show();
}

void TMainForm::LabelVerUpdateClick()
{
    ProgramShell().OpenAddress(MakerHomePage);
}
