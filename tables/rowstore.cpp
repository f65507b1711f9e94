/*
 * Keeps a table's rows as 64-bit references, each standing either for a line in a shared text or
 * for a slot of cells the row owns. Reading a line row splits it on request, through a cache of
 * one row. Edits first turn the row into owned cells or, for a whole column, write replacement
 * lines into new texts. Code that changes a row's reference must free the slot the row owned and
 * drop the cache if it may hold that row. The column edit finds its cells with a faster reader for
 * lines without quotes or blanks.
 */
#include "tables/rowstore.h"

#include "core/bytescan.h"
#include "core/workers.h"
#include "tables/textblock.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// The separators (seps) and the quotes, blanks and control characters (stops) among 16 bytes.
#if defined(__SSE2__)
void PlainBits(const char *p, char sep, unsigned &seps, unsigned &stops)
{
    // Reads all 16 bytes at p, so callers check that as many are left. Bit i of each mask stands
    // for p[i]; line ends count as stops too, being control characters.
    const __m128i bytes = bytescan::Load16(p);
    stops = bytescan::BlankBits(bytes) | bytescan::ByteBits(bytes, '"');
    seps = bytescan::ByteBits(bytes, sep);
}
#endif

} // namespace

// Looks up just the separators next to the wanted fields: for field 2 of a,b,c,d those are
// separators 1 and 2, counted from 0, and the cell c lies between them. When it returns false,
// neither cells nor line has been written.
bool ReadPlainLine(std::string_view rest, char sep, std::span<const size_t> fields,
                   std::span<std::string_view> cells, PlainLine &line)
{
    constexpr size_t MostFields = 4;
    const size_t count = std::min(fields.size(), cells.size());
    // The arrays below have fixed room, so more fields than this are refused even on a plain line.
    if (count > MostFields)
        return false;
    const char *begin = rest.data();
    const char *end = begin + rest.size();
    // The separators wanted, in the order they come: the one before each field and the one after it.
    std::pair<size_t, size_t> wanted[2 * MostFields]; // separator's number, slot in found
    size_t wantedCount = 0;
    for (size_t k = 0; k < count; ++k) {
        // Field 0 has no separator before it. SIZE_MAX asks for no field and leaves its cell
        // empty.
        if (fields[k] > 0 && fields[k] != SIZE_MAX)
            wanted[wantedCount++] = {fields[k] - 1, 2 * k};
        if (fields[k] != SIZE_MAX)
            wanted[wantedCount++] = {fields[k], 2 * k + 1};
    }
    // An insertion sort over at most eight pairs. take walks them once from front to back, so the
    // numbers must ascend; equal ones are fine, as when fields 2 and 3 both want separator 2.
    for (size_t i = 1; i < wantedCount; ++i)
        for (size_t j = i; j > 0 && wanted[j] < wanted[j - 1]; --j)
            std::swap(wanted[j], wanted[j - 1]);
    const char *found[2 * MostFields] = {};
    // next is the first wanted separator not found yet, seps the number of separators in the
    // pieces already taken.
    size_t next = 0;
    size_t seps = 0;
    // The separators of one piece, as a mask from base: counted at once, taken apart only where a
    // wanted one lies among them.
    const auto take = [&](auto mask, const char *base) {
        size_t n = 0;
        if constexpr (sizeof(mask) == 8)
            n = bytescan::BitCount64(mask);
        else
            n = bytescan::BitCount16(mask);
        for (; next < wantedCount && wanted[next].first < seps + n; ++next) {
            auto m = mask;
            // Clearing the lowest set bit passes over one separator. With seps at 5 and separator
            // 6 wanted, one bit is cleared and the lowest one left marks it.
            for (size_t skip = wanted[next].first - seps; skip > 0; --skip)
                m &= m - 1;
            found[wanted[next].second] = base + std::countr_zero(m);
        }
        seps += n;
    };
    const char *p = begin;
    bool stopped = false;
#if defined(__SSE2__)
    // 64 bytes at a time, then 16: most lines end in a few steps.
    while (!stopped && end - p >= 64) {
        uint64_t sepBits = 0, stopBits = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned someSeps = 0, someStops = 0;
            PlainBits(p + 16 * i, sep, someSeps, someStops);
            sepBits |= uint64_t(someSeps) << (16 * i);
            stopBits |= uint64_t(someStops) << (16 * i);
        }
        if (stopBits == 0) {
            take(sepBits, p);
            p += 64;
            continue;
        }
        // Separators behind the stop are not part of this line's cells, so only the bits below it
        // count. at is at most 63 here, which keeps the shift defined.
        const int at = std::countr_zero(stopBits);
        take(sepBits & ((uint64_t(1) << at) - 1), p);
        p += at;
        stopped = true;
    }
    for (unsigned sepBits = 0, stopBits = 0; !stopped && end - p >= 16;) {
        PlainBits(p, sep, sepBits, stopBits);
        if (stopBits == 0) {
            take(sepBits, p);
            p += 16;
            continue;
        }
        const int at = std::countr_zero(stopBits);
        take(sepBits & ((1u << at) - 1), p);
        p += at;
        stopped = true;
    }
