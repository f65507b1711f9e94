/*
 * Runs the mesh page's buttons: each gathers its inputs from the edits or the loaded table, asks
 * for what is still open, and hands the work to a writer or drawing function. Jobs that read a
 * file named on the page or the table's own file pass MayRead first, just before the work starts.
 * The outcome is then told in a message, with the reason when the job failed. Only the three mesh
 * pictures are kept between clicks.
 */
#include "dataviewer/meshpage.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "model/meshtools.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/viewerdocument.h"
#include "ui_meshpage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

MeshPage::MeshPage(const ViewerDocument *document, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MeshPage>()), document_(document)
{
    ui_->setupUi(this);
    connect(ui_->Button21, &QPushButton::clicked, this, &MeshPage::Button21Click);
    connect(ui_->Button22, &QPushButton::clicked, this, &MeshPage::Button22Click);
    connect(ui_->Button23, &QPushButton::clicked, this, &MeshPage::Button23Click);
    connect(ui_->Button26, &QPushButton::clicked, this, &MeshPage::Button26Click);
    connect(ui_->Button27, &QPushButton::clicked, this, &MeshPage::Button27Click);
    connect(ui_->ButtonFloorModel, &QPushButton::clicked, this, &MeshPage::ButtonFloorModelClick);
}

MeshPage::~MeshPage() = default;

QLineEdit *MeshPage::Edit(const char *name) const
{
    // Searches by Qt object name among all descendants; the result is null when no line edit has
    // that name.
    return findChild<QLineEdit *>(QLatin1String(name));
}

QTabWidget *MeshPage::PageControl6() const
{
    return ui_->PageControl6;
}

bool MeshPage::MayRead(const std::string &file)
{
    // Without a callback from the window, reading is allowed. On false the callers return without
    // a message, since the callback has already told the user.
    return !MayReadAgain || MayReadAgain(file, ChangedFileRule::Reload);
}

void MeshPage::Button21Click()
{
    const std::string meshFile = FromUi(ui_->LabeledEditMesh->text());
    std::string folder, name, base, extension;
    SplitPath(meshFile, folder, name, base, extension);
    FileDialogOptions o;
    o.caption = "Save Bounds File";
    o.defaultExtension = "bnd";
    o.filter = "Bounds File (*.bnd)";
    o.folder = folder;
    o.fileName = base + "_bounds.bnd";
    const auto chosen = UserInteraction().SaveFile(o);
    if (!chosen) {
        ShowMessage("Nothing Done!");
        return;
    }
    // Asked after the dialog, so a cancelled save never raises the question of a changed file.
    if (!MayRead(meshFile))
        return;
    MeshBoundsOutcome outcome;
    {
        // The block ends the busy cursor before a message box opens; the other jobs do the same.
        HourGlass busy;
        // The braces fill the inputs by position. They are all texts, so two of them exchanged
        // would still compile and send a file name to the wrong place.
        outcome = CreateMeshBounds(
            {meshFile, FromUi(ui_->LabeledEditTopo->text()), FromUi(ui_->LabeledEditGrid->text()),
             FromUi(ui_->LabeledEditTopLayer->text()), FromUi(ui_->LabeledEditBottomLayer->text()),
             FromUi(ui_->LabeledEditDefaultTopo->text()), FromUi(ui_->LabeledEditDefaultRL->text())},
            *chosen);
    }
    std::string notes;
    for (const std::string &note : outcome.notes)
        notes += "\r\n" + note;
    // The notes go into both messages, so they are seen whether or not the file was written.
    if (!outcome.written) {
        ShowError("The bounds file " + *chosen + " was not written: " + outcome.error + notes, "File Error");
        return;
    }
    ShowMessage("Bounds file written: " + *chosen + " (" + std::to_string(outcome.lines) +
                " cells of the mesh " + meshFile + ")" + notes);
}

// Both MapInfo exports run here and differ only in the file name's ending and the kind asked for.
// The output is named after the loaded table, not after the mesh edit: a table "m1" gives
// "m1_mesh_outline.tab" or "m1_mesh_XY_cells.tab". Folder and Name are joined as they are, so
// Folder must bring its own separator.
void MeshPage::ExportTab(bool outline)
{
    const TabGrid *table = document_->LoadedTable.get();
    if (!table)
        return;
    // An empty mesh edit takes the loaded table's file and keeps it, even when the export is then
    // cancelled.
    if (ui_->LabeledEditMesh->text().isEmpty())
        ui_->LabeledEditMesh->setText(ToUi(document_->TableFile()));
    const std::string output =
        table->Folder + table->Name + (outline ? "_mesh_outline.tab" : "_mesh_XY_cells.tab");
    // No chooser and a cancelled choice both give nothing, and the export ends without a message.
    const std::optional<std::string> coordSys = ChooseCoordSys ? ChooseCoordSys() : std::nullopt;
    if (!coordSys)
        return;
    const std::string meshFile = FromUi(ui_->LabeledEditMesh->text());
    if (!MayRead(meshFile))
        return;
    std::string error;
    bool written = false;
    {
        HourGlass busy;
        written = ExportMeshTab(meshFile, outline ? MeshTabKind::Outline : MeshTabKind::PlanCells, *coordSys,
                                output, error);
    }
    if (!written) {
        ShowError("The MapInfo table " + output + " was not written: " + error, "File Error");
        return;
    }
    ShowMessage("Completed OK: " + output);
}

