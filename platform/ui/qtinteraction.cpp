#include "platform/ui/qtinteraction.h"

#include "platform/ui/messagetext.h"
#include "platform/ui/noticestop.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>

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

// Texts written for the system's boxes end their lines in CR LF, where a label would begin two.
QString BoxText(const std::string &text)
{
    return ToUi(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A message or question whose text shows whole (MessageText): the box's own label, which Qt sizes for
// a text without long words and with no more lines than the screen holds, gives way to it.
class TextBox final : public QMessageBox {
public:
    TextBox(Icon icon, const std::string &caption, const std::string &text, StandardButtons buttons,
            QWidget *parent)
        : QMessageBox(icon, ToUi(caption), QString(), buttons, parent)
    {
        setTextFormat(Qt::PlainText);
        setText(BoxText(text));
        auto *own = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *buttonRow = findChild<QDialogButtonBox *>(QStringLiteral("qt_msgbox_buttonbox"));
        if (own == nullptr || buttonRow == nullptr)
            return;
        text_.emplace(*this, this->text(), findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")));
        delete layout();
        auto *column = new QVBoxLayout(this);
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->addWidget(&text_->Row());
        column->addWidget(buttonRow);
        own->hide();
    }

protected:
    bool event(QEvent *event) override
    {
        // The box's own fitting would measure its own label, which has given way.
        const bool done = event->type() == QEvent::LayoutRequest && text_ ? QDialog::event(event)
                                                                          : QMessageBox::event(event);
        if (text_)
            text_->Refit(*event);
        return done;
    }
    void changeEvent(QEvent *event) override
    {
        // A new style would lay the box out anew around its own label: the icon stays as it is.
        if (event->type() == QEvent::StyleChange && text_)
            QDialog::changeEvent(event);
        else
            QMessageBox::changeEvent(event);
    }

private:
    std::optional<MessageText> text_;
};

// The question for a text, its prompt shown whole (MessageText) above the field.
class PromptDialog final : public QInputDialog {
public:
    PromptDialog(QWidget *parent, const std::string &caption, const std::string &prompt)
        : QInputDialog(parent)
    {
        setWindowTitle(ToUi(caption));
        setLabelText(BoxText(prompt));
        QLabel *own = nullptr;
        for (QLabel *label : findChildren<QLabel *>())
            if (label->text() == labelText())
                own = label;
        if (own == nullptr || layout() == nullptr)
            return;
        text_.emplace(*this, labelText());
        delete layout()->replaceWidget(own, &text_->Row());
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        own->hide();
    }

protected:
    bool event(QEvent *event) override
    {
        const bool done = QInputDialog::event(event);
        if (text_)
            text_->Refit(*event);
        return done;
    }

private:
    std::optional<MessageText> text_;
};

} // namespace

void StandAbove(QWidget &dialog)
{
    // An owner that stays on top, or stands above one that does: the dialog, transient for its owner
    // as any dialog is, stands above both already.
    const QWidget *owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    for (const QWindow *w = owner != nullptr ? owner->windowHandle() : nullptr; w != nullptr;
         w = w->transientParent())
        if (w->flags().testFlag(Qt::WindowStaysOnTopHint))
            return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto over = std::find_if(windows.begin(), windows.end(), [&](const QWidget *window) {
        // Not a minimized one: the window manager hides a window's dialogs with it.
        return window != &dialog && window->isVisible() && !window->isMinimized() &&
               window->windowHandle() != nullptr &&
               (window->windowType() == Qt::Window || window->windowType() == Qt::Tool) &&
               window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    if (over == windows.end())
        return;
    dialog.winId();
    dialog.windowHandle()->setTransientParent((*over)->windowHandle());
}

int RunDialog(QDialog &dialog)
{
    StandAbove(dialog);
    const UserWait wait;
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
    TextBox box(IconOf(kind), caption, text, QMessageBox::Ok, Owner());
    RunDialog(box);
}

Answer QtInteraction::Ask(const std::string &text, const std::string &caption, Buttons buttons,
                          Answer defaultAnswer)
{
    QMessageBox::StandardButtons set = buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                       : buttons == Buttons::YesNo
                                           ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    TextBox box(QMessageBox::Question, caption, text, set, Owner());
    box.setDefaultButton(ToButton(defaultAnswer));
    return FromButton(RunDialog(box));
}

void QtInteraction::TimedNotice(const std::string &text, const std::string &caption, int milliseconds,
                                MessageKind kind)
{
    TextBox box(IconOf(kind), caption, text, QMessageBox::Ok, Owner());
    // Modal to the whole program like the system box it replaces, and above every window, including
    // others' when no window of ours is active. The modality first: setting it resets the flags.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(std::max(0, milliseconds), &box, &QMessageBox::accept);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    StopOnceShownForWindowChecks(box);
    RunDialog(box);
}

bool QtInteraction::InputText(const std::string &caption, const std::string &prompt, std::string &value)
{
    PromptDialog dialog(Owner(), caption, prompt);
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
