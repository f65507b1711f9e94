#pragma once
// The XY plot's data-point panel as a table model: a row for each column of the grid (its name in bold
// and the value of the point shown), the rows of the plot's roles in their colours, and a last row
// "Index". Its texts are read from the grid as they are shown, so a table of many columns costs no
// object for each cell. The values of the columns can be edited.

#include "core/constants.h"

#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class DataPointEdit;
class StringGrid;

class DataPointPanelModel : public QAbstractTableModel {
public:
    struct Content {
        const StringGrid *grid = nullptr;
        int labelRow = 0;
        int colourColumn = -1;                     // its name is marked with an arrow
        std::vector<std::pair<int, TColor>> roles; // columns painted in the colours of their roles
        const DataPointEdit *point = nullptr;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the content again; edits not yet taken are dropped.
    void SetContent(Content content);
    // Called with the panel's row when its value is edited.
    std::function<void(int row)> Edited;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    int Columns() const;

    Content content_;
    std::map<int, QString> edits_; // the value cells typed since the content was set
};
