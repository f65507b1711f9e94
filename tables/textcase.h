#pragma once
// Letter case for the program's 8-bit texts: ASCII letters fold, other bytes compare as they are, so
// texts in any code page behave the same on every machine.

#include <string>
#include <string_view>

inline char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = FoldCase(c);
    return out;
}

inline std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

// Whether lowered (already in lower case) occurs in text, case ignored.
inline bool ContainsLowered(std::string_view text, std::string_view lowered)
{
    if (lowered.empty())
        return true;
    if (text.size() < lowered.size())
        return false;
    const char first = lowered[0];
    for (size_t i = 0; i + lowered.size() <= text.size(); ++i) {
        if (FoldCase(text[i]) != first)
            continue;
        size_t k = 1;
        while (k < lowered.size() && FoldCase(text[i + k]) == lowered[k])
            ++k;
        if (k == lowered.size())
            return true;
    }
    return false;
}
