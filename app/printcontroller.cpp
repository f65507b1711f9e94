/*
 * Drives the printed sheet: gathers its content from the review windows, the central line's data
 * and the plan viewer, and has it drawn onto a preview image, a printer or a PDF. These outputs
 * meet in the member ComposePrintPage, which sets the drawing units and shows the log, so their
 * handlers empty Log first. Option changes start a timer that redraws the preview. Saving all
 * lines makes them central one by one, writes a PDF for each that can be shown, then restores the
 * view.
 */
#include "app/printcontroller.h"

#include "app/aemgridsample.h"
#include "app/aemmultireviewprofile.h"
#include "app/linkcontroller.h"
#include "app/printchart.h"
#include "app/printpage.h"
#include "app/sectionview.h"
#include "core/inlines.h"
#include "core/replacingfiledevice.h"
#include "core/ui/chartlib.h"
#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "dataviewer/mappage.h"
#include "dataviewer/mappanel.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/xyplotpage.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/settingsbatch.h"
#include "platform/shell.h"
#include "platform/ui/printing.h"
#include "platform/uitext.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

constexpr int previewWidth = 1122;
constexpr int previewHeight = 795;
// The default drawing size has the proportions of A4 on its side, so the sheet is not stretched:
// 1470 / 1039 and 842 / 595 points are both about 1.415.
constexpr int pdfWidth = 1470;
constexpr int pdfHeight = 1039;
// A PDF drawing size outside these takes the default: a huge one would only make every line hair-thin
// and a tiny one unreadable.
constexpr int smallestPdfSize = 100;
constexpr int largestPdfSize = 20000;
constexpr const char *pdfTitle = "EM Profile Plots";
constexpr const char *pdfAuthor = "Drenwick Geophysics";
constexpr const char *pdfSubject = "EM Profile Plots";
constexpr const char *pdfKeywords = "Korvel";
// The review windows print the station this far into the central section.
constexpr int reviewedColumn = 10;
const char *const configCaption = "Print Configuration";

} // namespace

// Describes what the plan viewer shows at the moment of the call. With no viewer shown, or a page
// that is neither the map nor the XY plot, kind and paint keep their defaults. The paint functions
// hold links by reference and the chart by pointer, so both must outlive the returned view.
PlanPlotView PlanPlotOf(LinkController &links)
{
    PlanPlotView view;
    view.shown = links.ShowLineInTableViewer();
    const TCSVMainForm *viewer = links.PlanViewer();
    if (!view.shown || !viewer)
        return view;
    if (viewer->CurrentPlotIsMap()) {
        view.kind = PlanPlotView::Kind::Map;
        view.mapSize = viewer->Map()->PanelMap()->Picture().size();
        view.paint = [&links](QPainter &painter, const QRect &r, double, int) {
            links.PaintPlanPlot(painter, r);
        };
    } else if (viewer->Pages()->currentWidget() == viewer->XYPlot()) {
        view.kind = PlanPlotView::Kind::Chart;
        QCustomPlot *chart = viewer->XYPlot()->Chart1();
        view.paint = [chart](QPainter &painter, const QRect &r, double scale, int resolution) {
            PaintChart(chart, painter, r, scale, resolution);
        };
    }
    return view;
}

