#pragma once
// A list box shown in a number of columns: its items run down the first column and wrap into the next,
// each column an equal share of the list's width. 0 or 1 column: one plain column.

class QListView;

void SetListColumns(QListView *list, int columns);
int ListColumns(const QListView *list);
