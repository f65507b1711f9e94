/*
 * Moves the page's values between its form widgets and plain structures of 8-bit text. The widgets
 * themselves hold the settings, the map and a short output, and the getters read them afresh, so
 * edits by the user count. An output above MemoLineLimit is kept in heldLines_ instead, and
 * capped_, set at each SetBlockLines, tells BlockLines which source to read. The two buttons are
 * passed on as signals; the page does no shredding itself.
 */
#include "dataviewer/blockshreddingpage.h"

#include "platform/uitext.h"
#include "ui_blockshreddingpage.h"

#include <QHeaderView>

BlockShreddingPage::BlockShreddingPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::BlockShreddingPage>())
{
    ui_->setupUi(this);
    ui_->StringGridBlockMap->horizontalHeader()->setStretchLastSection(true);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &BlockShreddingPage::ExecuteClicked);
    connect(ui_->Button1, &QPushButton::clicked, this, &BlockShreddingPage::SaveClicked);
    // Set here: a form file drops texts that are nothing but blanks, such as the block end.
    SetSettings(BlockSettings{});
    SetMap(DefaultBlockMap());
}

// Defined here, where the form's header has made the type behind ui_ complete; unique_ptr needs
// that to delete it.
BlockShreddingPage::~BlockShreddingPage() = default;

BlockSettings BlockShreddingPage::Settings() const
{
    BlockSettings s;
    s.starter = FromUi(ui_->EditBlockStarter->text());
    s.headerChar = FromUi(ui_->EditBeginChar->text());
    s.blockEnd = FromUi(ui_->EditDataBlockEnd->text());
    s.stripEnd = FromUi(ui_->EditStripEndString->text());
    return s;
}

void BlockShreddingPage::SetSettings(const BlockSettings &settings)
{
    ui_->EditBlockStarter->setText(ToUi(settings.starter));
    ui_->EditBeginChar->setText(ToUi(settings.headerChar));
    ui_->EditDataBlockEnd->setText(ToUi(settings.blockEnd));
    ui_->EditStripEndString->setText(ToUi(settings.stripEnd));
}

std::vector<BlockMapRow> BlockShreddingPage::Map() const
{
    std::vector<BlockMapRow> map;
    const QTableWidget *grid = ui_->StringGridBlockMap;
    const auto text = [grid](int row, int col) {
        // A cell that was never filled has no item and reads as empty text.
        const QTableWidgetItem *item = grid->item(row, col);
        return item ? FromUi(item->text()) : std::string();
    };
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!text(row, 0).empty())
            map.push_back({text(row, 0), text(row, 1)});
    return map;
}

void BlockShreddingPage::SetMap(const std::vector<BlockMapRow> &map)
{
    QTableWidget *grid = ui_->StringGridBlockMap;
    // Rows beyond the new count go with their items; setItem below takes ownership and deletes the
    // item it replaces.
    grid->setRowCount(static_cast<int>(map.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(ToUi(map[static_cast<size_t>(row)].key)));
        grid->setItem(row, 1, new QTableWidgetItem(ToUi(map[static_cast<size_t>(row)].column)));
    }
}

void BlockShreddingPage::SetBlockLines(std::vector<std::string> lines)
{
    // Exactly 20000 lines still fit the memo and stay editable; 20001 are capped.
    capped_ = lines.size() > MemoLineLimit;
    ui_->MemoBlock->setReadOnly(capped_);
    ui_->LabelBlockCapped->setVisible(capped_);
    if (!capped_) {
        heldLines_.clear();
        SetLines(ui_->MemoBlock, lines);
        return;
    }
    ui_->LabelBlockCapped->setText(ToUi("The first " + std::to_string(MemoLineLimit) + " of " +
                                        std::to_string(lines.size()) +
                                        " output lines are shown; Save Output writes them all."));
    // The count above and this head are taken before lines is moved from.
    SetLines(ui_->MemoBlock, std::vector<std::string>(lines.begin(), lines.begin() + MemoLineLimit));
    heldLines_ = std::move(lines);
}

std::vector<std::string> BlockShreddingPage::BlockLines() const
{
    return capped_ ? heldLines_ : Lines(ui_->MemoBlock);
}

QPlainTextEdit *BlockShreddingPage::MemoBlock() const
{
    return ui_->MemoBlock;
}

QPlainTextEdit *BlockShreddingPage::MemoCOMM() const
{
    return ui_->MemoCOMM;
}

QPlainTextEdit *BlockShreddingPage::MemoDFN() const
{
    return ui_->MemoDFN;
}

std::vector<std::string> BlockShreddingPage::Lines(const QPlainTextEdit *memo)
{
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty())
        return lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        lines.push_back(FromUi(line));
        if (!lines.back().empty() && lines.back().back() == '\r')
            lines.back().pop_back();
    }
    return lines;
}

// Breaks go between the lines and not after the last, so Lines reads back the same count for lines
// without breaks of their own. A single empty line is the exception: it leaves an empty memo,
// which reads back as no lines.
void BlockShreddingPage::SetLines(QPlainTextEdit *memo, const std::vector<std::string> &lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    memo->setPlainText(ToUi(text));
}