namespace {

std::array<PrintChart, 4> ChartsOf(const std::array<QCustomPlot *, 4> &charts)
{
    std::array<PrintChart, 4> out;
    for (size_t i = 0; i < charts.size(); ++i) {
        QCustomPlot *chart = charts[i];
        // Hidden panels are left out; a window that is not shown still prints its charts.
        out[i].visible = chart && chart->isVisibleTo(chart->window());
        // Set for a null chart too, whose visible is false: check visible before calling paint,
        // since PaintChart dereferences the chart.
        out[i].paint = [chart](QPainter &p, const QRect &r, double scale, int resolution) {
            PaintChart(chart, p, r, scale, resolution);
        };
    }
    return out;
}

// Escapes ampersands, angle brackets and double quotes, which would otherwise be read as markup
// and make the metadata malformed.
std::string XmlText(const std::string &text)
{
    return FromUi(ToUi(text).toHtmlEscaped());
}

// Author, subject and keywords reach a PDF only through its XMP metadata.
QByteArray PdfMetadata()
{
    const std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                            XmlText(pdfTitle) +
                            "</rdf:li></rdf:Alt></dc:title>\n"
                            "<dc:creator><rdf:Seq><rdf:li>" +
                            XmlText(pdfAuthor) +
                            "</rdf:li></rdf:Seq></dc:creator>\n"
                            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                            XmlText(pdfSubject) +
                            "</rdf:li></rdf:Alt></dc:description>\n"
                            "<pdf:Keywords>" +
                            XmlText(pdfKeywords) +
                            "</pdf:Keywords>\n"
                            "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return QByteArray::fromStdString(xmp);
}

} // namespace

// A number outside the limits gives the fallback, not the nearest limit: with a fallback of 1470,
// both 99 and 20001 become 1470, while 100 and 20000 stand.
int PdfSize(const std::string &text, int fallback)
{
    const int value = PrintNumber(text, fallback);
    return value < smallestPdfSize || value > largestPdfSize ? fallback : value;
}

PrintController::PrintController(SectionHost &host, const PrintControls &controls,
                                 const std::string &projectFolder, QObject *parent)
    : QObject(parent), host_(host), c_(controls), folder_(projectFolder)
{
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(500);
    // The timeout draws one preview, and the timer then rests until an option changes again.
    Timer4->setSingleShot(true);
    connect(Timer4, &QTimer::timeout, this, &PrintController::ButtonPrintPreviewClick);
    PrintPage *p = c_.page;
    // The PDF's drawing size takes no number it would replace by its default.
    TakeWholeNumbers(p->EditWidth->edit(), smallestPdfSize, largestPdfSize, pdfWidth);
    TakeWholeNumbers(p->EditHeight->edit(), smallestPdfSize, largestPdfSize, pdfHeight);
    NameNumberField(p->EditWidth->edit(), "PDF Width");
    NameNumberField(p->EditHeight->edit(), "PDF Height");
    connect(p, &PrintPage::OptionKeyPressed, this, &PrintController::EditGridProfileHeightKeyPress);
    connect(p, &PrintPage::OptionTicked, this, &PrintController::CheckBox1Click);
    connect(p->ButtonSaveConfig, &QPushButton::clicked, this, &PrintController::ButtonSaveConfigClick);
    connect(p->ButtonOverwritePrintConfig, &QPushButton::clicked, this,
            &PrintController::ButtonOverwritePrintConfigClick);
    connect(p->ButtonLoadPrintConfig, &QPushButton::clicked, this,
            &PrintController::ButtonLoadPrintConfigClick);
    connect(p->ButtonPrintPreview, &QPushButton::clicked, this, &PrintController::ButtonPrintPreviewClick);
    connect(p->ButtonPrintDefault, &QPushButton::clicked, this, &PrintController::ButtonPrintDefaultClick);
    connect(p->ButtonPrint, &QPushButton::clicked, this, &PrintController::ButtonPrintClick);
    connect(p->ButtonSavePDF, &QPushButton::clicked, this, &PrintController::ButtonSavePDFClick);
    connect(p->ButtonSaveAllPDF, &QPushButton::clicked, this, &PrintController::ButtonSaveAllPDFClick);
}

// ---- Configurations ----

void PrintController::ListConfigurations()
{
    std::vector<std::string> names;
    if (!folder_.empty()) {
        const QStringList found =
            QDir(ToUi(folder_))
                .entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : found)
            names.push_back(FromUi(name));
    }
    c_.page->ShowConfigurations(names);
}

