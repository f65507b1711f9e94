/*
 * Keeps a text file of name=value lines in memory as a plain list of lines, so blank lines and
 * lines that are no pairs survive a load and save in their places. Loading notes the encoding from
 * the byte order mark, and saving writes the same encoding back. Both go through a
 * SettingsWriteBatch when one holds the path, otherwise to the disk. Lookups scan the lines in
 * order and ignore ASCII letter case.
 */
#include "core/namevaluelist.h"

#include "core/replacingfiledevice.h"
#include "platform/settingsbatch.h"
#include "platform/uitext.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

unsigned char Folded(char c)
{
    // Unsigned, so that bytes from 128 up sort after ASCII instead of comparing as negative
    // numbers. They are not folded, so accented letters keep their case.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

bool SameText(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Folded(x) == Folded(y); });
}

bool LessText(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Folded(x) < Folded(y); });
}

// A line break inside a name or value would split the entry in two at the next load. "\r\n"
// becomes two spaces.
std::string OneLine(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

std::string FromUtf16(const QByteArray &data, QStringConverter::Encoding encoding)
{
    QStringDecoder decode(encoding);
    return FromUi(decode(data));
}

QByteArray ToUtf16(const std::string &text, QStringConverter::Encoding encoding)
{
    // The mark is written because LoadFromFile recognises UTF-16 by it alone.
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(ToUi(text));
}

} // namespace

void NameValueList::SetText(std::string_view text)
{
    lines_.clear();
    size_t start = 0;
    // "a=1\r\n\r\nb=2" gives "a=1", "" and "b=2": the first end is at 3, the '\n' at 4 is skipped
    // and the next line starts at 5. A lone '\r' or '\n' also ends a line, and a break at the very
    // end adds no empty line.
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, end - start));
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::string NameValueList::Text() const
{
    std::string out;
    for (const auto &line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool NameValueList::LoadFromFile(const std::string &path, std::string *error)
{
    // Cleared before anything can fail, so a failed load leaves an empty list and not the earlier
    // contents.
    lines_.clear();
    encoding_ = Encoding::Bytes;
    QByteArray data;
    // Text saved during a batch may not be on the disk yet, so the held bytes are read in place of
    // the file.
    if (const SettingsWriteBatch *batch = SettingsWriteBatch::Holding(path); batch && batch->Held(path)) {
        data = *batch->Held(path);
    } else {
        QFile file(ToUi(path));
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = "Can't read \"" + path + "\": " + FromUi(file.errorString());
            return false;
        }
        data = file.readAll();
        // readAll returns what it got even after an error, so only error() tells a partial read
        // from a whole one.
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = "Can't read \"" + path + "\": " + FromUi(file.errorString());
            return false;
        }
    }
    std::string text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8Bom;
        text.assign(data.constData() + 3, static_cast<size_t>(data.size() - 3));
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        const bool little = data.startsWith("\xFF\xFE");
        encoding_ = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        text = FromUtf16(data.mid(2), little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    } else {
        text.assign(data.constData(), static_cast<size_t>(data.size()));
    }
    // Tested after decoding, since plain letters in UTF-16 contain zero bytes. UTF-16 text without
    // a mark is normally refused here.
    if (text.find('\0') != std::string::npos) {
        encoding_ = Encoding::Bytes;
        if (error)
            *error = "\"" + path + "\" is not a text file";
        return false;
    }
    SetText(text);
    return true;
}

bool NameValueList::SaveToFile(const std::string &path, std::string *error) const
{
    QByteArray data;
    const std::string text = Text();
    switch (encoding_) {
    case Encoding::Bytes: data = QByteArray(text.data(), static_cast<qsizetype>(text.size())); break;
    case Encoding::Utf8Bom:
        data = QByteArray("\xEF\xBB\xBF") + QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        break;
    case Encoding::Utf16LE: data = ToUtf16(text, QStringConverter::Utf16LE); break;
    case Encoding::Utf16BE: data = ToUtf16(text, QStringConverter::Utf16BE); break;
    }
    if (SettingsWriteBatch *batch = SettingsWriteBatch::Holding(path)) {
        // True means only that the batch took the bytes; nothing has been written at this point.
        batch->Hold(path, std::move(data));
        return true;
    }
    ReplacingFileDevice file(path);
    // The commit is reached only when the open succeeded and every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = "Can't write \"" + path + "\": " + FromUi(file.errorString());
        return false;
    }
    return true;
}

std::string_view NameValueList::NameOf(std::string_view line)
{
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::vector<std::string> NameValueList::LinesNotPairs() const
{
    std::vector<std::string> lines;
    // A line such as "=x" has an empty name and is listed too; lines of only spaces and tabs are
    // not.
    for (const std::string &line : lines_)
        if (NameOf(line).empty() && line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The first match wins, so a later line with the same name stays hidden from Value and untouched
// by SetValue.
int NameValueList::IndexOfName(std::string_view name) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameText(line.substr(0, eq), name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string NameValueList::Value(std::string_view name) const
{
    const int i = IndexOfName(name);
    if (i < 0)
        return {};
    const std::string &line = lines_[static_cast<size_t>(i)];
    // Split at the first '=', so "a=b=c" gives "b=c". IndexOfName has made sure there is one.
    return line.substr(line.find('=') + 1);
}

void NameValueList::SetValue(std::string_view name, std::string_view value)
{
    const std::string cleanName = OneLine(name);
    const int i = IndexOfName(cleanName);
    // An empty value removes the line, as Value returns the empty text for a missing name anyway.
    if (value.empty()) {
        if (i >= 0)
            lines_.erase(lines_.begin() + i);
        return;
    }
    std::string line = cleanName + "=" + OneLine(value);
    if (i >= 0)
        lines_[static_cast<size_t>(i)] = std::move(line);
    else
        lines_.push_back(std::move(line));
}

void NameValueList::Sort()
{
    // Whole lines are compared, '=' and value included: "a1=x" comes before "a=x" because '1' is
    // 49 and '=' is 61.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string &a, const std::string &b) { return LessText(a, b); });
}
