#pragma once
// Editing the working surfaces: the Interpretation menu's node commands and switches, and the
// gestures on the section images. The gesture logic lives in SectionEditor; this controller feeds it
// the events and does what each one asks for. Every edit saves the line (its surface file is
// written at once) before the line is drawn again.

#include "app/sectionhost.h"
#include "core/toldfailures.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class InterpLine;
class LineToolBar;
class QAction;
class QMenu;
class SectionEditor;
class SurfaceSelectPanel;
struct EditEffects;
struct EditLine;
struct SectionKeys;
enum class SectionButton;

// What the window lends the editing: the menu its commands go into, the current-surface panel and
// the tool bar that names the surface.
struct EditingControls {
    QMenu *InterpretationMenu = nullptr;
    SurfaceSelectPanel *SurfacePanel = nullptr;
    LineToolBar *ToolBar = nullptr;
};

// Window steps outside the display interface.
struct EditingState {
    // The folder the file dialogs start in, and the project folder.
    const std::string &DialogFolder;
    const std::string &CurrentFolder;
    std::function<bool(const std::string &)> IsProjectFolder;
    // Every displayed line read again.
    std::function<void()> Reload;
    std::function<void(int)> SaveLine;
    std::function<void(int)> InterpolateLine;
    std::function<void(int)> SetRibbonWidth;
};

class EditingController : public QObject {
    Q_OBJECT
public:
    EditingController(SectionHost &host, const EditingControls &controls, EditingState state,
                      QObject *parent);
    ~EditingController() override;

    void Clear1Click();
    void UndoClear1Click();
    void FreeDraw1Click();
    void Amount1Click(QAction *item);
    void NudgeUp1Click();
    void NudgeDown1Click();
    void NudgeSelectionUp1Click();
    void NudgeSelectuibDown1Click();
    void SetasEndNode1Click();
    void BottomLayer11Click(int tag);
    void SelectAll1Click();
    void SelectNone1Click();
    void SelectAllAlldisplayedSections1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void SelectSurface1Click();
    void ButtonOKIntSurfaceClick();
    // The middle button over either current-surface label shows or hides the surface panel.
    void LabelImageInterpColour2MouseUp(Qt::MouseButton button);
    // Import > DXF: the item's Tag reads X as station (0), East (1) or North (2).
    void DXF1Click(QAction *item);
    // Clears the node selection of every displayed line (of one line), redrawn without saving.
    void ClearNodeSelection();
    void DeselectLine(int line);
    // The mouse state, tool modes and node clipboard of section editing.
    SectionEditor &Editing();

    // "Set Interp Surface": its items go after the switches of the menu.
    void BuildSurfaceMenu();
    // The panel's choice and ticks into the surface options; a change of the shown surfaces reads
    // the lines again when asked to.
    void ReadInterpLayerControls(bool reloadOnChange);
    // An item of "Set Interp Surface": its Tag (0 to 4) becomes the current surface.
    void Surface11Click(QAction *item);
    // Ticks the item of the current surface in "Set Interp Surface".
    void TickSurfaceItem();
    // Reads the current surface again for every displayed line and shows it in the labels.
    void ReloadInterpretationAll();
    // The current surface's name in its colour, and its description from the project folder.
    void UpdateInterpLayerLabels();
    // The description typed for the current surface into the project folder's description file.
    void EditInterpLayerDescChange();
    // The surface items' keys and the panel's captions, by the choice of hot keys.
    void ShowSurfaceKeys(bool alternate);
    void RadioGroup1Click();
    void CheckListBoxIntDisplayClickCheck();

    // The section images' events, by line index, once the window has taken what is its own.
    void SectionMouseDown(int line, SectionButton button, SectionKeys keys, int x, int y);
    void SectionMouseMove(int line, SectionKeys keys, int x, int y);
    void SectionMouseUp(int line, SectionButton button, SectionKeys keys, int x, int y);
    void SectionDblClick(int line);

    QAction *Clear1 = nullptr;
    QAction *UndoClear1 = nullptr;
    QAction *FreeDraw1 = nullptr;
    QMenu *Nudge1 = nullptr;
    std::vector<QAction *> NudgeAmountItems; // 1, 5, 10, 50 in their Tags
    QAction *NudgeUp1 = nullptr;
    QAction *NudgeDown1 = nullptr;
    QAction *NudgeSelectionUp1 = nullptr;
    QAction *NudgeSelectuibDown1 = nullptr;
    QAction *SetasEndNode1 = nullptr;
    std::vector<QAction *> EndNodeModeItems; // layers 1 to 5, resistive basement 99, conductive top 999
    QAction *SelectAll1 = nullptr;
    QAction *SelectNone1 = nullptr;
    QAction *SelectAllAlldisplayedSections1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *DeleteSelected1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *ShowNode1 = nullptr;
    QAction *ShowInterpolatedNodes1 = nullptr;
    std::vector<QAction *> DXFItems;
    QAction *SelectSurface1 = nullptr;
    int NudgeAmount = 5;
    QMenu *SetSurface1 = nullptr;
    std::vector<QAction *> SurfaceItems; // "Interp 1" to "Interp 5", Tags 0 to 4

Q_SIGNALS:
    // A press, a drag, or the end of a gesture of the annotation editor.
    void AnnotationPressed(int line, int x, int y);
    void AnnotationDragged(int line, int x, int y);
    void GestureEnded();
    // A press may have switched the tool (right button pans, Alt erases).
    void ToolMayHaveChanged();
    void PanAsked(int dx, int dy);
    void DistanceMeasured(const std::string &text);
    // Around a change of the current surface: the plan map shows that surface.
    void CurrentSurfaceChanging();
    void CurrentSurfaceChanged();

private:
    EditLine EditTarget(int line) const;
    void ApplyEdit(int line, const EditEffects &fx);
    // The working surface of every displayed line that is valid, in display order.
    void ForDisplayedSurfaces(const std::function<void(InterpLine &)> &f);

    SectionHost &host_;
    EditingControls c_;
    EditingState state_;
    std::string SurfaceDescriptionPath() const;
    // The descriptions are written at every key typed: a failure is told once, not at every key.
    ToldFailures descriptionFailures_;

    std::unique_ptr<SectionEditor> editor_;
    // The items choosing a surface by its name, in surface order; they show the keys of SurfaceItems.
    std::vector<QAction *> surfaceNameItems_;
};
