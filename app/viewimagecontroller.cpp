/*
 * Adds picture commands to a menu and carries them out: a line's stored section image goes to the
 * clipboard, or the whole window is grabbed for the clipboard and, on request, a file. The
 * constructor ties each file item to a tag, which picks the extension in ViewImageFileName and the
 * writer in SaveViewToFile1Click. Window and menu must be set in the controls. The host and the
 * folder string are held by reference, so they must outlive the controller, and a changed folder
 * takes effect at the next save.
 */
#include "app/viewimagecontroller.h"

#include "app/aemmultireviewprofile.h"
#include "app/sectionview.h"
#include "core/myutils_colour.h"
#include "model/aeminterpdata.h"
#include "platform/interaction.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include <filesystem>

std::string ViewImageFileName(const std::string &projectFolder, int tag)
{
    std::string folder = projectFolder;
    // A path that ends in a separator has an empty filename(), so trailing ones go first:
    // "/data/site1/" with tag 0 gives "/data/site1/site1_KORVEL_Sections.JPG". A lone "/" is kept,
    // has no filename and returns empty.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const std::string name = std::filesystem::path(folder).filename().string();
    if (name.empty())
        return {};
    const char *extension = tag == 0 ? "JPG" : tag == 2 ? "BMP" : "PNG";
    return folder + "/" + name + "_KORVEL_Sections." + extension;
}

ViewImageController::ViewImageController(SectionHost &host, const ViewImageControls &controls,
                                         const ViewImageHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("ViewImageController"));
    QMenu *menu = c_.sectionMenu;
    menu->addSeparator();
    ImageToClipboard1 = menu->addAction(QStringLiteral("Centre Section To Clipboard"));
    ImageToClipboard1->setObjectName(QStringLiteral("ImageToClipboard1"));
    connect(ImageToClipboard1, &QAction::triggered, this, &ViewImageController::ImageToClipboard1Click);
    CurrentViewtoClipboard1 = menu->addAction(QStringLiteral("Current View to Clipboard"));
    CurrentViewtoClipboard1->setObjectName(QStringLiteral("CurrentViewtoClipboard1"));
    connect(CurrentViewtoClipboard1, &QAction::triggered, this,
            &ViewImageController::CurrentViewtoClipboard1Click);
    QMenu *save = menu->addMenu(QStringLiteral("Save View To File"));
    save->setObjectName(QStringLiteral("SaveViewToFileMenu"));
    const char *names[] = {"SaveViewToFile1", "SaveViewToFile2", "SaveViewToFile3"};
    const char *captions[] = {"_KORVEL_Sections.JPG", "_KORVEL_Sections.PNG", "_KORVEL_Sections.BMP"};
    QAction **items[] = {&SaveViewToFile1, &SaveViewToFile2, &SaveViewToFile3};
    // The tag indexes all three arrays, so their order must stay JPG, PNG, BMP to match the
    // extension and the writer chosen later.
    for (int tag = 0; tag < 3; ++tag) {
        QAction *item = save->addAction(QString::fromLatin1(captions[tag]));
        item->setObjectName(QString::fromLatin1(names[tag]));
        item->setProperty("Tag", tag);
        connect(item, &QAction::triggered, this, [this, tag] { SaveViewToFile1Click(tag); });
        *items[tag] = item;
    }
}

void ViewImageController::LinkProfileWindow(TAEMMultiProfileForm &form)
{
    connect(&form, &TAEMMultiProfileForm::CaptureMainWindow, this, [this] {
        // Emitted before the grab, so directly connected slots have finished when the picture is
        // taken.
        Q_EMIT ProfileWindowCapture();
        CurrentViewtoClipboard1Click();
    });
}

void ViewImageController::ImageToClipboard1Click()
{
    AEMData &data = host_.LineData();
    const int line = host_.DisplayView().CentralLine();
    // An invalid central line ends quietly; a valid one without a data set or section image gets
    // the message below.
    if (!data.IsValid(line))
        return;
    const AEMDataSet *ds = data.GetDataSet(line);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!ds || ds->SectionImage.isNull() || !clipboard) {
        ShowMessage("Failed to copy image to clipboard!");
        return;
    }
    clipboard->setImage(ds->SectionImage);
}

void ViewImageController::CurrentViewtoClipboard1Click()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(c_.window->grab().toImage());
}

void ViewImageController::SaveViewToFile1Click(int tag)
{
    // One grab serves clipboard and file, so both hold the same picture. The clipboard gets it
    // even when the file cannot be named or written.
    const QImage view = c_.window->grab().toImage();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(view);
    // The project folder by its full path: the program never changes its working folder.
    const std::string file = ViewImageFileName(state_.currentFolder, tag);
    if (file.empty()) {
        ShowError("No project folder is open: the view image is not saved.", "File Error");
        return;
    }
    std::string reason;
    // The same tag cases as in ViewImageFileName: change both together, or a file's content no
    // longer fits its extension.
    const bool written = tag == 0   ? SaveBitmapAsCompressedJPEG(view, file, 100, &reason)
                         : tag == 2 ? SaveImageFile(view, file, "BMP", -1, reason)
                                    : SaveBitmapAsPNG(view, file, 5, &reason);
    if (!written)
        ShowError("The view image " + file + " cannot be written: " + reason + ".", "File Error");
}
