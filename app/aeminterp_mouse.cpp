// Mouse handling on the section images. Editing by mouse builds on these; until then the sections
// only show.

#include "app/aeminterp.h"
#include "app/sectionimage.h"

void TMainForm::ImageSectionMouseDown(SectionImage *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TMainForm::ImageSectionMouseMove(SectionImage *, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}

void TMainForm::ImageSectionMouseUp(SectionImage *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TMainForm::ImageSectionDblClick(SectionImage *) {}