// Stores the configuration sheets one after another under the same path. merge is false for the
// first and true for the rest, and the first failure ends the loop. The list is read from the
// folder again in either case, so a new file there shows up.
void PrintController::WriteConfiguration(const std::string &path)
{
    bool merge = false;
    for (QWidget *sheet : c_.page->ConfigurationSheets()) {
        if (!SaveFormControls(sheet, path, merge))
            break;
        merge = true;
    }
    ListConfigurations();
}

namespace {

std::optional<std::string> AskConfigurationName(const std::string &folder)
{
    FileDialogOptions options;
    options.caption = "Save Print Setup";
    options.folder = folder;
    options.fileName = "PrintSetup_.cfg";
    options.filter = "Printer Setup (*.cfg)";
    options.defaultExtension = "cfg";
    options.confirmOverwrite = true;
    return UserInteraction().SaveFile(options);
}

} // namespace

void PrintController::ButtonSaveConfigClick()
{
    if (const auto name = AskConfigurationName(folder_))
        WriteConfiguration(*name);
}

// Declining the question, like having no configuration chosen, leads to the file dialog, so the
// user can still save under another name. Cancelling that dialog too writes nothing.
void PrintController::ButtonOverwritePrintConfigClick()
{
    std::optional<std::string> path;
    const std::string chosen = c_.page->ChosenConfiguration();
    if (!chosen.empty() && UserInteraction().Ask("Overwrite: " + chosen + "?", "Overwrite Configuration?",
                                                 Buttons::OkCancel, Answer::Ok) == Answer::Ok)
        path = folder_ + "/" + chosen;
    if (!path)
        path = AskConfigurationName(folder_);
    if (path)
        WriteConfiguration(*path);
}

void PrintController::ButtonLoadPrintConfigClick()
{
    const std::string chosen = c_.page->ChosenConfiguration();
    if (chosen.empty()) {
        ShowMessage("Select a config from the list!", configCaption);
        return;
    }
    const std::string path = folder_ + "/" + chosen;
    std::vector<std::string> refused;
    // The sheets are read from the same file, and what they refuse is gathered into one message
    // instead of one for each sheet.
    for (QWidget *sheet : c_.page->ConfigurationSheets())
        for (std::string &line : LoadFormControls(sheet, path))
            refused.push_back(std::move(line));
    if (refused.empty())
        return;
    std::string text = "Some settings of " + path + " were refused:";
    for (const std::string &line : refused)
        text += "\r\n" + line;
    ShowMessage(text, configCaption, MessageKind::Warning);
}

// ---- The sheet ----

std::string PrintController::CentralLineName() const
{
    const AEMData &data = host_.LineData();
    const int central = host_.DisplayView().CentralLine();
    if (central < 0 || central >= data.LineCount())
        return {};
    // The name held in the line's data goes before the one taken from its list entry.
    if (const AEMDataSet *set = data.GetDataSet(central); set && !set->LineName.empty())
        return set->LineName;
    // completeBaseName cuts the folder and the last suffix: an entry data/L100.2.csv gives L100.2.
    return FromUi(QFileInfo(ToUi(data.ItemText(central))).completeBaseName());
}

std::string PrintController::PdfFileName() const
{
    // The line's name comes from its data: one file-name component whatever it holds.
    return "Line_" + SanitiseFileNameFrom(CentralLineName(), 1) + ".pdf";
}

// Gathers the sheet's content afresh for one drawing. section points into the data set and the
// charts are the windows' own, so don't keep the result past the release of the line or the end of
// a window. A source that isn't there, such as a review window not yet created or a section not
// loaded, is left at its default.
PrintSources PrintController::Sources() const
{
    PrintSources s;
    if (AEMGridSampleForm)
        s.gridProfiles = ChartsOf(AEMGridSampleForm->GetProfileCharts());
    if (AEMMultiProfileForm)
        s.temProfiles = ChartsOf(AEMMultiProfileForm->GetProfileCharts());
    const AEMData &data = host_.LineData();
    const int central = host_.DisplayView().CentralLine();
    if (central >= 0 && central < data.LineCount()) {
        s.fileEntry = data.ItemText(central);
        if (const AEMDataSet *set = data.GetDataSet(central); set && set->Section() && set->Section()->Loaded)
            s.section = &set->SectionImage;
    }
    s.lineName = CentralLineName();
    s.plan = c_.planView;
    return s;
}