#endif
    // Takes the bytes too few for a step of 16, or the whole line where SSE2 is not available. A
    // separator goes to take as a mask of one bit at p.
    for (; !stopped && p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(sep))
            take(1u, p);
        else if (c <= 32 || c == '"')
            break;
    }
    // p stands where the scan stopped: a line end or the end of rest completes the line, and
    // anything else is a character that a plain line cannot hold.
    if (p != end && *p != '\r' && *p != '\n')
        return false;
    line.text = std::string_view(begin, static_cast<size_t>(p - begin));
    line.cells = line.text.empty() ? 0 : seps + 1;
    for (size_t k = 0; k < count; ++k) {
        cells[k] = {};
        // This also catches SIZE_MAX. Past this test the line has the field, so the separator
        // before it was found.
        if (fields[k] >= line.cells)
            continue;
        const char *from = fields[k] == 0 ? begin : found[2 * k] + 1;
        // No separator after the field means that it is the last cell, which runs to the line's
        // end.
        const char *to = found[2 * k + 1] ? found[2 * k + 1] : p;
        cells[k] = std::string_view(from, static_cast<size_t>(to - from));
    }
    return true;
}

bool ReadPlainLine(std::string_view rest, char sep, size_t field, PlainLine &line)
{
    const size_t fields[1] = {field};
    std::string_view cells[1];
    if (!ReadPlainLine(rest, sep, fields, cells, line))
        return false;
    line.field = cells[0];
    return true;
}

void RowStore::Reset(LineList::Text text, SplitRule rule)
{
    // The old references mean nothing against a new text, so rows, added texts, owned cells and
    // cache all go with it.
    text_ = std::move(text);
    rule_ = rule;
    texts_.clear();
    refs_.clear();
    own_.Clear();
    cachedRow_ = SIZE_MAX;
}

size_t RowStore::AddText(LineList::Text text)
{
    // Number 0 stands for the store's own text, so it can double as the refusal. Offsets have 48
    // bits, and the 15 bits between them and OwnBit allow 32767 added texts.
    if (texts_.size() >= MostTexts || !text || text->size() > OffsetMask)
        return 0;
    texts_.push_back(std::move(text));
    return texts_.size();
}

void RowStore::SetRowLine(size_t row, size_t text, size_t offset)
{
    if (row >= refs_.size())
        return;
    // The reference holds the row's slot number, so the slot is freed before the reference is
    // overwritten.
    if (refs_[row] & OwnBit)
        own_.Free(refs_[row] & ~OwnBit);
    // Ref checks neither part: text must be 0 or a number from AddText, and offset must lie within
    // that text.
    refs_.set(row, Ref(text, offset));
    if (cachedRow_ == row)
        cachedRow_ = SIZE_MAX;
}

uint64_t RowStore::Own(std::vector<std::string> cells)
{
    return own_.Put(std::move(cells)) | OwnBit;
}

void RowStore::Fill(size_t row) const
{
    if (cachedRow_ == row)
        return;
    // The cells are laid end to end with a note of where each ends: ab, an empty cell and c give
    // abc with ends 2, 2 and 3, so cell 1 starts at 2 with length 0.
    cachedText_.clear();
    cachedEnds_.clear();
    ForEach(row, [this](size_t, std::string_view cell) {
        cachedText_ += cell;
        cachedEnds_.push_back(cachedText_.size());
    });
    cachedRow_ = row;
}

