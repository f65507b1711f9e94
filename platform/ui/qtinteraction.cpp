#include "platform/ui/qtinteraction.h"

#include "platform/uitext.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

QMessageBox::StandardButton ToButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

Answer FromButton(int b)
{
    switch (b) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QMessageBox::Icon IconOf(MessageKind kind)
{
    return kind == MessageKind::Error     ? QMessageBox::Critical
           : kind == MessageKind::Warning ? QMessageBox::Warning
                                          : QMessageBox::Information;
}

QString StartPath(const FileDialogOptions &o)
{
    if (o.fileName.empty())
        return ToUi(o.folder);
    if (o.folder.empty())
        return ToUi(o.fileName);
    return ToUi(o.folder) + QLatin1Char('/') + ToUi(o.fileName);
}

bool BreaksAfter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') ||
           c == QLatin1Char('-') || c == QLatin1Char('.');
}

// A word too wide for `room` (a path, mostly) broken into lines, each after the last separator that
// fits, or at the last character that fits where none does.
QStringList WordLines(const QString &word, const QFontMetrics &metrics, int room)
{
    QStringList lines;
    QString rest = word;
    while (metrics.horizontalAdvance(rest) > room && rest.size() > 1) {
        qsizetype fits = 1;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= room)
            ++fits;
        qsizetype cut = fits;
        while (cut > 0 && !BreaksAfter(rest[cut - 1]))
            --cut;
        if (cut == 0)
            cut = fits;
        lines.push_back(rest.left(cut));
        rest = rest.mid(cut);
    }
    lines.push_back(rest);
    return lines;
}

// A message box sets a line wider than its greatest width as far as that width and cuts the rest, and
// a path has no blank to wrap at: so each word wider than a box's room is broken at its separators.
QString Breakable(const QString &text, const QFont &font, const QWidget *near)
{
    const QScreen *screen = near != nullptr ? near->screen() : QApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // Within the width a box takes before it wraps, leaving the room of its icon and margins.
    const int room = std::max(200, std::min(screenWidth / 2, 500) - 100);
    const QFontMetrics metrics(font);
    QStringList lines;
    // Texts written for the system's boxes end their lines in CR LF.
    for (const QString &line :
         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
        QStringList words;
        for (const QString &word : line.split(QLatin1Char(' ')))
            words.push_back(WordLines(word, metrics, room).join(QLatin1Char('\n')));
        lines.push_back(words.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n'));
}

// A message or question over the window that asked, its text whole however long its paths.
void SetBoxText(QMessageBox &box, const std::string &text)
{
    box.setText(Breakable(ToUi(text), box.font(), box.parentWidget()));
    StandAbove(box);
}

} // namespace

void StandAbove(QWidget &dialog)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.begin(), windows.end(), [&](const QWidget *window) {
            return window != &dialog && window->isVisible() &&
                   window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

int RunDialog(QDialog &dialog)
{
    StandAbove(dialog);
    return dialog.exec();
}

QWidget *QtInteraction::Owner() const
{
    // The window in front: a message of the table viewer opened by the main program stands over the
    // viewer, which is in front again once the message closes.
    if (QWidget *active = QApplication::activeWindow()) {
        lastOwner_ = active;
        return active;
    }
    // Between a dialog's closing and its window's activation none is active: a message then (a file
    // read after its open dialog) is still the asking window's, not the main window's, which would come
    // up over it.
    if (lastOwner_ && lastOwner_->isVisible())
        return lastOwner_;
    return parent_;
}

void QtInteraction::Message(const std::string &text, const std::string &caption, MessageKind kind)
{
    QMessageBox box(IconOf(kind), ToUi(caption), QString(), QMessageBox::Ok, Owner());
    SetBoxText(box, text);
    box.exec();
}

Answer QtInteraction::Ask(const std::string &text, const std::string &caption, Buttons buttons,
                          Answer defaultAnswer)
{
    QMessageBox::StandardButtons set = buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                       : buttons == Buttons::YesNo
                                           ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, ToUi(caption), QString(), set, Owner());
    SetBoxText(box, text);
    box.setDefaultButton(ToButton(defaultAnswer));
    return FromButton(box.exec());
}

void QtInteraction::TimedNotice(const std::string &text, const std::string &caption, int milliseconds,
                                MessageKind kind)
{
    QMessageBox box(IconOf(kind), ToUi(caption), QString(), QMessageBox::Ok, Owner());
    box.setText(Breakable(ToUi(text), box.font(), box.parentWidget()));
    // Modal to the whole program like the system box it replaces, and above every window, including
    // others' when no window of ours is active. The modality first: setting it resets the flags.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(std::max(0, milliseconds), &box, &QMessageBox::accept);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
}

bool QtInteraction::InputText(const std::string &caption, const std::string &prompt, std::string &value)
{
    QInputDialog dialog(Owner());
    dialog.setWindowTitle(ToUi(caption));
    dialog.setLabelText(Breakable(ToUi(prompt), dialog.font(), dialog.parentWidget()));
    dialog.setTextValue(ToUi(value));
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    value = FromUi(dialog.textValue());
    return true;
}

std::optional<std::string> QtInteraction::OpenFile(const FileDialogOptions &o)
{
    const std::vector<std::string> names = ChooseFiles(o, QFileDialog::ExistingFile);
    if (names.empty())
        return std::nullopt;
    return names.front();
}

std::vector<std::string> QtInteraction::OpenFiles(const FileDialogOptions &o)
{
    return ChooseFiles(o, QFileDialog::ExistingFiles);
}

std::vector<std::string> QtInteraction::ChooseFiles(const FileDialogOptions &o, int mode)
{
    QFileDialog dialog(Owner(), ToUi(o.caption), StartPath(o), ToUi(o.filter));
    dialog.setFileMode(static_cast<QFileDialog::FileMode>(mode));
    std::vector<std::string> out;
    if (RunDialog(dialog) == QDialog::Accepted)
        for (const QString &name : dialog.selectedFiles())
            out.push_back(FromUi(name));
    return out;
}

std::optional<std::string> QtInteraction::SaveFile(const FileDialogOptions &o)
{
    QFileDialog dialog(Owner(), ToUi(o.caption), StartPath(o), ToUi(o.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(ToUi(o.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.confirmOverwrite);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromUi(dialog.selectedFiles().first());
}

std::optional<std::string> QtInteraction::ChooseFolder(const std::string &caption, const std::string &start)
{
    QFileDialog dialog(Owner(), ToUi(caption), ToUi(start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromUi(dialog.selectedFiles().first());
}

std::optional<uint32_t> QtInteraction::ChooseColour(uint32_t initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    QColorDialog dialog(start, Owner());
    if (RunDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return std::nullopt;
    return uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
}

void QtInteraction::Status(const std::string &text)
{
    if (statusSink_)
        statusSink_(text);
}

bool QtInteraction::ChoosePrinter(const std::string &caption, PrinterChoice &choice)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choice.printerName.empty())
        printer.setPrinterName(ToUi(choice.printerName));
    if (!choice.outputFile.empty())
        printer.setOutputFileName(ToUi(choice.outputFile));
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(choice.copies);
    QPrintDialog dialog(&printer, Owner());
    dialog.setWindowTitle(ToUi(caption));
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    choice.printerName = FromUi(printer.printerName());
    choice.outputFile =
        printer.outputFormat() == QPrinter::PdfFormat ? FromUi(printer.outputFileName()) : std::string();
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.copies = printer.copyCount();
    choice.paper = FromUi(printer.pageLayout().pageSize().key());
    return true;
}
