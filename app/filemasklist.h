#pragma once
// The file lists of the tool groups: a list shows the names in one folder that match its group's mask.
// Until the first filter fills it (Tag 1), clicks in it do nothing.

#include <QListWidget>

#include <string>
#include <vector>

// The folder the list shows; empty before its first filter.
std::string ShownFolder(const QListWidget *list);
// Fills the list with the regular files of the folder matching the mask and marks it filtered.
void FillFileList(QListWidget *list, const std::string &folder, const std::string &mask);
bool FileListFiltered(const QListWidget *list);
std::vector<std::string> FileListNames(const QListWidget *list);
// The last selected entry of a list; -1 when none is.
int LastSelectedRow(const QListWidget *list);
