/*
 * Creates the program's long-lived windows, owns them in one list and publishes each through a
 * global pointer. The order of creation matters: the main form comes first, and a window is linked
 * to it only once both exist. Destruction walks the same list backwards, so the main form goes
 * last.
 */
#include "app/appforms.h"

#include "app/aemannotation.h"
#include "app/aemgridsample.h"
#include "app/aemhistograms.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemplanmap.h"
#include "app/aemreviewdecay.h"
#include "app/aemselectlist.h"
#include "app/navigationcontroller.h"
#include "app/splash.h"
#include "app/toolnavigation.h"
#include "app/viewimagecontroller.h"
#include "gridtool/mosvane_multiprofileform.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

std::vector<std::unique_ptr<QWidget>> &Forms()
{
    static std::vector<std::unique_ptr<QWidget>> forms;
    return forms;
}

// Form is deduced from the global's type. The global is set only after the constructor has
// returned, so a form cannot reach itself through it while it is being built.
template <typename Form> Form *Create(Form *&global)
{
    auto form = std::make_unique<Form>();
    global = form.get();
    Forms().push_back(std::move(form));
    return global;
}

// A small section in the colours of the resistivity scale, from conductive red at the top to
// resistive blue below, in a dark frame.
QIcon ProgramIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor bands[] = {QColor(230, 30, 30),  QColor(250, 160, 20), QColor(240, 230, 40),
                            QColor(60, 220, 200), QColor(40, 110, 230), QColor(20, 40, 170)};
    // Five bands of 5 pixels fill rows 2 to 26; the last starts at 27 and is 3 high, ending inside
    // the frame.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(2, 2 + i * 5, 28, i == 5 ? 3 : 5, bands[i]);
    painter.setPen(QColor(40, 40, 40));
    painter.drawRect(1, 1, 29, 29);
    return QIcon(picture);
}

} // namespace

void CreateApplicationForms(const std::vector<std::string> &arguments)
{
    // The program's icon, which the splash and the about box show as well.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon());
    Create(MainForm)->CommandLineArguments = arguments;
    Create(AEMAnnotForm);
    Create(AEMHistogramForm);
    Create(AEMDecayForm);
    Create(AEMPlanMapForm);
    Create(FormNavigation);
    // Needs both MainForm and FormNavigation, so it must stay below their creation.
    MainForm->NavigationCommands->LinkPalette(*FormNavigation);
    Create(AEMMultiProfileForm);
    MainForm->ViewImageCommands->LinkProfileWindow(*AEMMultiProfileForm);
    Create(AEMGridSampleForm);
    Create(MultiProfileForm);
    Create(FormSplash);
    Create(SelecFromtListForm);
}

void DestroyApplicationForms()
{
    auto &forms = Forms();
    // Popping from the back fixes the order, which clearing the vector would not promise. A form's
    // destructor can still use the forms created before it, but not those created after it.
    while (!forms.empty())
        forms.pop_back();
    MainForm = nullptr;
    AEMAnnotForm = nullptr;
    AEMHistogramForm = nullptr;
    AEMDecayForm = nullptr;
    AEMPlanMapForm = nullptr;
    FormNavigation = nullptr;
    AEMMultiProfileForm = nullptr;
    AEMGridSampleForm = nullptr;
    MultiProfileForm = nullptr;
    FormSplash = nullptr;
    SelecFromtListForm = nullptr;
}

std::vector<std::string> ApplicationFormOrder()
{
    std::vector<std::string> names;
    for (const auto &form : Forms())
        names.push_back(form->metaObject()->className());
    return names;
}
