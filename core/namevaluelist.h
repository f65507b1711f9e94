#pragma once
// A list of text lines read as name=value pairs, with the rules of the string lists that the
// project's settings files ("Korvel.ini"), print configurations and option pages were written with:
// a name ends at the first '=', names compare ignoring letter case, setting the empty value removes
// the pair, lines that are not pairs are kept as they are. Files are read with CR LF, LF or CR line
// ends and written with CR LF, through a temporary file renamed over the old one.

#include <string>
#include <string_view>
#include <vector>

class NameValueList {
public:
    // The text form a file was read in; a list keeps it when it is saved again.
    enum class Encoding { Bytes, Utf8Bom, Utf16LE, Utf16BE };

    void SetText(std::string_view text);
    // Every line followed by CR LF.
    std::string Text() const;

    // On failure the list is empty and error says why ("Can't read ...", "... is not a text file").
    bool LoadFromFile(const std::string &path, std::string *error = nullptr);
    // On failure an existing file is left as it was and error says why. A SettingsWriteBatch holding
    // the file keeps the text until it ends, and loading the file meanwhile reads that text.
    bool SaveToFile(const std::string &path, std::string *error = nullptr) const;

    const std::vector<std::string> &Lines() const { return lines_; }
    size_t Count() const { return lines_.size(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }

    // The first line whose name matches, or -1.
    int IndexOfName(std::string_view name) const;
    // The empty text when the name is absent.
    std::string Value(std::string_view name) const;
    // Replaces the first pair of that name (taking this spelling of the name) or appends one; the empty
    // value removes the pair. Line breaks inside the text become blanks, so one pair stays one line.
    void SetValue(std::string_view name, std::string_view value);
    // By the whole line, ignoring letter case; lines that compare equal keep their order.
    void Sort();

    // The part of a line before its first '='; the empty text for a line without one.
    static std::string_view NameOf(std::string_view line);
    // The lines that are no name=value pair (no '=', or nothing before it), blank lines aside.
    std::vector<std::string> LinesNotPairs() const;

private:
    std::vector<std::string> lines_;
    Encoding encoding_ = Encoding::Bytes;
};