void PrintController::ClearLog()
{
    Log.clear();
    ShowLog();
}

void PrintController::ShowLog()
{
    c_.page->ShowLog(Log);
}

// The painter must already be active on its device. width and height are drawing units, not
// pixels: 1470 by 1039 on a landscape A4 PDF of 842 by 595 points makes a unit about 0.57 point.
// The two directions scale separately, so proportions unlike the device's stretch the sheet.
void PrintController::ComposePrintPage(QPainter &painter, int width, int height)
{
    // Their charts are printed as they stand: they must show the sheet's line, not the last one
    // the mouse was over.
    const int central = host_.DisplayView().CentralLine();
    if (c_.reviewColumn && host_.LineData().IsValid(central))
        c_.reviewColumn(central, reviewedColumn);
    // Every output draws the sheet here, its drawing units spread over the whole device: the preview's
    // picture and a printer's page in their own pixels, a PDF page of points in the PDF size's units.
    painter.setWindow(0, 0, width, height);
    ::ComposePrintPage(painter, width, height, c_.page->Options(), Sources(), Log);
    ShowLog();
}

// ---- Preview ----

void PrintController::ButtonPrintPreviewClick()
{
    PreviewLive = true;
    // A redraw still waiting on the timer would only repeat this one.
    Timer4->stop();
    Log.clear();
    QImage &picture = c_.page->ImagePrintPreview->Picture(QSize(previewWidth, previewHeight));
    {
        // The inner scope ends the painter before update(), so the picture is finished when the
        // widget is told to repaint.
        QPainter painter(&picture);
        ComposePrintPage(painter, previewWidth, previewHeight);
    }
    c_.page->ImagePrintPreview->update();
}

void PrintController::StartPrintPreviewTimer()
{
    // A running timer is not restarted, so the wait counts from the first change: with changes at
    // 0 and 300 ms, one preview comes at about 500 ms and shows both. Steady typing can't hold it
    // off.
    if (!Timer4->isActive())
        Timer4->start();
}

void PrintController::EditGridProfileHeightKeyPress()
{
    StartPrintPreviewTimer();
}

void PrintController::CheckBox1Click()
{
    StartPrintPreviewTimer();
}

// Returns whether a preview was drawn: false until a first preview has set PreviewLive, and false
// when called from within its own redraw.
bool PrintController::RefreshLivePrintPreview()
{
    if (!PreviewLive || refreshing_)
        return false;
    // Should gathering the sheet redraw the sections, that redraw would come back here.
    refreshing_ = true;
    ButtonPrintPreviewClick();
    refreshing_ = false;
    return true;
}

// ---- Printers ----

void PrintController::PrintOn(QPrinter &printer, const char *caption)
{
    std::string why;
    QPainter painter;
    const PrintOutcome printed = PrintPages(
        printer, painter, [&] { ComposePrintPage(painter, printer.width(), printer.height()); }, why);
    if (printed == PrintOutcome::Printed)
        return;
    // The message names the file when the output goes to one, otherwise the printer, then tells a
    // target that would not open from an error later on. The reason follows in brackets where
    // there is one.
    const std::string where = printer.outputFileName().isEmpty()
                                  ? "the printer \"" + FromUi(printer.printerName()) + "\""
                                  : "the file \"" + FromUi(printer.outputFileName()) + "\"";
    ShowError("The sheet was not printed: " + where +
                  (printed == PrintOutcome::NotStarted ? " could not be opened" : " reported an error") +
                  (why.empty() ? "." : " (" + why + ")."),
              caption);
}

