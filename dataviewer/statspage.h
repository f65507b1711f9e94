#pragma once
// The viewer's "Stats" page (the statistics of every column, one grid column each) and its "Distinct
// Values" page (the distinct texts of one column in a memo, or of all columns in a grid). Each page
// owns its grid; the window fills them (tables/viewerstats.h) and hands them the column roles to paint.

#include "dataviewer/datagridlook.h"
#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class StatsPage;
class DistinctValuesPage;
} // namespace Ui

class QPlainTextEdit;
class QPushButton;

enum class RoleGridKind;

// A view of the grid in holder, painted as the Stats grid (kind) with the window's column roles.
// tableColumns: the table columns the grid's columns stand for (see StyleRoleCell); null for all.
StringGridView *MakeRoleGridView(StringGrid &grid, RoleGridKind kind, const DataGridLook *roles,
                                 QWidget *holder, const char *name,
                                 const std::vector<int> *tableColumns = nullptr);

class StatsPage : public QWidget {
    Q_OBJECT
public:
    // roles: the window's column roles, read when a cell is painted.
    StatsPage(const DataGridLook *roles, QWidget *parent = nullptr);
    ~StatsPage() override;

    StringGrid Grid;
    StringGridView *StringGridStats() const { return view_; }

private:
    std::unique_ptr<Ui::StatsPage> ui_;
    StringGridView *view_;
};

class DistinctValuesPage : public QWidget {
    Q_OBJECT
public:
    DistinctValuesPage(const DataGridLook *roles, QWidget *parent = nullptr);
    ~DistinctValuesPage() override;

    StringGrid Grid;
    StringGridView *StringGridDistinct() const { return view_; }
    QPlainTextEdit *MemoDistinct() const;
    QPushButton *ButtonDistinctAllCols() const;
    void SetMemoLines(const std::vector<std::string> &lines);

private:
    std::unique_ptr<Ui::DistinctValuesPage> ui_;
    StringGridView *view_;
};
