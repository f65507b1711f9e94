#include "tables/linelist.h"

#include <algorithm>
#include <cstring>

#include "core/bytescan.h"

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
    other.Clear();
    return *this;
}

void LineList::MakeLater(std::function<void()> make)
{
    Clear();
    make_ = std::move(make);
}

void LineList::MakeNow() const
{
    // The maker fills this list through its owner; it runs once, so that it finds the list ready.
    const std::function<void()> make = std::move(make_);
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
    refs_.push_back(Own(std::move(line)));
}

void LineList::Insert(size_t i, std::string line)
{
    Settle();
    i = std::min(i, refs_.size());
    refs_.insert(i, Own(std::move(line)));
}

void LineList::Set(size_t i, std::string line)
{
    Settle();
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
    count = std::min(count, refs_.size() - first);
    refs_.for_range(first, count, [this](uint64_t ref) { Release(ref); });
    refs_.erase(first, count);
}

void LineList::Clear()
{
    make_ = nullptr;
    refs_.clear();
    own_.Clear();
    text_.reset();
}

void LineList::AssignText(std::string text)
{
    AssignText(std::make_shared<const TextBlock>(std::move(text)));
}

namespace {

// The LF bytes of the text, counted 16 at a time.
size_t CountLineFeeds(const char *p, const char *end)
{
    size_t count = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        // Up to 255 blocks are tallied in bytes before the tallies are summed.
        __m128i tally = zero;
        for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16)
            tally = _mm_sub_epi8(tally, _mm_cmpeq_epi8(bytescan::Load16(p), _mm_set1_epi8('\n')));
        const __m128i sums = _mm_sad_epu8(tally, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; p != end; ++p)
        count += *p == '\n';
    return count;
}

// Calls fn(const char *) at every CR and LF of the text, in order.
template <class Fn> void ForEachLineBreak(const char *p, const char *end, Fn &&fn)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = bytescan::Load16(p);
        for (unsigned breaks = bytescan::ByteBits(bytes, '\n') | bytescan::ByteBits(bytes, '\r'); breaks != 0;
             breaks &= breaks - 1)
            fn(p + __builtin_ctz(breaks));
    }
#endif
    for (; p != end; ++p)
        if (*p == '\n' || *p == '\r')
            fn(p);
}

} // namespace

void LineList::AssignText(Text shared)
{
    Clear();
    const char *begin = shared->data();
    const char *end = begin + shared->size();
    refs_.reserve(CountLineFeeds(begin, end) + 1);
    // A line ends at its first CR or LF; the LF of a CR LF pair ends nothing more.
    if (begin != end)
        refs_.push_back(0);
    const char *next = begin; // where the line after the last break starts
    ForEachLineBreak(begin, end, [&](const char *at) {
        if (at < next)
            return;
        next = at + 1;
        if (*at == '\r' && next != end && *next == '\n')
            ++next;
        if (next != end)
            refs_.push_back(static_cast<uint64_t>(next - begin));
    });
    text_ = std::move(shared);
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
    if (!other.text_)
        other.text_ = text_;
    for (size_t i = 0; i < count; ++i) {
        size_t offset = 0;
        if (InText(i, offset) && other.text_ == text_)
            other.refs_.push_back(offset);
        else
            other.Add(Get(i));
    }
    Delete(0, count);
}
