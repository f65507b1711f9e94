// The review link's hook: the controller of the review windows, made with what it reaches of the
// window.

#include "app/aeminterp.h"
#include "app/linetoolbar.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"

void TMainForm::ConnectReviewLink()
{
    ReviewControls controls;
    controls.Window = this;
    controls.ViewMenu = ViewMenu;
    controls.Components = ToolBar1->ComboBoxComponents;
    controls.CursorX = &CursorX;
    controls.CursorLine = &CursorLine;
    controls.SectionImageOf = [this](int line) { return SectionImageOf(line); };
    ReviewCommands = new ReviewController(*this, controls, this);
    ReviewCommands->AddDecayCommands();
    connect(ReviewCommands, &ReviewController::ComponentChosen, this, &TMainForm::RedrawSections);
    // The status read-out follows the cursor, on the cursor's own line.
    connect(ReviewCommands, &ReviewController::CursorSteppedBack, this, [this](int line, int32_t x) {
        if (SectionImage *image = SectionImageOf(line); image && image->isVisible())
            ImageSectionMouseMove(image, Qt::NoButton, Qt::NoModifier, x, 20);
    });
}
