#pragma once
// The annotation editor: the type, extents, style and comment of the annotation being placed or the
// one selected on a section, and the project's annotation groups. Created at start-up and only shown
// and hidden; what it cannot do itself (apply, delete, close) it asks for by its signals.

#include "core/constants.h"

#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TAEMAnnotForm;
}
class AnnotColourGrid;
class LabeledEdit;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class RadioGroup;
class annot;

// The preview of the annotation's shape in its colours.
class AnnotPreview : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Circle, Ellipse, Rectangle };
    explicit AnnotPreview(QWidget *parent = nullptr) : QWidget(parent) {}
    void Set(Shape shape, int width, int height, TColor pen, int penWidth, bool filled, TColor fill);

    Shape shape = Shape::Circle;
    int shapeWidth = 32;
    int shapeHeight = 10;
    TColor penColour = 0;
    int penWidth = 1;
    bool filled = false;
    TColor fillColour = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TAEMAnnotForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMAnnotForm(QWidget *parent = nullptr);
    ~TAEMAnnotForm() override;

    // The editor's values as an edit record (no line, station or position).
    annot EditRecord() const;
    // The groups into the list, key and first comment with the member count.
    void ShowGroups(const std::vector<std::pair<std::string, std::string>> &groups);
    // Forward-model labels: "Layer" and "Res" in place of "Az" and "Strike Ext", no dip or depth extent.
    void SetLayerMode(bool on);
    // The guard: while set, no handler applies or starts the timer.
    bool Guarded() const;
    void SetGuard(bool on);
    // An annotation's values into the controls, or those of a new one, without applying them.
    void ShowRecord(const annot &a);
    void ShowDefaults();
    // The colour grid's line (which 0) or fill (1) colour.
    void SetColour(int which, TColor colour);
    // New annotations are placed on the ground surface.
    bool SnapToSurface() const;
    // The line whose annotation is being edited.
    void SetEditedLine(int line);
    // The menu the "Annotation" button drops down: the main window's annotation commands.
    void SetAnnotationMenu(QMenu *menu);

    // Handlers.
    void AnnotTypeRGClick();
    void UpdatePreview();
    void ButtonApplyClick();
    void ButtonOKClick();
    void AnnotWidthEditKeyPress();
    void AnnotDipEditChange();
    void DelAnnotButtonClick();
    void Button12Click();
    void FormClose();
    // A click on a row of the group list: that group's index applied to the selected annotations.
    void ValueListEditorSelectCell(int row);
    static bool CommentIsTypeName(const std::string &comment);

Q_SIGNALS:
    // The values are to go into the selected annotations now.
    void ApplyRequested();
    // A value is being typed: applied a moment after the first key.
    void EditTyped();
    void DeleteRequested();
    void NewRequested();
    // The window's close button, OK or F6.
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::TAEMAnnotForm> ui_;
    RadioGroup *AnnotTypeRG;
    LabeledEdit *AnnotIndexEdit;
    LabeledEdit *AnnotWidthEdit;
    LabeledEdit *AnnotAzEdit;
    LabeledEdit *AnnotDepthExtEdit;
    LabeledEdit *AnnotStrikeExtEdit;
    QSpinBox *AnnotDipEdit;
    QLabel *LabelDip;
    QLabel *LabelAngleRange;
    QCheckBox *AnnotTransCB;
    QSpinBox *AnnotLineWidthSpinEdit;
    AnnotColourGrid *AnnotColorGrid;
    AnnotPreview *Shape1;
    LabeledEdit *AnnotCommentEdit;
    QCheckBox *CheckBoxSnapToSurface;
    QTableWidget *ValueListEditor;
    QPushButton *DelAnnotButton;
    QPushButton *Button12;
    QPushButton *ButtonOK;
    QPushButton *ButtonApply;
    QToolButton *ToolButton1;
    QWidget *AnnotPanel;
};

extern TAEMAnnotForm *AEMAnnotForm;
