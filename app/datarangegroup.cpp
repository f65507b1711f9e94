/*
 * Lists the folder's files that match the typed mask, then checks the ranges of the listed files
 * and appends the report to the memo. The list is filled on first showing, by Filter or by Enter,
 * and the check takes its names from it, so a mask edited since then does not change which names
 * are passed.
 */
#include "app/datarangegroup.h"

#include "core/datarange.h"
#include "core/ui/hourglass.h"
#include "platform/uitext.h"

#include <QKeyEvent>

DataRangeGroup::DataRangeGroup(QWidget *parent) : QGroupBox(parent)
{
    setupUi(this);
    connect(ButtonAWBFilter, &QPushButton::clicked, this, &DataRangeGroup::ButtonAWBFilterClick);
    connect(ButtonAWBCheck, &QPushButton::clicked, this, &DataRangeGroup::ButtonAWBCheckClick);
    EditAWB->installEventFilter(this);
}

void DataRangeGroup::ButtonAWBFilterClick()
{
    FileListBoxAWB->setProperty("Tag", 0);
    FileListBoxAWB->clear();
    // Set before the folder is known to exist, so after an empty folder name only Filter or Enter
    // tries again, not the next showing.
    listed_ = true;
    const std::string folder = folder_ ? folder_() : std::string();
    if (folder.empty())
        return;
    for (const std::string &name : FilesMatching(folder, FromUi(EditAWB->text())))
        FileListBoxAWB->addItem(ToUi(name));
}

bool DataRangeGroup::EditAWBKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    ButtonAWBFilterClick();
    return true;
}

void DataRangeGroup::ButtonAWBCheckClick()
{
    HourGlass hourGlass;
    std::vector<std::string> names;
    for (int i = 0; i < FileListBoxAWB->count(); ++i)
        names.push_back(FromUi(FileListBoxAWB->item(i)->text()));
    for (const std::string &line :
         CheckDataRange(folder_ ? folder_() : std::string(), names, CSpinEditEast->value(),
                        CSpinEditNorth->value(), FromUi(EditAWB->text())))
        MemoAWB->appendPlainText(ToUi(line));
}

void DataRangeGroup::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // Waiting for the first showing leaves time for SetFolderSource to be called after
    // construction.
    if (!listed_)
        ButtonAWBFilterClick();
}

bool DataRangeGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditAWB && event->type() == QEvent::KeyPress &&
        EditAWBKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QGroupBox::eventFilter(watched, event);
}
