/*
 * Keeps a list's folder and its filtered mark as dynamic properties of the widget, so they travel
 * with the list and need no record elsewhere.
 */
#include "app/filemasklist.h"

#include "platform/uitext.h"
#include "tables/layerfiles.h"

namespace {

constexpr const char *FolderProperty = "Folder";

} // namespace

std::string ShownFolder(const QListWidget *list)
{
    return FromUi(list->property(FolderProperty).toString());
}

void FillFileList(QListWidget *list, const std::string &folder, const std::string &mask)
{
    // FileListFiltered looks for 0, which a property never set also reads as: an unfilled list
    // must be given another Tag beforehand.
    list->setProperty("Tag", 0);
    list->setProperty(FolderProperty, ToUi(folder));
    list->clear();
    for (const std::string &name : FolderFilesMatching(folder, mask))
        list->addItem(ToUi(name));
}

bool FileListFiltered(const QListWidget *list)
{
    return list->property("Tag").toInt() == 0;
}

std::vector<std::string> FileListNames(const QListWidget *list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(FromUi(list->item(i)->text()));
    return names;
}

int LastSelectedRow(const QListWidget *list)
{
    // Runs through to the end: rows 1 and 4 selected give 4.
    int last = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            last = i;
    return last;
}