void MeshPage::Button22Click()
{
    ExportTab(true);
}

void MeshPage::Button26Click()
{
    ExportTab(false);
}

void MeshPage::Button23Click()
{
    if (!document_->LoadedTable)
        return;
    // The lines come from the loaded table, so the mesh edit plays no part here.
    TabGrid &table = *document_->LoadedTable;
    FileDialogOptions o;
    o.caption = "Save 3D Lines of Cell Boundaries";
    o.defaultExtension = "csv";
    o.filter = "Comma Separated Values (*.csv)";
    o.folder = table.Folder;
    o.fileName = table.Name + "_mesh_vectors.csv";
    const auto chosen = UserInteraction().SaveFile(o);
    if (!chosen)
        return;
    bool written = false;
    {
        HourGlass busy;
        written = table.WriteXYZPlanes(*chosen);
    }
    // A failure has been shown with its reason by the writer.
    if (written)
        ShowMessage("Mesh to 3D Lines Completed OK!");
    else
        Q_EMIT StatusText("Mesh to 3D Lines - ERROR!!");
}

void MeshPage::Button27Click()
{
    QWidget *pages[] = {ui_->TabSheetMeshXY, ui_->TabSheetMeshXZ, ui_->TabSheetMeshYZ};
    // A page not shown yet has no size of its own: it takes the size the tab control gives its pages.
    const QSize area = ui_->PageControl6->currentWidget()->size().expandedTo(QSize(200, 150));
    // The three pictures share one size, at least 200 x 150: a current page of 180 x 400 gives 200
    // x 400. They are filled because a new QImage starts with undefined pixels.
    std::array<QImage, 3> pictures;
    for (QImage &p : pictures) {
        p = QImage(area, QImage::Format_RGB32);
        p.fill(Qt::white);
    }
    const std::string meshFile = FromUi(ui_->LabeledEditMesh->text());
    if (!MayRead(meshFile))
        return;
    std::string error;
    bool drawn = false;
    {
        HourGlass busy;
        drawn = DrawMeshViews(meshFile, pictures[0], pictures[1], pictures[2], error);
    }
    if (!drawn) {
        ShowError("The mesh cannot be displayed: " + error, "File Error");
        return;
    }
    for (size_t v = 0; v < 3; ++v) {
        // Reached only after a successful drawing, so a failed one leaves the earlier views in
        // place. On the first display the pointer is null, which delete accepts.
        delete images_[v];
        auto *image = new QLabel(pages[v]);
        image->setObjectName(QStringLiteral("MeshImage%1").arg(v));
        image->setPixmap(QPixmap::fromImage(pictures[v]));
        image->setGeometry(0, 0, area.width(), area.height());
        // A child made after its parent is on screen stays hidden until it is shown.
        image->show();
        // The label is a new object, so its mover has to be attached again at each display.
        movers_[v].AttachWithHandlers(image, false, false);
        images_[v] = image;
    }
}

void MeshPage::ButtonFloorModelClick()
{
    const std::string model = document_->TableFile();
    if (model.empty())
        return;
    const std::string floorText = FromUi(ui_->LabeledEditModelFloor->text());
    std::string error;
    // The output name is worked out before anything is read; an empty name means failure, with the
    // reason in error.
    const std::string output = FlooredModelName(model, floorText, error);
    if (output.empty()) {
        ShowError("The model file " + model + " was not floored: " + error, "File Error");
        return;
    }
    if (!MayRead(model))
        return;
    int64_t replaced = 0;
    bool written = false;
    {
        HourGlass busy;
        written = FloorModelFile(model, StrToDoubleDefault(floorText, 0),
                                 FromUi(ui_->LabeledEditModelReplace->text()), output, replaced, error);
    }
    if (!written) {
        ShowError("The model file " + model + " was not floored: " + error, "File Error");
        return;
    }
    ShowMessage("Completed: " + output + " (" + std::to_string(replaced) + " values replaced)");
}
