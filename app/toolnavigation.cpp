/*
 * Builds a palette of buttons from one table and turns clicks into signals, leaving the movement
 * of the view to the connected slots. A click, by mouse or through ClickButton, runs the member
 * function in the button's table row. The two handlers that page up and down also record
 * LastPageDirection, which the CR button reads to go on in the same direction. The close button
 * only hides the window, so the palette can be shown again.
 */
#include "app/toolnavigation.h"

#include "ui_toolnavigation.h"

#include <QToolButton>

TFormNavigation *FormNavigation = nullptr;

namespace {

// One button: its tool tip, its text and the member function its click runs. The row's place in
// the table gives the button its number, object name and grid cell, so moving a row changes what
// ClickButton reaches. The digits in a handler's name are not that number: button 3 runs
// ButtonGroup1Items8Click.
struct PaletteButton {
    const char *hint;
    const char *face;
    void (TFormNavigation::*handler)();
};

// In the palette's first order; the faces are short texts that read at the buttons' size.
const PaletteButton paletteButtons[] = {
    {"Jump to Left End of Section", "|<", &TFormNavigation::ButtonGroup1Items0Click},
    {"Fit Section Width", "<->", &TFormNavigation::ButtonGroup1Items1Click},
    {"Jump to Right End of Section", ">|", &TFormNavigation::ButtonGroup1Items2Click},
    {"Page Left", " <<", &TFormNavigation::ButtonGroup1Items8Click},
    {"Page Right", " >>", &TFormNavigation::ButtonGroup1Items5Click},
    {"Page Up Sections", "  Up", &TFormNavigation::ButtonGroup1Items6Click},
    {"Zoom in", "+", &TFormNavigation::ButtonGroup1Items4Click},
    {"Zoom out", "-", &TFormNavigation::ButtonGroup1Items7Click},
    {"Page Down Sections", "Down", &TFormNavigation::ButtonGroup1Items3Click},
    {"Select Mode", "Sel", &TFormNavigation::ButtonGroup1Items9Click},
    {"Eraser mode", "Erase", &TFormNavigation::ButtonGroup1Items10Click},
    {"Pan Mode", "Pan", &TFormNavigation::ButtonGroup1Items11Click},
    {"Top of Profile", "Top", &TFormNavigation::ButtonGroup1Items12Click},
    {"Set Auto V:H and Scale", "Auto", &TFormNavigation::ButtonGroup1Items13Click},
    {"Retrun to left and either Page Up or Page Down", "  CR", &TFormNavigation::ButtonGroup1Items14Click},
    {"Jump To Line with Min RL Interp Line", "Min\nRL", &TFormNavigation::ButtonGroup1Items15Click},
    {"Jump to line with Max RL Interp Line", "Max\nRL", &TFormNavigation::ButtonGroup1Items16Click},
    {"", "Close", &TFormNavigation::ButtonGroup1Items17Click},
};

} // namespace

TFormNavigation::TFormNavigation(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFormNavigation>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    QFont bold = font();
    bold.setBold(true);
    int n = 0;
    for (const PaletteButton &b : paletteButtons) {
        // The group owns the button as its Qt parent; buttons_ keeps plain pointers for access by
        // number.
        auto *button = new QToolButton(ui_->ButtonGroup1);
        button->setObjectName(QStringLiteral("ButtonGroup1Item%1").arg(n));
        button->setText(QString::fromLatin1(b.face));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setFont(bold);
        button->setFixedSize(44, 44);
        connect(button, &QToolButton::clicked, this, b.handler);
        // Three to a row: button 7 goes to row 2, column 1, both counted from 0.
        ui_->buttonGrid->addWidget(button, n / 3, n % 3);
        buttons_.push_back(button);
        ++n;
    }
    // Six rows of three 44-pixel buttons take 132 by 264, which leaves 10 and 24 pixels for
    // margins and gaps. A nineteenth button would start a seventh row and need more height.
    setFixedSize(142, 288);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TFormNavigation::~TFormNavigation() = default;

void TFormNavigation::ClickButton(int n)
{
    if (n >= 0 && n < static_cast<int>(buttons_.size()))
        buttons_[static_cast<size_t>(n)]->click();
}

void TFormNavigation::ButtonGroup1Items0Click()
{
    Q_EMIT StartOfProfile();
}

void TFormNavigation::ButtonGroup1Items1Click()
{
    Q_EMIT FitWidth();
}

void TFormNavigation::ButtonGroup1Items2Click()
{
    Q_EMIT EndOfProfile();
}

void TFormNavigation::ButtonGroup1Items8Click()
{
    Q_EMIT PageLeft();
}

void TFormNavigation::ButtonGroup1Items5Click()
{
    Q_EMIT PageRight();
}

void TFormNavigation::ButtonGroup1Items6Click()
{
    Q_EMIT PageUpSections();
    // Recorded after the signal, so a directly connected slot still sees the earlier direction.
    LastPageDirection = 1;
}

void TFormNavigation::ButtonGroup1Items4Click()
{
    Q_EMIT ZoomIn();
}

void TFormNavigation::ButtonGroup1Items7Click()
{
    Q_EMIT ZoomOut();
}

void TFormNavigation::ButtonGroup1Items3Click()
{
    Q_EMIT PageDownSections();
    LastPageDirection = 0;
}

void TFormNavigation::ButtonGroup1Items9Click()
{
    Q_EMIT PointMode();
}

void TFormNavigation::ButtonGroup1Items10Click()
{
    Q_EMIT EraseMode();
}

void TFormNavigation::ButtonGroup1Items11Click()
{
    Q_EMIT PanMode();
}

void TFormNavigation::ButtonGroup1Items12Click()
{
    Q_EMIT TopOfProfile();
}

void TFormNavigation::ButtonGroup1Items13Click()
{
    Q_EMIT AutoScale();
}

void TFormNavigation::ButtonGroup1Items14Click()
{
    // The left jump goes out first, then one page signal. Any direction but 1 pages down, so CR
    // does that before any paging too. The handler called records the same direction again, so
    // repeated CR clicks keep going one way.
    ButtonGroup1Items0Click();
    if (LastPageDirection != 1)
        ButtonGroup1Items3Click();
    else
        ButtonGroup1Items6Click();
}

void TFormNavigation::ButtonGroup1Items15Click()
{
    Q_EMIT MinRLLine();
}

void TFormNavigation::ButtonGroup1Items16Click()
{
    Q_EMIT MaxRLLine();
}

void TFormNavigation::ButtonGroup1Items17Click()
{
    hide();
}
