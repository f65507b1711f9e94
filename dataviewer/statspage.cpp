/*
 * Builds two tab pages, each from a generated form plus a view over the page's own Grid member.
 * Both views come from MakeRoleGridView, which empties the grid and attaches a painter for its
 * kind. The pages never fill their grids here; only the memo text is set, through SetMemoLines.
 */
#include "dataviewer/statspage.h"

#include "dataviewer/rolegridpainter.h"
#include "platform/uitext.h"
#include "ui_distinctpage.h"
#include "ui_statspage.h"

#include <QPlainTextEdit>

// The grids paint their header row themselves, as cells, so that the roles' colours show.
StringGridView *MakeRoleGridView(StringGrid &grid, RoleGridKind kind, const DataGridLook *roles,
                                 QWidget *holder, const char *name, const std::vector<int> *tableColumns)
{
    grid.Font = QFont(QStringLiteral("Courier New"), 10);
    grid.FixedRows = 0;
    grid.Clear();
    auto *view = new StringGridView(&grid, holder);
    view->setObjectName(QLatin1String(name));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view does not take ownership of a delegate, so the parent argument frees it. The
    // delegate keeps roles and tableColumns as bare pointers: both must outlive the view.
    view->setItemDelegate(new RoleGridDelegate(kind, roles, tableColumns, view));
    view->horizontalHeader()->setSectionsMovable(true);
    return view;
}

StatsPage::StatsPage(const DataGridLook *roles, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::StatsPage>())
{
    // Must come first: it creates GridHolder and gridLayout, used below.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetStats"));
    view_ = MakeRoleGridView(Grid, RoleGridKind::Stats, roles, ui_->GridHolder, "StringGridStats");
    ui_->gridLayout->addWidget(view_);
}

// Defined here, where the Ui type is complete, as unique_ptr needs to delete it.
StatsPage::~StatsPage() = default;

DistinctValuesPage::DistinctValuesPage(const DataGridLook *roles, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::DistinctValuesPage>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TabSheetDistinctValues"));
    ui_->MemoDistinct->setFont(QFont(QStringLiteral("Courier New"), 10));
    view_ = MakeRoleGridView(Grid, RoleGridKind::Distinct, roles, ui_->GridHolder, "StringGridDistinct");
    Grid.SetDefaultRowHeight(20);
    ui_->gridLayout->addWidget(view_);
}

DistinctValuesPage::~DistinctValuesPage() = default;

QPlainTextEdit *DistinctValuesPage::MemoDistinct() const
{
    return ui_->MemoDistinct;
}

QPushButton *DistinctValuesPage::ButtonDistinctAllCols() const
{
    return ui_->ButtonDistinctAllCols;
}

void DistinctValuesPage::SetMemoLines(const std::vector<std::string> &lines)
{
    std::string text;
    // Every line gets a break, the last too: "a", "b" becomes "a\nb\n".
    for (const std::string &line : lines)
        text += line + "\n";
    ui_->MemoDistinct->setPlainText(ToUi(text));
}
