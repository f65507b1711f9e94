#include "app/statusbarpanels.h"

#include "app/splash.h"

#include "platform/uitext.h"

#include <QHBoxLayout>
#include <algorithm>

StatusBarPanels::StatusBarPanels(QWidget *parent) : QWidget(parent)
{
    auto *row = new QWidget(this);
    setupUi(row);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    panels_ = {Panel0, Panel1, Panel2,  Panel3,  Panel4,  Panel5,  Panel6, Panel7,
               Panel8, Panel9, Panel10, Panel11, Panel12, Panel13, Panel14};
}

void StatusBarPanels::SetText(int k, const std::string &text)
{
    Panel(k)->setText(ToUi(text));
}

void StatusBarPanels::SetBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

void StatusBarPanels::StartProgress(int maximum, TColor colour)
{
    if (maximum == -1) {
        ProgressBar->hide();
        return;
    }
    ColourProgressBar(ProgressBar, colour);
    ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void StatusBarPanels::StepProgress()
{
    ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
    ProgressBar->setVisible(ProgressBar->value() != ProgressBar->maximum());
    ProgressBar->repaint();
}
