/*
 * Keeps a start-up log and its progress bar visible while no event loop runs, and lets a
 * double-click cancel the start. ShowOnScreen handles window events until the window is exposed;
 * after that each SplashStep draws its own change at once.
 */
#include "app/splash.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "grids/ui/barchartview.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

TFormSplash *FormSplash = nullptr;

TFormSplash::TFormSplash(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TFormSplash>())
{
    ui_->setupUi(this);
    ImageIcon = ui_->ImageIcon;
    LabelProduct = ui_->LabelProduct;
    Memo1 = ui_->Memo1;
    ProgressBar1 = ui_->ProgressBar1;
    // LabelProduct's font is 21 pixels high.
    QFont font = LabelProduct->font();
    font.setPixelSize(21);
    LabelProduct->setFont(font);
    ImageIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    // A text edit gets its mouse events on its viewport, so the filter goes there and not on
    // Memo1.
    for (QWidget *w :
         {static_cast<QWidget *>(ImageIcon), static_cast<QWidget *>(LabelProduct), Memo1->viewport()})
        w->installEventFilter(this);
    SetBarColour(ColourWithLuminance(0x00FF00, 150));
}

TFormSplash::~TFormSplash() = default;

void TFormSplash::SetBarColour(uint32_t colour)
{
    ColourProgressBar(ProgressBar1, colour);
}

void ColourProgressBar(QProgressBar *bar, uint32_t colour)
{
    // Only the Highlight role changes, which styles that follow the palette use for the filled
    // part.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, ToQColor(colour));
    bar->setPalette(palette);
}

std::vector<std::string> TFormSplash::Lines() const
{
    std::vector<std::string> out;
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        out.push_back(FromUi(line));
    // An empty log splits into one empty text, which is dropped here; "a\n" likewise gives just
    // "a".
    if (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

void TFormSplash::ShowOnScreen()
{
    show();
    raise();
    QElapsedTimer waited;
    waited.start();
    // Only the window system's own events: no input reaches a window before start-up is done.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void TFormSplash::LabelProductDblClick()
{
    // exit only ends a loop that is already running, so start-up code before that must ask
    // Cancelled().
    cancelled_ = true;
    ShowTimedMessage("Canclled loading by user!", "Korvel", 1500);
    // Ends the event loop without closing the windows, so no settings are saved.
    QCoreApplication::exit(0);
}

bool TFormSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        LabelProductDblClick();
        // Stopping the event here keeps Memo1 from selecting a word.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormSplash::mouseDoubleClickEvent(QMouseEvent *)
{
    LabelProductDblClick();
}

void SplashStep(TFormSplash *splash, const std::string &message)
{
    if (!splash)
        return;
    splash->Memo1->appendPlainText(ToUi(message));
    QProgressBar *bar = splash->ProgressBar1;
    // Further steps leave a full bar full: at 10 of 10, min(11, 10) is 10.
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    splash->repaint();
}
