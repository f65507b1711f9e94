#include "app/aemannotation.h"

#include "app/annotcolourgrid.h"
#include "app/windowplacement.h"
#include "core/constants.h"
#include "core/ui/labelededit.h"
#include "core/ui/numberedits.h"
#include "core/ui/radiogroup.h"
#include "model/annotline.h"
#include "platform/uitext.h"
#include "tables/textcase.h"
#include "ui_aemannotation.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

TAEMAnnotForm *AEMAnnotForm = nullptr;

namespace {

// The value a 16-bit field shows: its validator refuses any other as it is typed, and gives an empty
// field the value it shows again once left.
int16_t EditValue16(const LabeledEdit *edit)
{
    QString text = edit->text();
    if (const QValidator *validator = edit->edit()->validator())
        validator->fixup(text);
    return static_cast<int16_t>(std::clamp(text.toInt(), -32768, 32767));
}

QColor PreviewColour(TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

void AnnotPreview::Set(Shape s, int width, int height, TColor pen, int penW, bool fill, TColor fillC)
{
    shape = s;
    shapeWidth = width;
    shapeHeight = height;
    penColour = pen;
    penWidth = penW;
    filled = fill;
    fillColour = fillC;
    update();
}

void AnnotPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(QPen(PreviewColour(penColour), penWidth));
    painter.setBrush(filled ? QBrush(PreviewColour(fillColour)) : QBrush(Qt::NoBrush));
    const QRect r((width() - shapeWidth) / 2, (height() - shapeHeight) / 2, shapeWidth, shapeHeight);
    if (shape == Shape::Rectangle)
        painter.drawRect(r);
    else
        painter.drawEllipse(r);
}

TAEMAnnotForm::TAEMAnnotForm(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TAEMAnnotForm>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    WindowPlacement::OpenOverMainWindow(*this);
    // The sections keep the keyboard when the editor opens; F6 closes it from either window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_F6));
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, [this] { FormClose(); });
    setFont(QFont(QStringLiteral("Tahoma")));
    AnnotTypeRG = ui_->AnnotTypeRG;
    AnnotIndexEdit = ui_->AnnotIndexEdit;
    AnnotWidthEdit = ui_->AnnotWidthEdit;
    AnnotAzEdit = ui_->AnnotAzEdit;
    AnnotDepthExtEdit = ui_->AnnotDepthExtEdit;
    AnnotStrikeExtEdit = ui_->AnnotStrikeExtEdit;
    AnnotDipEdit = ui_->AnnotDipEdit;
    LabelDip = ui_->LabelDip;
    LabelAngleRange = ui_->LabelAngleRange;
    AnnotTransCB = ui_->AnnotTransCB;
    AnnotLineWidthSpinEdit = ui_->AnnotLineWidthSpinEdit;
    AnnotColorGrid = ui_->AnnotColorGrid;
    Shape1 = ui_->Shape1;
    AnnotCommentEdit = ui_->AnnotCommentEdit;
    CheckBoxSnapToSurface = ui_->CheckBoxSnapToSurface;
    ValueListEditor = ui_->ValueListEditor;
    DelAnnotButton = ui_->DelAnnotButton;
    Button12 = ui_->Button12;
    ButtonOK = ui_->ButtonOK;
    ButtonApply = ui_->ButtonApply;
    ToolButton1 = ui_->ToolButton1;
    AnnotPanel = ui_->AnnotPanel;
    AnnotTypeRG->setItemIndex(1);
    // The file keeps these values in 16 bits: each edit has room for the widest it can hold and takes
    // no other; one left empty stands for its default.
    for (const auto &[edit, fallback] : {std::pair{AnnotIndexEdit, 0},
                                         {AnnotWidthEdit, 100},
                                         {AnnotAzEdit, 0},
                                         {AnnotDepthExtEdit, 100},
                                         {AnnotStrikeExtEdit, 100}}) {
        edit->setWidestValue(QString::number(std::numeric_limits<int16_t>::min()));
        TakeWholeNumbers(edit->edit(), std::numeric_limits<int16_t>::min(),
                         std::numeric_limits<int16_t>::max(), fallback);
    }
    ValueListEditor->setColumnWidth(0, 40);
    // The line width is chosen with the arrows only.
    if (QLineEdit *typed = AnnotLineWidthSpinEdit->findChild<QLineEdit *>())
        typed->setReadOnly(true);

