#pragma once
// What the viewer window's tests do as a user would: a menu item chosen by its name, a column found by
// its label, and a file written again by another program with a time stamp a logging reload sees.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QLatin1String>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A logger's file of four readings on two lines, and the record the logger appends; a file named with
// "log" turns the logging reload on.
inline const std::string LoggedReadings = "LINE,X,Y,MAG\r\n"
                                          "L1,500000,7000000,5\r\n"
                                          "L1,500010,7000001,6\r\n"
                                          "L2,501000,7000002,7\r\n"
                                          "L2,501010,7000003,8\r\n";
inline const std::string LoggedRecord = "L2,501020,7000004,9\r\n";

inline void TriggerAction(TCSVMainForm &form, const char *action)
{
    QAction *a = form.findChild<QAction *>(QLatin1String(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

// The data grid's column whose label (the first row) is the name; -1 for none.
inline int ColumnNamed(const TCSVMainForm &form, const std::string &name)
{
    const std::vector<std::string> names = form.Document.Grid.Row(0);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

// A value typed into a cell of the data grid, editing allowed as the user does it.
inline void Type(TCSVMainForm &form, const std::string &column, int row, const char *text)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    if (!form.findChild<QAction *>(QStringLiteral("MenuAllowEditing"))->isChecked())
        TriggerAction(form, "MenuAllowEditing");
    StringGridModel *model = form.StringGrid()->Model();
    ASSERT_TRUE(model->setData(model->index(model->ModelRow(row), ColumnNamed(form, column)),
                               QString::fromLatin1(text), Qt::EditRole));
}

// The file written anew with the text, its time of change set the given seconds after the one it had
// (after now when it was gone): 0 keeps the time it had, a change only the rest of the file's version
// (size, status change time) tells.
inline void RewriteFile(const std::string &file, const std::string &text, int seconds = 2)
{
    const auto stamp = std::filesystem::exists(file) ? std::filesystem::last_write_time(file)
                                                     : std::filesystem::file_time_type::clock::now();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(file, stamp + std::chrono::seconds(seconds));
}

// The grid's rows, each as its cells.
inline std::vector<std::vector<std::string>> GridRows(const StringGrid &grid)
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < grid.RowCount(); ++row)
        rows.push_back(grid.Row(row));
    return rows;
}

// The rows a window shows of the file as it is now, opened afresh.
inline std::vector<std::vector<std::string>> RowsOpenedAfresh(const std::string &file)
{
    TCSVMainForm fresh(nullptr, false);
    EXPECT_TRUE(fresh.OpenFile(file, false)) << file;
    return GridRows(fresh.Document.Grid);
}

// A viewer window that opened a file written into a fresh folder, its questions and messages scripted.
struct ViewerOnFile {
    ViewerOnFile(const std::string &name, const std::string &text) : file(dir.Write(name, text))
    {
        opened = form.OpenFile(file, false);
    }
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form{nullptr, false};
    const std::string file;
    bool opened = false;
};