size_t RowStore::CellCount(size_t row) const
{
    if (row >= refs_.size())
        return 0;
    if (refs_[row] & OwnBit)
        return own_[refs_[row] & ~OwnBit].size();
    Fill(row);
    return cachedEnds_.size();
}

std::string_view RowStore::CellView(size_t col, size_t row) const
{
    if (row >= refs_.size())
        return {};
    if (refs_[row] & OwnBit) {
        const auto &cells = own_[refs_[row] & ~OwnBit];
        return col < cells.size() ? std::string_view(cells[col]) : std::string_view();
    }
    // The view returned below points into the cache, so it lasts only until another row is filled.
    Fill(row);
    if (col >= cachedEnds_.size())
        return {};
    const size_t start = col ? cachedEnds_[col - 1] : 0;
    return std::string_view(cachedText_).substr(start, cachedEnds_[col] - start);
}

std::string RowStore::Cell(size_t col, size_t row) const
{
    return std::string(CellView(col, row));
}

std::vector<std::string> RowStore::Cells(size_t row) const
{
    std::vector<std::string> cells;
    // ForEach goes around the cache, which lets OwnRows call this from several threads.
    ForEach(row, [&cells](size_t, std::string_view cell) { cells.emplace_back(cell); });
    return cells;
}

void RowStore::OwnRows(const std::vector<size_t> &rows)
{
    std::vector<std::vector<std::string>> cells(rows.size());
    // One thread for each 4096 rows begun, up to the worker count: 10000 rows use at most 3.
    const size_t threads = std::min<size_t>(WorkerThreads(), rows.size() / 4096 + 1);
    RunOnThreads(threads, [&](size_t t) {
        const size_t begin = rows.size() * t / threads, end = rows.size() * (t + 1) / threads;
        // The threads only read the store, and each writes just the entries of its own share.
        for (size_t i = begin; i < end; ++i)
            if (rows[i] < refs_.size() && !(refs_[rows[i]] & OwnBit))
                cells[i] = Cells(rows[i]);
    });
    // Slots and references are shared, so one thread changes them. A row listed twice has its
    // OwnBit set the first time and is skipped the second.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < refs_.size() && !(refs_[rows[i]] & OwnBit))
            refs_.set(rows[i], Own(std::move(cells[i])));
    cachedRow_ = SIZE_MAX;
}

