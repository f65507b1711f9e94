#pragma once
// A titled group of radio buttons, one per item, of which at most one is selected: the item index,
// -1 for none. Items are laid out in columns, filled top to bottom.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged USER true)
    Q_PROPERTY(int columns READ columns WRITE setColumns)

public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QStringList items() const { return items_; }
    // Keeps the selection when it is still an item, else selects the last item.
    void setItems(const QStringList &items);
    int itemIndex() const { return index_; }
    // An index below -1 selects nothing and one past the items selects the last, as the option
    // pages have always relied on.
    void setItemIndex(int index);
    int columns() const { return columns_; }
    void setColumns(int columns);

    QRadioButton *button(int index) const;

Q_SIGNALS:
    // On every change of the selection, by the user or by the program.
    void itemIndexChanged(int index);

private:
    void Rebuild();
    void Select(int index);

    QStringList items_;
    int index_ = -1;
    int columns_ = 1;
    QButtonGroup *group_;
    QGridLayout *grid_;
};
