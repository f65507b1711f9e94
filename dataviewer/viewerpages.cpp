/*
 * Wraps three generated forms as pages of the viewer. The data and text pages mostly hand out
 * their controls and pass on clicks as signals, leaving the work to whoever listens. The options
 * page does more: it walks the ViewerOptions() list, finds each control by its object name and
 * moves the values between the controls and the stored settings. Its constructor reads no stored
 * value, so LoadOptions() has to be called before the controls show them.
 */
#include "dataviewer/viewerpages.h"

#include "core/myutils_registry.h"
#include "core/ui/numberedits.h"
#include "platform/uitext.h"
#include "tables/vieweroptions.h"
#include "ui_csvdatapage.h"
#include "ui_textpage.h"
#include "ui_vieweroptionspage.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

#include <limits>

CsvDataPage::CsvDataPage(StringGrid *grid, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CsvDataPage>()), view_(nullptr)
{
    ui_->setupUi(this);
    // The holder and its layout exist only once setupUi() has run. The holder becomes the view's
    // parent and deletes it, while the grid passed in is not taken over.
    view_ = new StringGridView(grid, ui_->GridHolder);
    view_->setObjectName(QStringLiteral("StringGrid"));
    // A right click now emits customContextMenuRequested, so the menu is up to the code that
    // connects to it.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    ui_->gridLayout->addWidget(view_);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
CsvDataPage::~CsvDataPage() = default;

QSpinBox *CsvDataPage::CSpinEditLabels() const
{
    return ui_->CSpinEditLabels;
}

QSpinBox *CsvDataPage::CSpinEditFirstData() const
{
    return ui_->CSpinEditFirstData;
}

QPushButton *CsvDataPage::ButtonReload() const
{
    return ui_->ButtonReload;
}

QPushButton *CsvDataPage::ButtonMapLabels() const
{
    return ui_->ButtonMapLabels;
}

TextPage::TextPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TextPage>())
{
    ui_->setupUi(this);
    // The position in this array is the tag that ParseClicked() carries, so the order counts, not
    // the button names: Button31 stands second and sends 1, for tab.
    const QPushButton *buttons[] = {ui_->ButtonMemoLoad, ui_->Button31, ui_->Button30, ui_->Button32};
    for (int tag = 0; tag < 4; ++tag)
        connect(buttons[tag], &QPushButton::clicked, this, [this, tag] { Q_EMIT ParseClicked(tag); });
    // In a QPlainTextEdit the mouse events arrive at the viewport, so a filter on the memo itself
    // would miss the double click.
    ui_->Memo->viewport()->installEventFilter(this);
}

TextPage::~TextPage() = default;

QPlainTextEdit *TextPage::Memo() const
{
    return ui_->Memo;
}

std::string TextPage::CustomSeparator() const
{
    return FromUi(ui_->EditMemoLoadChar->text());
}

void TextPage::SetCappedNotice(const std::string &text)
{
    // An empty text hides the label, which is how the notice is taken away.
    ui_->LabelTextCapped->setText(ToUi(text));
    ui_->LabelTextCapped->setVisible(!text.empty());
}

bool TextPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->Memo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT MemoDoubleClicked();
        // Returning true swallows the double click, so the memo does not select the word under it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

ViewerOptionsPage::ViewerOptionsPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ViewerOptionsPage>())
{
    ui_->setupUi(this);
    connect(ui_->ButtonSaveOptions, &QPushButton::clicked, this, [this] {
        // Stored before the signal goes out, so that listeners who read the settings find the new
        // values.
        SaveOptions();
        Q_EMIT Saved();
    });
    // Every colour option (the colour tables) is told as it is ticked.
    for (QCheckBox *box : {ui_->CheckBoxCLUTRainBow})
        connect(box, &QCheckBox::toggled, this, &ViewerOptionsPage::ColoursChanged);
    // Each number option takes the numbers its reader holds; one left without a number shows the default
    // it then stands for.
    TakeWholeNumbers(ui_->LabeledEditGridSampleNoDecPlaces, 0, 15, 2);
    TakeWholeNumbers(ui_->LabeledEditFixedWidth, std::numeric_limits<int>::min(),
                     std::numeric_limits<int>::max(), 11);
    TakeWholeNumbers(ui_->LabeledEditStatsStringWidth, std::numeric_limits<int>::min(),
                     std::numeric_limits<int>::max(), 5);
    // The width follows the text as it stands after each key, not the text before it.
    connect(ui_->LabeledEditStatsStringWidth, &QLineEdit::textChanged, this,
            [](const QString &text) { TextKeyLength = IntegerOption(FromUi(text), 5); });
}

ViewerOptionsPage::~ViewerOptionsPage() = default;

void ViewerOptionsPage::LoadOptions()
{
    // Setting a control emits its change signals when the value differs, so loading can also
    // update TextKeyLength and emit ColoursChanged.
    for (const ViewerOption &o : ViewerOptions()) {
        const std::string stored = RegReadString(o.hint, "Tabrix");
        if (o.checkBox)
            SetChecked(o.control, CheckedFromStored(stored, std::string(o.formDefault) == "1"));
        else
            SetText(o.control, TextFromStored(stored, o.formDefault));
    }
}

void ViewerOptionsPage::SaveOptions()
{
    // The values are gathered first and written in one call; check boxes are stored as "True" or
    // "False".
    std::vector<std::pair<AnsiString, AnsiString>> values;
    for (const ViewerOption &o : ViewerOptions())
        values.emplace_back(o.hint, o.checkBox ? (Checked(o.control) ? "True" : "False") : Text(o.control));
    RegWriteStrings(values, "Tabrix");
}

bool ViewerOptionsPage::Checked(const char *controlName) const
{
    const auto *box = findChild<QCheckBox *>(QLatin1String(controlName));
    // An unknown name, or one of another control type, reads as unticked.
    return box && box->isChecked();
}

std::string ViewerOptionsPage::Text(const char *controlName) const
{
    const auto *edit = findChild<QLineEdit *>(QLatin1String(controlName));
    return edit ? FromUi(edit->text()) : std::string();
}

void ViewerOptionsPage::SetChecked(const char *controlName, bool ticked)
{
    // A name without a matching check box is passed over, so an option lacking its control does
    // not stop LoadOptions().
    if (auto *box = findChild<QCheckBox *>(QLatin1String(controlName)))
        box->setChecked(ticked);
}

void ViewerOptionsPage::SetText(const char *controlName, const std::string &text)
{
    if (auto *edit = findChild<QLineEdit *>(QLatin1String(controlName)))
        edit->setText(ToUi(text));
}
