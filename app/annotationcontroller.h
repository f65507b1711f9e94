#pragma once
// The annotations: the editor shown and hidden, its values applied to the selected annotations,
// placing and dragging them with the mouse, the project's groups with the combined file and the
// MapInfo export, and the merge of annotation files. The groups are read from every line's file once;
// after that each saved line replaces only its own members.

#include "app/aemannotation.h"
#include "app/sectionhost.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class AnnotMap;
class FileToolsPage;
class QAction;
class QMenu;
class QTimer;
class SectionEditor;
class annot;

// The main window's controls and state the annotations work with.
struct AnnotationControls {
    // The commands made here go into menu, around the window's own show, offset and overlap items.
    QMenu *menu = nullptr;
    QAction *show = nullptr;
    QAction *textOffset = nullptr;
    QAction *avoidOverlap = nullptr;
    FileToolsPage *fileTools = nullptr;
};

struct AnnotationHostState {
    const std::string &currentFolder;
    const std::string &dialogFolder;
    const std::unique_ptr<AnnotMap> &annotations;
    // The sections' mouse state, which the gestures with the editor open share.
    std::function<SectionEditor &()> editing;
    // The window's progress bar: started with a count, stepped once per item.
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
};

class AnnotationController : public QObject {
    Q_OBJECT
public:
    AnnotationController(SectionHost &host, const AnnotationControls &controls,
                         const AnnotationHostState &state, QObject *parent);
    ~AnnotationController() override;

    void ToggleAnnotationEditor();
    bool IsAnnotationEditorOpen() const;
    void ShowAnnotationInEditor(const annot &a);
    void ResetAnnotationEditor();
    void NewAnnotation();
    // The editor's values into the selected annotations (all of them with one selected, the group
    // index with several), then the lines saved and drawn.
    void ApplyAnnotationEdit();
    void DeleteSelectedAnnotations();
    // Clears the annotation selection of every displayed line but one (-1: all).
    void DeselectAnnotations(int except);
    void StartAnnotationTimer();
    void Timer1Timer();
    // The groups of every line's annotation file, read once; later edits update their own line only.
    void CollectAnnotations();
    void ExportAnnotationsToMapInfo();
    void ExportAnnotationsToDefaultTab();
    // The colour grid's line (which 0) or fill (1) colour.
    void SetEditorColour(int which, TColor colour);
    void View2Click();
    void ShowText1Click();
    void SelectAll2Click();
    void ForwardModelLabels1Click();
    void SaveAnnotationtoMapInfo1Click();
    void SavetoAnnotationcsv1Click();
    void AutoSaveAnnotationcsv1Click();
    void ButtonCombineAnnotFilesClick();
    void Show1Click();
    void Avoidoverlappingtext1Click();
    void TextOffset1Click();
    // A line's annotation file was written: its groups follow, and the combined file when kept up.
    void AnnotationsSaved(int line);
    // The combined file "_Annotation.csv" of the project folder from the groups as they stand.
    bool SaveCombinedAnnotations();
    // Mouse gestures with the editor open.
    void AnnotationPress(int line, int x, int y);
    void DragAnnotation(int line, int x, int y);
    void EndAnnotationDrag();
    // The text options every drawn line takes.
    int16_t TextOffset() const;
    bool AvoidOverlap() const;

    QAction *View2 = nullptr;
    QAction *ShowText1 = nullptr;
    QAction *SelectAll2 = nullptr;
    QAction *ForwardModelLabels1 = nullptr;
    QAction *SaveAnnotationtoMapInfo1 = nullptr;
    QAction *SavetoMapInfoTabFile1 = nullptr;
    QAction *SavetoAnnotationcsv1 = nullptr;
    QAction *AutoSaveAnnotationcsv1 = nullptr;
    QTimer *Timer1 = nullptr; // applies an edit typed in the editor, 500 ms after the first key
    std::string AnnotationCoordSys;
    bool AnnotationsCollected = false;
    // The projection chooser of the exports: the clause chosen, nothing when cancelled.
    std::function<std::optional<std::string>()> ChooseAnnotationCoordSys;

Q_SIGNALS:
    // The editor opened or closed: the sections' mouse places annotations while it is open.
    void EditorToggled(bool open);
    // The project's groups changed.
    void GroupsChanged();
    // An edit from the editor was applied and saved.
    void EditApplied();

private:
    // The editor, its signals connected the first time it is seen.
    TAEMAnnotForm *Editor();

    SectionHost &host_;
    AnnotationControls c_;
    AnnotationHostState state_;
    TAEMAnnotForm *attached_ = nullptr;
    // The annotation being dragged: the line as it was at the press and the grabbed station.
    std::map<int32_t, std::unique_ptr<annot>> annotDragStart_;
    std::optional<int32_t> annotGrabbed_;
};
