// The viewer window's MAP page: a MapInfo table drawn as a plan map, redrawn on request, and the
// marker the main window moves to a world position.

#include "dataviewer/mappage.h"
#include "dataviewer/tabrixmainform.h"
#include "tables/mapinfotab.h"
#include "ui_tabrixmainform.h"

#include <QKeySequence>
#include <QLayout>

void TCSVMainForm::ConnectMapPage()
{
    map_ = new MapPage(ui_->PageControl1);
    AddPage(map_, QStringLiteral("MAP"));
    auto *redraw = new QAction(QStringLiteral("Redraw Map"), this);
    redraw->setObjectName(QStringLiteral("redrawMap1"));
    ui_->MainMenu->insertAction(ui_->MenuAbout, redraw);
    auto *labels = new QAction(QStringLiteral("Label Map"), this);
    labels->setObjectName(QStringLiteral("LabelMap1"));
    labels->setCheckable(true);
    ui_->ToolsMenu->addAction(labels);
    connect(redraw, &QAction::triggered, this, [this] { redrawMap1Click(); });
    connect(labels, &QAction::triggered, this, [this] { redrawMap1Click(); });
    connect(map_->PanelMap(), &MapPanel::DoubleClicked, this, [this] { ImageMapDblClick(); });
    connect(map_, &MapPage::LabelFieldToggled, this, &TCSVMainForm::LabelMenuItemClick);
    // F5 reloads the file; on the MAP page it redraws the map instead, so one key is never taken twice.
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this, redraw] {
        const bool onMap = ui_->PageControl1->currentWidget() == map_;
        redraw->setShortcut(onMap ? QKeySequence(Qt::Key_F5) : QKeySequence());
        ui_->MenuReload->setShortcut(onMap ? QKeySequence() : QKeySequence(Qt::Key_F5));
        if (onMap && Document.LoadedTable && Document.LoadedTable->Loaded &&
            !map_->PanelMap()->PictureShown())
            redrawMap1Click();
    });
    SetupMapPanel();
}

void TCSVMainForm::SetupMapPanel()
{
    map_->SetupMapPanel(Document.LoadedTable.get());
}

void TCSVMainForm::redrawMap1Click()
{
    if (!Document.LoadedTable)
        return;
    MapRedrawEnabled = true;
    // The picture takes the panel's size: a page just brought to the front is laid out first.
    if (map_->parentWidget())
        map_->resize(map_->parentWidget()->size());
    map_->layout()->activate();
    const auto *labels = findChild<QAction *>(QStringLiteral("LabelMap1"));
    map_->DrawMap(*Document.LoadedTable, labels && labels->isChecked());
    MapRedrawEnabled = false;
}

void TCSVMainForm::LabelMenuItemClick(int item, bool checked)
{
    TabGrid *table = Document.LoadedTable.get();
    if (!table || item < 0 || static_cast<size_t>(item) >= table->LabelMenu.size())
        return;
    table->LabelMenu[static_cast<size_t>(item)].Checked = checked;
    map_->RedrawLabels(*table);
}

void TCSVMainForm::ImageMapDblClick()
{
    map_->PanelMap()->Fit();
}

bool TCSVMainForm::MarkMapPosition(float x, float y)
{
    return map_->MarkMapPosition(Document.LoadedTable.get(), x, y);
}
