#include "app/appforms.h"

#include "app/aemannotation.h"
#include "app/aemgridsample.h"
#include "app/aemhistograms.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemplanmap.h"
#include "app/aemreviewdecay.h"
#include "app/aemselectlist.h"
#include "app/splash.h"
#include "app/toolnavigation.h"
#include "gridtool/mosvane_multiprofileform.h"

#include <memory>

namespace {

std::vector<std::unique_ptr<QWidget>> &Forms()
{
    static std::vector<std::unique_ptr<QWidget>> forms;
    return forms;
}

template <typename Form> Form *Create(Form *&global)
{
    auto form = std::make_unique<Form>();
    global = form.get();
    Forms().push_back(std::move(form));
    return global;
}

} // namespace

void CreateApplicationForms(const std::vector<std::string> &arguments)
{
    Create(MainForm)->CommandLineArguments = arguments;
    Create(AEMAnnotForm);
    Create(AEMHistogramForm);
    Create(AEMDecayForm);
    Create(AEMPlanMapForm);
    Create(FormNavigation);
    Create(AEMMultiProfileForm);
    Create(AEMGridSampleForm);
    Create(MultiProfileForm);
    Create(FormSplash);
    Create(SelecFromtListForm);
}

void DestroyApplicationForms()
{
    auto &forms = Forms();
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
