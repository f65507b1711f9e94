#pragma once
// The print commands: the print configurations, the preview (rebuilt half a second after the options
// are edited and after every redraw once it was first made), the printers, and a PDF per line. The
// sheet itself is ComposePrintPage's (printsheet.h); this controller gathers what it prints from the
// review windows, the central line and the plan-plot viewer.

#include "app/printsheet.h"
#include "app/sectionhost.h"
#include "model/alllines.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class LinkController;
class PrintPage;
class QPainter;
class QPrinter;
class QTimer;
class QWidget;

// The PDF's drawing size typed into its edit: the number, or the fallback for a text that is none.
int PdfSize(const std::string &text, int fallback);

// The plan band's view of the plan-plot viewer: the central line shown first, then its XY chart, or
// its map picture with that picture's shape; not shown while the viewer is closed or hidden.
PlanPlotView PlanPlotOf(LinkController &links);

struct PrintControls {
    QWidget *window = nullptr; // the parent of the printer dialog
    PrintPage *page = nullptr;
    // Selects a line of the line list and shows the lines around it, as choosing it in the list does.
    std::function<void(int line)> showLine;
    // Shows that many sections around the central line; returns the count shown before.
    std::function<int(int count)> sectionCount;
    // The review windows at the station under a pixel column of a line's section, hidden ones too.
    std::function<void(int line, int column)> reviewColumn;
    // What the review windows show now, and the step that shows it again.
    std::function<std::function<void()>()> keepReview;
    // Shows the central line in the plan-plot viewer and says what the viewer shows; none: no viewer.
    std::function<PlanPlotView()> planView;
    // Frees a line's data and its section picture; showing it again reads it again.
    std::function<void(int line)> releaseLine;
    // The settings files that showing a line rewrites (the line shown, the section ranges).
    std::function<std::vector<std::string>()> settingsFiles;
};

class PrintController : public QObject {
    Q_OBJECT
public:
    // projectFolder: where configurations are listed and PDFs are written.
    PrintController(SectionHost &host, const PrintControls &controls, const std::string &projectFolder,
                    QObject *parent);

    // ---- Configurations ("*.cfg" of the project folder) ----
    void ListConfigurations();
    void ButtonSaveConfigClick();
    void ButtonOverwritePrintConfigClick();
    void ButtonLoadPrintConfigClick();

    // ---- Preview ----
    void ButtonPrintPreviewClick();
    void StartPrintPreviewTimer();
    void EditGridProfileHeightKeyPress();
    void CheckBox1Click();
    // After a redraw: while the preview is live, the preview is made again; true when it was.
    bool RefreshLivePrintPreview();

    // ---- Outputs ----
    void ButtonPrintDefaultClick();
    void ButtonPrintClick();
    void ButtonSavePDFClick();
    void ButtonSaveAllPDFClick();
    // The central line's PDF in the project folder; open shows it once written. Not done when the
    // file could not be written or an existing one could not be replaced, with the reason.
    LineOutcome SaveLinePdf(bool open);

    // Draws the sheet of the central line, width x height drawing units over the whole of the painter's
    // device, the review windows brought to that line's left edge first; its log goes to the page's log.
    // The preview, the PDF and the printers all draw through it.
    void ComposePrintPage(QPainter &painter, int width, int height);
    // The central line's name and the PDF file name made from it.
    std::string CentralLineName() const;
    std::string PdfFileName() const;

    QTimer *Timer4 = nullptr;
    // Set by the first preview and kept: from then on every redraw makes the preview again.
    bool PreviewLive = false;
    // The log of the last output, as the page shows it.
    std::vector<std::string> Log;
    // Files "Save ALL PDF" could not write, with the reasons, from its last run.
    AllLinesReport LastAllLinesReport;
    // Applied to the default printer before it prints (tests print to a file).
    std::function<void(QPrinter &)> DefaultPrinterSetup;

private:
    PrintSources Sources() const;
    void WriteConfiguration(const std::string &path);
    void ClearLog();
    void ShowLog();
    void PrintOn(QPrinter &printer, const char *caption);

    SectionHost &host_;
    PrintControls c_;
    const std::string &folder_;
    bool refreshing_ = false;
};
