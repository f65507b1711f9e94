/*
 * Fills the page's two channel lists and passes its button and radio group on as signals. The
 * page's own Tag, set during a refill, holds back ToChannelOptionChanged. The channel getters read
 * the chosen entry's text, not its index.
 */
#include "app/taupage.h"

#include "app/tagguard.h"
#include "core/myutils_convert.h"
#include "platform/uitext.h"

namespace {

int ChosenNumber(const QComboBox *list)
{
    return list->currentIndex() < 0 ? 0 : StrToIntDefault(FromUi(list->currentText()), 0);
}

} // namespace

TauPage::TauPage(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // Set before the connection below, so the first choice is not reported.
    RadioGroupTau_ToChannel->setItemIndex(0);
    CheckBoxCalcTauOnModelData->hide();
    connect(ButtonTimeConstant, &QPushButton::clicked, this, &TauPage::TimeConstantClicked);
    connect(RadioGroupTau_ToChannel, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!IsGuarded(this))
            Q_EMIT ToChannelOptionChanged(index);
    });
}

void TauPage::FillChannelLists(int channels)
{
    if (channels < 2)
        return;
    // Read before clear(), which drops the choice.
    const int from = ComboBoxTauFrom->currentIndex();
    const int to = ComboBoxTauTo->currentIndex();
    Guarded(this, 1, [&] {
        ComboBoxTauFrom->clear();
        ComboBoxTauTo->clear();
        // With 4 channels the lists get 1, 2, 3 and 2, 3, 4: equal indexes mean neighbouring
        // channels.
        for (int n = 1; n < channels; ++n) {
            ComboBoxTauFrom->addItem(QString::number(n));
            ComboBoxTauTo->addItem(QString::number(n + 1));
        }
        // A choice that is no longer in its list leaves the list without one.
        ComboBoxTauFrom->setCurrentIndex(from < ComboBoxTauFrom->count() ? from : -1);
        ComboBoxTauTo->setCurrentIndex(to < ComboBoxTauTo->count() ? to : -1);
    });
}

int TauPage::FromChannel() const
{
    return ChosenNumber(ComboBoxTauFrom);
}

int TauPage::ToChannel() const
{
    return ChosenNumber(ComboBoxTauTo);
}