void PrintController::ButtonPrintDefaultClick()
{
    ClearLog();
    QPrinter printer(QPrinter::HighResolution);
    // The optional hook runs before the orientation is set, so the sheet is landscape whatever the
    // hook chose.
    if (DefaultPrinterSetup)
        DefaultPrinterSetup(printer);
    printer.setPageOrientation(QPageLayout::Landscape);
    PrintOn(printer, "Print to default Printer");
}

void PrintController::ButtonPrintClick()
{
    // Emptied before the dialog, so cancelling it leaves the log empty.
    ClearLog();
    PrinterChoice choice;
    if (!UserInteraction().ChoosePrinter("Print", choice))
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!choice.printerName.empty())
        printer.setPrinterName(ToUi(choice.printerName));
    if (!choice.outputFile.empty()) {
        // The format is set outright, so the file is a PDF even if its name doesn't end in .pdf.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ToUi(choice.outputFile));
    }
    // The paper is looked up by Qt's page size key, for example A4 or Letter; a key that matches
    // none leaves the printer's own size.
    if (!choice.paper.empty())
        for (int id = 0; id <= QPageSize::LastPageSize; ++id)
            if (QPageSize::key(static_cast<QPageSize::PageSizeId>(id)) == ToUi(choice.paper))
                printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(choice.copies, 1));
    PrintOn(printer, "Print");
}

// ---- PDF ----

LineOutcome PrintController::SaveLinePdf(bool open)
{
    // Failures come back as a skipped outcome with the file's name and the reason, and show no
    // message here, so a pass over all lines can go on and report them together.
    ClearLog();
    PrintPage *p = c_.page;
    const int height = PdfSize(FromUi(p->EditHeight->text()), pdfHeight);
    const int width = PdfSize(FromUi(p->EditWidth->text()), pdfWidth);
    const std::string name = PdfFileName();
    if (folder_.empty())
        return LineOutcome::Skipped(name + ": no project folder is open");
    const std::string path = folder_ + "/" + name;
    const QFileInfo existing(ToUi(path));
    // A file made read-only is one the user wants kept, even where the folder would let it go.
    if (existing.exists() &&
        (!existing.isFile() || !existing.isWritable() || !(existing.permissions() & QFileDevice::WriteOwner)))
        return LineOutcome::Skipped(name +
                                    ": the file there can't be replaced (it is read-only or not a file)");
    ReplacingFileDevice file(path);
    if (!file.open(QIODevice::WriteOnly))
        return LineOutcome::Skipped(name + ": " + FromUi(file.errorString()));
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(QString::fromLatin1(pdfTitle));
        pdf.setCreator(QStringLiteral("Korvel DB"));
        pdf.setDocumentXmpMetadata(PdfMetadata());
        // At 72 dots an inch a device unit is one point. The sizes are logged before the page is
        // turned to landscape, so the page reads 595 x 842.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
        Log.push_back("Page w,h, " + std::to_string(static_cast<int>(page.width())) + " x " +
                      std::to_string(static_cast<int>(page.height())));
        Log.push_back("Canvas w,h " + std::to_string(pdf.width()) + " x " + std::to_string(pdf.height()));
        Log.push_back("Resolution " + std::to_string(pdf.resolution()));
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            return LineOutcome::Skipped(name + ": the PDF could not be started");
        }
        ComposePrintPage(painter, width, height);
        painter.end();
    }
    // The painter has ended and the writer is destroyed by now, so no PDF data can follow the
    // commit. The commit can fail as well, and then counts as a skipped line.
    if (!file.commit())
        return LineOutcome::Skipped(name + ": " + FromUi(file.errorString()));
    // Opened after the commit, when the file is complete. The pass over all lines passes false, or
    // each line would open a document.
    if (open)
        ProgramShell().OpenDocument(path);
    LineOutcome done;
    done.Files.push_back(path);
    return done;
}