void RowStore::SetColumnPadded(size_t col, const std::vector<std::pair<size_t, std::string_view>> &cells)
{
    const char sep = rule_.separator;
    // A text with a blank, quote or separator in it cannot stand bare between separators, so its
    // row gets cells of its own.
    const auto plain = [sep](std::string_view text) {
        return std::none_of(text.begin(), text.end(), [sep](char c) {
            return static_cast<unsigned char>(c) <= 32 || c == '"' || c == sep;
        });
    };
    // A row named twice takes its texts in order, as cells of its own.
    std::vector<uint8_t> seen(refs_.size(), 0);
    // ReadPlainLine needs a separator above the blank that is no quote. Without one, or with a row
    // named twice, threads is 0 and every pair takes the path of owned cells.
    bool once = static_cast<unsigned char>(sep) > 32 && sep != '"';
    for (size_t i = 0; once && i < cells.size(); ++i)
        if (cells[i].first < refs_.size())
            once = seen[cells[i].first]++ == 0;
    // Each share of the rows writes its new lines into a text of its own.
    const size_t threads = once ? std::min<size_t>(WorkerThreads(), cells.size() / 4096 + 1) : 0;
    std::vector<std::string> pieces(threads);
    // SIZE_MAX marks a pair that got no new line.
    std::vector<size_t> starts(cells.size(), SIZE_MAX);
    if (threads > 0)
        RunOnThreads(threads, [&](size_t t) {
            const size_t begin = cells.size() * t / threads, end = cells.size() * (t + 1) / threads;
            // The share's own text until it ends: the shares' entries of the list lie side by side,
            // and growing them in place would make the cores fight over their cache lines.
            std::string piece;
            PlainLine line;
            for (size_t i = begin; i < end; ++i) {
                const auto &[row, text] = cells[i];
                if (row >= refs_.size() || (refs_[row] & OwnBit) || !plain(text) ||
                    !ReadPlainLine(TextFrom(refs_[row]), sep, col, line))
                    continue;
                // Room for the share's lines at once, judged by its first: regrowing copies them.
                if (piece.empty())
                    piece.reserve((end - i) * (line.text.size() + text.size() + 2));
                const size_t start = piece.size();
                // With X for column 1, a,b,c becomes a,X,c. An empty cell works too, since its
                // view still points to its place in the line.
                if (col < line.cells) {
                    piece.append(line.text.data(), static_cast<size_t>(line.field.data() - line.text.data()));
                    piece += text;
                    piece.append(line.field.data() + line.field.size(), line.text.data() + line.text.size());
                } else {
                    // With X for column 4, a,b has 2 cells and gets 4 - 2 + 1 = 3 separators,
                    // giving a,b,,,X. An empty line has no cell to close, so it gets col
                    // separators.
                    piece += line.text;
                    piece.append(col - line.cells + (line.cells > 0 ? 1 : 0), sep);
                    piece += text;
                }
                // An empty line holds no cell at all: that row keeps cells of its own.
                if (piece.size() == start)
                    continue;
                // A row's text is handed out up to the end of the whole text, so this line end is
                // what stops the row.
                piece += '\n';
                starts[i] = start;
            }
            pieces[t] = std::move(piece);
        });
    // Each piece becomes a text of the store as it stands.
    std::vector<size_t> textOf(cells.size(), 0);
    for (size_t t = 0; t < threads; ++t) {
        if (pieces[t].empty())
            continue;
        // If AddText refuses with 0, the share's pairs count as not relined and get owned cells.
        // The bounds below must match those the thread used, or rows would point into another
        // share's text.
        const size_t number = AddText(std::make_shared<const TextBlock>(std::move(pieces[t])));
        for (size_t i = cells.size() * t / threads; i < cells.size() * (t + 1) / threads; ++i)
            textOf[i] = number;
    }
    const auto relined = [&](size_t i) { return textOf[i] > 0 && starts[i] != SIZE_MAX; };
    std::vector<size_t> own;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!relined(i))
            own.push_back(cells[i].first);
    // Splits the remaining rows together, so that SetCellPadded below finds them owned already.
    OwnRows(own);
    for (size_t i = 0; i < cells.size(); ++i)
        if (relined(i))
            SetRowLine(cells[i].first, textOf[i], starts[i]);
        else
            SetCellPadded(col, cells[i].first, std::string(cells[i].second));
}

std::vector<std::string> &RowStore::OwnCells(size_t row)
{
    // The row must exist; the callers check that first.
    if (!(refs_[row] & OwnBit)) {
        refs_.set(row, Own(Cells(row)));
        if (cachedRow_ == row)
            cachedRow_ = SIZE_MAX;
    }
    return own_[refs_[row] & ~OwnBit];
}

bool RowStore::SetCell(size_t col, size_t row, std::string text)
{
    // Tested before OwnCells, so a refused edit leaves a line row as a line.
    if (row >= refs_.size() || col >= CellCount(row))
        return false;
    OwnCells(row)[col] = std::move(text);
    return true;
}

bool RowStore::AppendCell(size_t row, std::string text)
{
    if (row >= refs_.size())
        return false;
    OwnCells(row).push_back(std::move(text));
    return true;
}

bool RowStore::SetCellPadded(size_t col, size_t row, std::string text)
{
    if (row >= refs_.size())
        return false;
    auto &cells = OwnCells(row);
    if (cells.size() <= col)
        cells.resize(col + 1);
    cells[col] = std::move(text);
    return true;
}

void RowStore::Delete(size_t row)
{
    Delete(row, 1);
}

void RowStore::Delete(size_t first, size_t count)
{
    if (first >= refs_.size())
        return;
    // With the count cut to the rows left, first + count can neither pass the end nor wrap.
    count = std::min(count, refs_.size() - first);
    // Slots are freed while their numbers can still be read from the references.
    refs_.for_range(first, count, [this](uint64_t ref) {
        if (ref & OwnBit)
            own_.Free(ref & ~OwnBit);
    });
    refs_.erase(first, count);
    // Later rows move down, so the cached index may now name another row.
    cachedRow_ = SIZE_MAX;
}