    connect(AnnotTypeRG, &RadioGroup::itemIndexChanged, this, [this] { AnnotTypeRGClick(); });
    connect(AnnotTransCB, &QCheckBox::clicked, this, [this] { AnnotTypeRGClick(); });
    connect(AnnotLineWidthSpinEdit, &QSpinBox::valueChanged, this, [this] { AnnotTypeRGClick(); });
    connect(AnnotColorGrid, &AnnotColourGrid::Changed, this, [this] { AnnotTypeRGClick(); });
    for (LabeledEdit *edit : {AnnotIndexEdit, AnnotWidthEdit, AnnotAzEdit, AnnotDepthExtEdit,
                              AnnotStrikeExtEdit, AnnotCommentEdit}) {
        connect(edit, &LabeledEdit::editingFinished, this, [this] { ButtonApplyClick(); });
        connect(edit->edit(), &QLineEdit::textEdited, this, [this] { AnnotWidthEditKeyPress(); });
    }
    connect(AnnotDipEdit, &QSpinBox::valueChanged, this, [this] { AnnotDipEditChange(); });
    connect(AnnotDipEdit, &QSpinBox::editingFinished, this, [this] { ButtonApplyClick(); });
    connect(DelAnnotButton, &QPushButton::clicked, this, [this] { DelAnnotButtonClick(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
    connect(ValueListEditor, &QTableWidget::cellClicked, this,
            [this](int row, int) { ValueListEditorSelectCell(row); });
    UpdatePreview();
}

TAEMAnnotForm::~TAEMAnnotForm()
{
    SilenceControls(this);
}

bool TAEMAnnotForm::Guarded() const
{
    return AnnotTypeRG->property("Tag").toInt() != 0;
}

void TAEMAnnotForm::SetGuard(bool on)
{
    AnnotTypeRG->setProperty("Tag", on ? 1 : 0);
}

annot TAEMAnnotForm::EditRecord() const
{
    return annot("", -99999, -99999, NullValue, NullValue, false,
                 static_cast<uint8_t>(std::clamp(AnnotTypeRG->itemIndex(), 0, 3)),
                 static_cast<int16_t>(AnnotDipEdit->value()), EditValue16(AnnotAzEdit),
                 EditValue16(AnnotIndexEdit), EditValue16(AnnotWidthEdit), EditValue16(AnnotDepthExtEdit),
                 EditValue16(AnnotStrikeExtEdit), AnnotTransCB->isChecked() ? 1 : 0,
                 static_cast<int16_t>(AnnotLineWidthSpinEdit->value()),
                 static_cast<int32_t>(AnnotColorGrid->BackgroundColor()),
                 static_cast<int32_t>(AnnotColorGrid->ForegroundColor()), FromUi(AnnotCommentEdit->text()));
}

void TAEMAnnotForm::ShowGroups(const std::vector<std::pair<std::string, std::string>> &groups)
{
    ValueListEditor->setRowCount(static_cast<int>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(ToUi(c == 0 ? groups[i].first : groups[i].second));
            item->setToolTip(item->text());
            ValueListEditor->setItem(static_cast<int>(i), c, item);
        }
    }
}

void TAEMAnnotForm::SetLayerMode(bool on)
{
    AnnotAzEdit->setCaption(on ? QStringLiteral("Layer") : QStringLiteral("Az"));
    AnnotStrikeExtEdit->setCaption(on ? QStringLiteral("Res") : QStringLiteral("Strike Ext"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{AnnotDepthExtEdit, AnnotDipEdit, LabelDip, LabelAngleRange})
        w->setVisible(!on);
}

bool TAEMAnnotForm::CommentIsTypeName(const std::string &comment)
{
    for (const char *name : {"Conductor", "Ellipse", "Rectangle", "Fault"})
        if (SameText(comment, name))
            return true;
    return false;
}

void TAEMAnnotForm::UpdatePreview()
{
    const int type = AnnotTypeRG->itemIndex();
    const int penWidth = AnnotLineWidthSpinEdit->value();
    using S = AnnotPreview::Shape;
    const S shape = type == 0 ? S::Circle : type == 2 ? S::Ellipse : S::Rectangle;
    const int w = type == 1 ? std::max(1, penWidth) : 32;
    const int h = type == 0 ? 10 : 25;
    Shape1->Set(shape, w, h, AnnotColorGrid->ForegroundColor(), std::max(1, penWidth),
                !AnnotTransCB->isChecked(), AnnotColorGrid->BackgroundColor());
    if (CommentIsTypeName(FromUi(AnnotCommentEdit->text()))) {
        static const char *const names[] = {"Conductor", "Fault", "Ellipse", "Rectangle"};
        AnnotCommentEdit->setText(QLatin1String(names[std::clamp(type, 0, 3)]));
    }
}

void TAEMAnnotForm::AnnotTypeRGClick()
{
    UpdatePreview();
    ButtonApplyClick();
}

void TAEMAnnotForm::ShowRecord(const annot &a)
{
    SetGuard(true);
    AnnotTypeRG->setItemIndex(a.TYPE);
    AnnotDipEdit->setValue(a.Dip);
    AnnotAzEdit->setText(QString::number(a.Azimuth));
    AnnotIndexEdit->setText(QString::number(a.Index));
    AnnotWidthEdit->setText(QString::number(a.Width));
    AnnotDepthExtEdit->setText(QString::number(a.DipExtent));
    AnnotStrikeExtEdit->setText(QString::number(a.StrikeLength));
    AnnotTransCB->setChecked(a.Trans == 1);
    AnnotLineWidthSpinEdit->setValue(a.LineWidth);
    AnnotCommentEdit->setText(ToUi(a.Comment));
    SetColour(1, static_cast<TColor>(a.BGColour));
    SetColour(0, static_cast<TColor>(a.FGColour));
    UpdatePreview();
    SetGuard(false);
}

void TAEMAnnotForm::ShowDefaults()
{
    SetGuard(true);
    AnnotTypeRG->setItemIndex(1);
    AnnotDipEdit->setValue(90);
    AnnotAzEdit->setText(QStringLiteral("0"));
    AnnotIndexEdit->setText(QStringLiteral("0"));
    for (LabeledEdit *e : {AnnotWidthEdit, AnnotDepthExtEdit, AnnotStrikeExtEdit})
        e->setText(QStringLiteral("100"));
    AnnotTransCB->setChecked(true);
    AnnotLineWidthSpinEdit->setValue(1);
    AnnotCommentEdit->setText(QStringLiteral("Fault"));
    SetColour(1, AnnotColourGrid::Colours()[0]);
    SetColour(0, AnnotColourGrid::Colours()[0]);
    UpdatePreview();
    SetGuard(false);
}

void TAEMAnnotForm::SetColour(int which, TColor colour)
{
    const int index = AnnotColourGrid::IndexOf(colour);
    if (which == 0)
        AnnotColorGrid->SetForegroundIndex(index);
    else
        AnnotColorGrid->SetBackgroundIndex(index);
}

bool TAEMAnnotForm::SnapToSurface() const
{
    return CheckBoxSnapToSurface->isChecked();
}

void TAEMAnnotForm::SetEditedLine(int line)
{
    AnnotPanel->setProperty("Tag", line);
}

void TAEMAnnotForm::SetAnnotationMenu(QMenu *menu)
{
    ToolButton1->setMenu(menu);
}

void TAEMAnnotForm::ButtonApplyClick()
{
    if (Guarded())
        return;
    Q_EMIT ApplyRequested();
}

void TAEMAnnotForm::ButtonOKClick()
{
    ButtonApplyClick();
    close();
}

void TAEMAnnotForm::AnnotWidthEditKeyPress()
{
    if (!Guarded())
        Q_EMIT EditTyped();
}

void TAEMAnnotForm::AnnotDipEditChange()
{
    if (!Guarded())
        Q_EMIT EditTyped();
}

void TAEMAnnotForm::DelAnnotButtonClick()
{
    Q_EMIT DeleteRequested();
}

void TAEMAnnotForm::Button12Click()
{
    Q_EMIT NewRequested();
}

void TAEMAnnotForm::FormClose()
{
    Q_EMIT CloseRequested();
}

void TAEMAnnotForm::ValueListEditorSelectCell(int row)
{
    const QTableWidgetItem *key = ValueListEditor->item(row, 0);
    if (!key || key->text().size() < 2)
        return;
    AnnotIndexEdit->setText(key->text().mid(1));
    ButtonApplyClick();
}

void TAEMAnnotForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The window's own close button and OK: the menu item is ticked off and the editor hidden.
    if (isVisible())
        FormClose();
}
