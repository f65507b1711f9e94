/*
 * Keeps a table's lines as 64-bit references in refs_: with the top bit (OwnBit) set, the rest is
 * a slot in own_ that holds an edited or added line; otherwise the number is the line's byte
 * offset in the shared text_. Readers and edits call Settle first, so a maker left by MakeLater
 * fills the list before it is used. The AssignText overloads end in one that clears the list and
 * takes the line starts found by a LineScan. Edits drop the widest-line count instead of updating
 * it.
 */
#include "tables/linelist.h"

#include <algorithm>
#include <cstring>

#include "core/bytescan.h"
#include "tables/linescan.h"

LineList::LineList(const LineList &other)
{
    *this = other;
}

LineList::LineList(LineList &&other)
{
    *this = std::move(other);
}

LineList &LineList::operator=(const LineList &other)
{
    if (this == &other)
        return *this;
    other.Settle();
    make_ = nullptr;
    text_ = other.text_;
    refs_ = other.refs_;
    own_ = other.own_;
    widestKnown_ = other.widestKnown_;
    widestRule_ = other.widestRule_;
    widest_ = other.widest_;
    return *this;
}

LineList &LineList::operator=(LineList &&other)
{
    if (this == &other)
        return *this;
    other.Settle();
    make_ = nullptr;
    text_ = std::move(other.text_);
    refs_ = std::move(other.refs_);
    own_ = std::move(other.own_);
    widestKnown_ = other.widestKnown_;
    widestRule_ = other.widestRule_;
    widest_ = other.widest_;
    other.Clear();
    return *this;
}

void LineList::MakeLater(std::function<void()> make)
{
    // Clear comes first because it drops make_, which would include the new maker.
    Clear();
    make_ = std::move(make);
}

void LineList::MakeNow() const
{
    // The maker fills this list through its owner; it runs once, so that it finds the list ready.
    const std::function<void()> make = std::move(make_);
    // Emptied before the call, since a moved-from std::function may still test true and Settle
    // would then start the maker again from within itself. The local copy keeps the maker alive
    // while AssignText calls Clear.
    make_ = nullptr;
    make();
}

std::string_view LineList::View(size_t i) const
{
    Settle();
    if (i >= refs_.size())
        return {};
    const uint64_t ref = refs_[i];
    if (ref & OwnBit)
        return own_[ref & ~OwnBit];
    const char *begin = text_->data();
    const char *p = begin + ref;
    return std::string_view(p, static_cast<size_t>(LineEnd(p, begin + text_->size()) - p));
}

bool LineList::InText(size_t i, size_t &offset) const
{
    Settle();
    if (i >= refs_.size() || (refs_[i] & OwnBit))
        return false;
    offset = refs_[i];
    return true;
}

uint64_t LineList::Own(std::string line)
{
    return own_.Put(std::move(line)) | OwnBit;
}

void LineList::Release(uint64_t ref)
{
    if (ref & OwnBit)
        own_.Free(ref & ~OwnBit);
}

void LineList::Add(std::string line)
{
    Settle();
    widestKnown_ = false;
    refs_.push_back(Own(std::move(line)));
}

void LineList::Insert(size_t i, std::string line)
{
    Settle();
    widestKnown_ = false;
    i = std::min(i, refs_.size());
    refs_.insert(i, Own(std::move(line)));
}

void LineList::Set(size_t i, std::string line)
{
    Settle();
    widestKnown_ = false;
    if (i >= refs_.size())
        return;
    Release(refs_[i]);
    refs_.set(i, Own(std::move(line)));
}

void LineList::Delete(size_t i)
{
    Delete(i, 1);
}

void LineList::Delete(size_t first, size_t count)
{
    Settle();
    if (first >= refs_.size())
        return;
    // first is below the size here, so the subtraction cannot wrap: first 8 and count 5 of 10
    // lines gives 2.
    count = std::min(count, refs_.size() - first);
    widestKnown_ = false;
    // The slots are released while the references still exist, as they are the record of which
    // slots these lines own.
    refs_.for_range(first, count, [this](uint64_t ref) { Release(ref); });
    refs_.erase(first, count);
}

void LineList::Clear()
{
    make_ = nullptr;
    refs_.clear();
    own_.Clear();
    text_.reset();
    widestKnown_ = false;
}

void LineList::AssignText(std::string text)
{
    AssignText(std::make_shared<const TextBlock>(std::move(text)));
}

void LineList::AssignText(Text shared)
{
    LineScan scan;
    AssignScanned(std::move(shared), scan);
}

void LineList::AssignText(Text shared, SplitRule countBy)
{
    LineScan scan(countBy);
    AssignScanned(std::move(shared), scan);
}

void LineList::AssignScanned(Text shared, LineScan &scan)
{
    scan.Start(0, shared->size());
    scan.Finish(shared->data(), shared->size());
    AssignText(std::move(shared), scan);
}

void LineList::AssignText(Text shared, LineScan &scan)
{
    // shared is held by value, so the text survives this even when it is the list's own; the count
    // is set afterwards because Clear marks it unknown.
    Clear();
    refs_.adopt(scan.TakeStarts());
    text_ = std::move(shared);
    widestKnown_ = scan.Counting();
    widestRule_ = scan.Rule();
    widest_ = scan.Widest();
}

void LineList::AssignLines(Text shared, SharedRefs::Refs starts)
{
    Clear();
    refs_.adopt(std::move(starts));
    text_ = std::move(shared);
}

bool LineList::WidestLine(SplitRule rule, size_t &cells) const
{
    Settle();
    if (!widestKnown_ || rule != widestRule_)
        return false;
    cells = widest_;
    return true;
}

std::string LineList::JoinedText() const
{
    Settle();
    std::string out;
    for (size_t i = 0; i < refs_.size(); ++i) {
        out += View(i);
        out += "\r\n";
    }
    return out;
}

void LineList::MoveFrontTo(size_t count, LineList &other)
{
    Settle();
    other.Settle();
    count = std::min(count, refs_.size());
    other.widestKnown_ = false;
    if (!other.text_)
        other.text_ = text_;
    for (size_t i = 0; i < count; ++i) {
        size_t offset = 0;
        // An offset means something only in the block it came from, so lines move as offsets when
        // both lists share it and are copied otherwise.
        if (InText(i, offset) && other.text_ == text_)
            other.refs_.push_back(offset);
        else
            other.Add(Get(i));
    }
    Delete(0, count);
}
