/*
 * Turns the page's edits into plain texts for the caller and its buttons into signals, and acts on
 * none of them itself. The viewer's place goes out as typed, through ViewerPlace, and comes back
 * as a rectangle through ShowViewerPlace.
 */
#include "app/planprintpage.h"

#include "core/ui/numberedits.h"
#include "platform/uitext.h"

#include <QEvent>
#include <QRect>

#include <limits>

PlanPrintPage::PlanPrintPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // A line edit has no signal for a double click, so its events pass through eventFilter first.
    EditPlanMapFile->installEventFilter(this);
    // The viewer's place in whole pixels; left empty, an edit restores nothing.
    for (LabeledEdit *edit :
         {LabeledEditCSVTop, LabeledEditCSVLeft, LabeledEditCSVWidth, LabeledEditCSVHeight})
        TakeWholeNumbersOrNothing(edit->edit(), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
    connect(ButtonPrintPlanMap, &QPushButton::clicked, this, &PlanPrintPage::ViewPlanMapClicked);
    connect(ButtonSaveCSVPosition, &QPushButton::clicked, this, &PlanPrintPage::SavePositionClicked);
    connect(ButtonRestoreCSVPosition, &QPushButton::clicked, this, &PlanPrintPage::RestorePositionClicked);
}

PlanViewerPlaceTexts PlanPrintPage::ViewerPlace() const
{
    return {FromUi(LabeledEditCSVTop->text()), FromUi(LabeledEditCSVLeft->text()),
            FromUi(LabeledEditCSVWidth->text()), FromUi(LabeledEditCSVHeight->text())};
}

std::string PlanPrintPage::PlanMapFile() const
{
    return FromUi(EditPlanMapFile->text());
}

bool PlanPrintPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditPlanMapFile && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT PlanMapFileDoubleClicked();
        // Returning true keeps the double click from the edit, which would otherwise select a word
        // of the file name.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlanPrintPage::ShowViewerPlace(const QRect &place)
{
    // The rectangle's y is the top and its x the left.
    LabeledEditCSVTop->setText(QString::number(place.y()));
    LabeledEditCSVLeft->setText(QString::number(place.x()));
    LabeledEditCSVWidth->setText(QString::number(place.width()));
    LabeledEditCSVHeight->setText(QString::number(place.height()));
}