void PrintController::ButtonSavePDFClick()
{
    const LineOutcome outcome = SaveLinePdf(true);
    if (!outcome.Done)
        ShowError("The PDF was not written. " + outcome.Reason, "Save to PDF");
}

// Prints the lines by making each the central one in turn. What the pass disturbs is noted first:
// the central line, the review windows, which lines were loaded and the section count. It is put
// back after the run, before the settings are written and skipped lines reported.
void PrintController::ButtonSaveAllPDFClick()
{
    const AEMData &data = host_.LineData();
    std::vector<std::string> lines = data.ItemTexts();
    AllLinesOptions options;
    options.LoadModel = false;
    // A sheet prints the central line only: its neighbours are not loaded and drawn for each line.
    // The view comes back as it was at the end.
    const int shownLine = host_.DisplayView().CentralLine();
    // keepReview is called now and returns the function that puts the review windows back later,
    // because composing a sheet moves them to the printed line.
    const std::function<void()> showReviewAgain = c_.keepReview ? c_.keepReview() : std::function<void()>();
    // Lines read only for their sheet are freed once another is shown, so memory holds one line at
    // a time, as in every other pass over all lines, and the next line reuses that memory.
    std::vector<bool> loadedBefore(static_cast<size_t>(data.LineCount()));
    // Noted before the first line is shown: a line loaded by the pass would otherwise look like
    // one that was loaded already.
    for (int line = 0; line < data.LineCount(); ++line)
        loadedBefore[static_cast<size_t>(line)] = data.IsValid(line) && data.GetDataSet(line)->Loaded;
    const auto releaseUnshown = [this, &data, &loadedBefore] {
        if (!c_.releaseLine)
            return;
        const std::vector<int> &shown = host_.DisplayView().Lines();
        for (int line = 0; line < static_cast<int>(loadedBefore.size()); ++line)
            if (!loadedBefore[static_cast<size_t>(line)] && data.IsValid(line) &&
                data.GetDataSet(line)->Loaded && std::find(shown.begin(), shown.end(), line) == shown.end())
                c_.releaseLine(line);
    };
    // Each line shown rewrites the settings files; they are written once, when the pass ends, even
    // when it ends early.
    SettingsWriteBatch settings(c_.settingsFiles ? c_.settingsFiles() : std::vector<std::string>());
    // Narrows the view to one section and keeps the former count for the restoring call below.
    const int shownCount = c_.sectionCount ? c_.sectionCount(1) : 0;
    LastAllLinesReport = RunAllLines(folder_, lines, options, [&](const LineJob &job) {
        if (c_.showLine)
            c_.showLine(job.Index);
        // Freed after the new line is shown, not before: until then the previous line is still in
        // the view's list and would be kept.
        releaseUnshown();
        // Named after the line it was made for, which the change made the central one.
        if (host_.DisplayView().CentralLine() != job.Index)
            return LineOutcome::Skipped("the line could not be shown");
        return SaveLinePdf(false);
    });
    // The count goes back before the line, so the line is shown again with the former number of
    // sections.
    if (c_.sectionCount)
        c_.sectionCount(shownCount);
    if (c_.showLine && shownLine >= 0)
        c_.showLine(shownLine);
    // The review windows leave the last line printed for what they showed before.
    if (showReviewAgain)
        showReviewAgain();
    // The last printed line leaves the view only when the former one is shown again, so it is
    // released here.
    releaseUnshown();
    std::string settingsError;
    // Finished explicitly once the view is restored, so that the restoring is part of the batch
    // and a failed write can be reported.
    if (!settings.Finish(settingsError))
        ShowError(settingsError, "Save ALL PDF");
    if (LastAllLinesReport.AnySkipped())
        ShowMessage(LastAllLinesReport.Summary(), "Save ALL PDF", MessageKind::Warning);
}
