/*
 * Converts colour numbers with red in the lowest byte, 0x0000FF being red, to QColor and back; top
 * byte and alpha are dropped.
 */
#pragma once
// Colour numbers (0x00BBGGRR) to Qt colours and back.

#include <QColor>

#include <cstdint>

inline QColor FromTColor(uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline uint32_t ToTColor(const QColor &c)
{
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}
