#include "platform/ui/qtinteraction.h"

#include "platform/uitext.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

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

} // namespace

QWidget *QtInteraction::Owner() const
{
    // The window in front: a message of the table viewer opened by the main program stands over the
    // viewer, which is in front again once the message closes.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return parent_;
}

void QtInteraction::Message(const std::string &text, const std::string &caption, MessageKind kind)
{
    QMessageBox box(IconOf(kind), ToUi(caption), ToUi(text), QMessageBox::Ok, Owner());
    box.exec();
}

Answer QtInteraction::Ask(const std::string &text, const std::string &caption, Buttons buttons,
                          Answer defaultAnswer)
{
    QMessageBox::StandardButtons set = buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                       : buttons == Buttons::YesNo
                                           ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, ToUi(caption), ToUi(text), set, Owner());
    box.setDefaultButton(ToButton(defaultAnswer));
    return FromButton(box.exec());
}

void QtInteraction::TimedNotice(const std::string &text, const std::string &caption, int milliseconds,
                                MessageKind kind)
{
    QMessageBox box(IconOf(kind), ToUi(caption), ToUi(text), QMessageBox::Ok, Owner());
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
    bool ok = false;
    const QString answer =
        QInputDialog::getText(Owner(), ToUi(caption), ToUi(prompt), QLineEdit::Normal, ToUi(value), &ok);
    if (ok)
        value = FromUi(answer);
    return ok;
}

std::optional<std::string> QtInteraction::OpenFile(const FileDialogOptions &o)
{
    const QString name = QFileDialog::getOpenFileName(Owner(), ToUi(o.caption), StartPath(o), ToUi(o.filter));
    if (name.isEmpty())
        return std::nullopt;
    return FromUi(name);
}

std::vector<std::string> QtInteraction::OpenFiles(const FileDialogOptions &o)
{
    std::vector<std::string> out;
    for (const QString &name :
         QFileDialog::getOpenFileNames(Owner(), ToUi(o.caption), StartPath(o), ToUi(o.filter)))
        out.push_back(FromUi(name));
    return out;
}

std::optional<std::string> QtInteraction::SaveFile(const FileDialogOptions &o)
{
    QFileDialog dialog(Owner(), ToUi(o.caption), StartPath(o), ToUi(o.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(ToUi(o.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromUi(dialog.selectedFiles().first());
}

std::optional<std::string> QtInteraction::ChooseFolder(const std::string &caption, const std::string &start)
{
    const QString folder = QFileDialog::getExistingDirectory(Owner(), ToUi(caption), ToUi(start));
    if (folder.isEmpty())
        return std::nullopt;
    return FromUi(folder);
}

std::optional<uint32_t> QtInteraction::ChooseColour(uint32_t initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, Owner());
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
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.printerName = FromUi(printer.printerName());
    choice.outputFile =
        printer.outputFormat() == QPrinter::PdfFormat ? FromUi(printer.outputFileName()) : std::string();
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.copies = printer.copyCount();
    choice.paper = FromUi(printer.pageLayout().pageSize().key());
    return true;
}
