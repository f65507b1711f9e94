#pragma once
// The viewer's "Block Shredding" page: the block settings, the block-string map, the output and
// comment memos, and the definition lines of the last GDF save.

#include "tables/blockshredder.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class BlockShreddingPage;
}

class QPlainTextEdit;

class BlockShreddingPage : public QWidget {
    Q_OBJECT
public:
    explicit BlockShreddingPage(QWidget *parent = nullptr);
    ~BlockShreddingPage() override;

    BlockSettings Settings() const;
    void SetSettings(const BlockSettings &settings);
    // The rows with a key, in order.
    std::vector<BlockMapRow> Map() const;
    void SetMap(const std::vector<BlockMapRow> &map);

    // The output table. A long one is held here and only its head shown, read-only, in the memo (a
    // text view of a million lines takes seconds to build); a short one is the memo's text, edits
    // included.
    void SetBlockLines(std::vector<std::string> lines);
    std::vector<std::string> BlockLines() const;
    // The most output lines the memo shows.
    static constexpr size_t MemoLineLimit = 20000;

    QPlainTextEdit *MemoBlock() const;
    QPlainTextEdit *MemoCOMM() const;
    QPlainTextEdit *MemoDFN() const;
    // The memo's lines as 8-bit texts; none for an empty memo.
    static std::vector<std::string> Lines(const QPlainTextEdit *memo);
    static void SetLines(QPlainTextEdit *memo, const std::vector<std::string> &lines);

Q_SIGNALS:
    void ExecuteClicked();
    void SaveClicked();

private:
    std::unique_ptr<Ui::BlockShreddingPage> ui_;
    std::vector<std::string> heldLines_; // a capped output whole
    bool capped_ = false;
};
