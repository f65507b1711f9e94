#pragma once
// Pictures of what the user sees: the central section or the whole main window onto the clipboard,
// and the whole window into an image file named after the project folder.

#include "app/sectionhost.h"

#include <QObject>

#include <string>

class QAction;
class TAEMMultiProfileForm;
class QMenu;
class QWidget;

struct ViewImageControls {
    // The window whose picture is taken.
    QWidget *window = nullptr;
    // The Section menu takes the items.
    QMenu *sectionMenu = nullptr;
};

struct ViewImageHostState {
    const std::string &currentFolder;
};

// The image "Save View To File" writes for an item's tag (0 JPEG, 2 BMP, any other PNG) in the project
// folder: "<folder>/<folder's own name>_KORVEL_Sections.<JPG|PNG|BMP>"; empty for a folder without a
// name of its own (none open, or the root).
std::string ViewImageFileName(const std::string &projectFolder, int tag);

class ViewImageController : public QObject {
    Q_OBJECT
public:
    ViewImageController(SectionHost &host, const ViewImageControls &controls, const ViewImageHostState &state,
                        QObject *parent);

    // The central line's section picture onto the clipboard; nothing without a central line.
    void ImageToClipboard1Click();
    // The main window's picture onto the clipboard.
    void CurrentViewtoClipboard1Click();
    // The main window's picture onto the clipboard and into ViewImageFileName; a failed write is
    // reported with the file's name.
    void SaveViewToFile1Click(int tag);

    // The multi-profile window's "Section to Clipboard" copies the main window's picture.
    void LinkProfileWindow(TAEMMultiProfileForm &form);

    QAction *ImageToClipboard1 = nullptr;
    QAction *CurrentViewtoClipboard1 = nullptr;
    QAction *SaveViewToFile1 = nullptr;
    QAction *SaveViewToFile2 = nullptr;
    QAction *SaveViewToFile3 = nullptr;

Q_SIGNALS:
    // The multi-profile window asks for the main window's picture: its linked state is reset first.
    void ProfileWindowCapture();

private:
    SectionHost &host_;
    ViewImageControls c_;
    ViewImageHostState state_;
};
