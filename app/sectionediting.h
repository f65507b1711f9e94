#pragma once
// Editing a line's working surface with the mouse, without any widget: the gesture state (press,
// moves, release), the tool modes, the hit tests through the surface and the pixel <-> station and
// RL mapping of the section. The main window feeds it the events of its section images and carries
// out what each event asks for (drawing, saving, zooming, panning).

#include "model/interpline.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class ModelSection;

enum class SectionButton { Left, Right, Middle };
enum class SectionTool { Point, Pan, Erase };

// Keys and buttons held during an event.
struct SectionKeys {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool LeftHeld = false;
};

// The pressed line as the editor sees it; Surface is null for a line that is not usable.
struct EditLine {
    InterpLine *Surface = nullptr;
    ModelSection *Section = nullptr;
    QImage *Image = nullptr;
};

// What the window does after an event.
struct EditEffects {
    bool DrawSurfaces = false;    // draw the line's surfaces again over the restored picture
    bool RedrawSaving = false;    // save the line (its surface file) and draw it again
    bool CompareOnOthers = false; // draw this line's surface in grey on the other lines
    int DeselectLine = -1;        // clear the node selection of that line (redrawn without saving)
    bool Interpolate = false;
    bool Zoom = false;
    int32_t ZoomStation1 = 0;
    int32_t ZoomStation2 = 0;
    float ZoomTopRL = 0;
    bool Pan = false;
    int PanDx = 0;
    int PanDy = 0;
    std::string DistanceText; // the rubber band's length, for status panel 1
    // With the annotation editor open the gestures act on the annotations, which the window owns:
    bool AnnotationPress = false;       // a plain left press: select or place an annotation there
    bool AnnotationDrag = false;        // a move while dragging: move the grabbed annotation
    bool AnnotationDoubleClick = false; // delete the annotation at the last press
    bool AnnotationRect = false;        // select the annotations in the rectangle below
    int32_t RectStation1 = 0;
    int32_t RectStation2 = 0;
    float RectTopRL = 0;
    float RectBottomRL = 0;
};

// The status read-out of the model under the cursor.
struct SectionReadout {
    std::array<std::string, 15> Panels;
    std::string CTLabel;
    std::string RMSLabel;
    int32_t CursorEast = 0;
    int32_t CursorNorth = 0;
    int32_t Station = 0;
    int32_t NearestStation = 0;
    double East = NullValue;
    double North = NullValue;
};
SectionReadout ReadoutAt(const ModelSection &section, const InterpLine &surface, int nodesDrawn, int x,
                         int y);

class SectionEditor {
public:
    EditEffects Press(int line, const EditLine &target, SectionButton button, SectionKeys keys, int x, int y);
    // False when the move repeats the last position (nothing to do).
    bool NewMovePosition(int x, int y);
    // The editing part of a move over a line: free drawing, rubber band or dragging.
    EditEffects Move(const EditLine &target, SectionKeys keys, int x, int y);
    EditEffects Release(const EditLine &target, SectionButton button, SectionKeys keys, int x, int y);
    EditEffects DoubleClick(const EditLine &target);
    bool Dragging() const { return !DragImage.isNull(); }
    // A drag of an annotation starts at a press that hit one.
    void StartAnnotationDrag(const QImage *image, int x, int y);

    // The node clipboard. Cut returns how many nodes it deleted; Paste false with nothing to paste.
    void Copy(const InterpLine &surface);
    int Cut(InterpLine &surface);
    // Pasted nodes take the line's name and positions at once, so the file saved next holds them so.
    bool Paste(InterpLine &surface, const ModelSection &section) const;

    // Modes and settings the window's menus and tool buttons set.
    SectionTool Tool = SectionTool::Point;
    bool AutoInterpolate = false;
    bool FreeDraw = false;
    bool AnnotationMode = false; // the annotation editor is open

    int CurrentSection = -1;
    bool IgnoreNextPress = false;
    bool NodeChanged = false;
    bool Rubbing = false;
    QPoint LastMouse;
    QPoint DragStart;
    QPoint PanStart;
    QImage DragImage; // the pressed line's picture from press to release
    dotlist NodeClipboard;

private:
    void StartDrag(const EditLine &target, int x, int y);
    void EndDrag();
    void DragNode(const EditLine &target, int x, int y, EditEffects &fx);
    void DrawRubberBand(const EditLine &target, int x, int y, EditEffects &fx);

    std::optional<QPoint> lastMove_;
    bool panByRightButton_ = false;
    SectionTool toolBeforePan_ = SectionTool::Point;
    // The node a drag moves, where it stood at the press, and the surface as it was then: each move
    // starts again from that state, so nodes the drag passes over come back and only the dragged
    // node changes.
    std::optional<int32_t> grabbed_;
    dots pressNodes_;
};
