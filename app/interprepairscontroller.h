#pragma once
// Repairs of interpretation files in bulk: "Correct Coordinates" (menu "Interpretation") takes every
// line's current-surface nodes' East and North afresh from their stations; the "Interpretation
// Files" group of the "File Tools" page empties the Station or RL column of chosen files.

#include "app/sectionhost.h"

#include <QObject>

#include <functional>
#include <string>

class FileToolsPage;
class InterpRepairsGroup;
class QAction;
class QMenu;
class QWidget;

struct InterpRepairsControls {
    QMenu *interpretationMenu = nullptr;
    FileToolsPage *fileTools = nullptr;
    // The window whose caption follows the lines as they are done.
    QWidget *window = nullptr;
};

struct InterpRepairsHostState {
    // The folder the file dialog starts in.
    const std::string &currentFolder;
    // The display switched to one section, so that the run holds one line in memory at a time.
    std::function<void()> showOneSection;
    std::function<void(int)> startProgress;
    std::function<void()> stepProgress;
    // Ends the program, so that the changed files are read at the next start.
    std::function<void()> closeProgram;
};

class InterpRepairsController : public QObject {
    Q_OBJECT
public:
    InterpRepairsController(SectionHost &host, const InterpRepairsControls &controls,
                            const InterpRepairsHostState &state, QObject *parent);

    void CorrectCoordinates1Click();
    // tag: the column to empty, 1 Station or 2 RL; any other does nothing.
    void ButtonRemoveStationFromInterpCSVFilesClick(int tag);

    QAction *CorrectCoordinates1 = nullptr;
    InterpRepairsGroup *Group = nullptr;

private:
    SectionHost &host_;
    InterpRepairsControls c_;
    InterpRepairsHostState state_;
};
