#include "core/myutils_colour.h"

#include "core/replacingfiledevice.h"
#include "platform/uitext.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DefaultTextHeight = 11;
// The longest face name a font description holds.
constexpr size_t MaxFaceLength = 31;

QString FaceName(const AnsiString &face)
{
    return ToUi(std::string_view(face).substr(0, MaxFaceLength));
}

} // namespace

void DrawFontText(const AnsiString &text, int x, int y, int angle, QPainter *canvas, int size, bool bold,
                  const AnsiString &face, bool transparent)
{
    if (!canvas)
        return;
    if (transparent)
        canvas->setBackgroundMode(Qt::TransparentMode);
    QFont font(FaceName(face));
    font.setPixelSize(size == -1 || size == 0 ? DefaultTextHeight : std::abs(size));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    canvas->save();
    canvas->setFont(font);
    canvas->translate(x, y);
    // Angles count counter-clockwise on screen; Qt turns clockwise.
    canvas->rotate(-angle);
    // (x, y) is the top-left of the text, Qt draws from the baseline.
    canvas->drawText(0, QFontMetrics(font).ascent(), ToUi(text));
    canvas->restore();
}

int DrawAlignedText(QPainter *canvas, const AnsiString &text, int x, int y, bool bold, int size, int align,
                    const AnsiString &face)
{
    if (!canvas)
        return 0;
    QFont font(FaceName(face));
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold);
    canvas->setFont(font);
    const QFontMetrics metrics = canvas->fontMetrics();
    const int step = metrics.horizontalAdvance(QStringLiteral(".")) + metrics.height();
    if (!text.empty()) {
        const QString uiText = ToUi(text);
        const int width = metrics.horizontalAdvance(uiText);
        if (align == 1)
            x -= width / 2;
        else if (align == 2)
            x -= width;
        canvas->drawText(x, y + metrics.ascent(), uiText);
    }
    return step;
}

bool SaveImageFile(const QImage &image, const AnsiString &fileName, const char *format, int quality,
                   std::string &reason)
{
    if (image.isNull() || fileName.empty()) {
        reason = image.isNull() ? "there is no picture to write" : "no file name was given";
        return false;
    }
    ReplacingFileDevice file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = FromUi(file.errorString());
        return false;
    }
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        // The file's own failure (a full disk) is the reason; else the picture's format refused it.
        reason = FromUi(file.flush() ? writer.errorString() : file.errorString());
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    reason = FromUi(file.errorString());
    return false;
}

namespace {

// The reason wanted by a caller that may not want it.
bool SavedImage(const QImage &image, const AnsiString &fileName, const char *format, int quality,
                std::string *reason)
{
    std::string why;
    const bool saved = SaveImageFile(image, fileName, format, quality, why);
    if (!saved && reason)
        *reason = why;
    return saved;
}

} // namespace

bool SaveImageAsJPEG(const QImage &image, const AnsiString &fileName, int quality, std::string *reason)
{
    return SavedImage(image, fileName, "JPEG", std::clamp(quality, 1, 100), reason);
}

bool SaveBitmapAsCompressedJPEG(const QImage &bitmap, const AnsiString &fileName, int quality,
                                std::string *reason)
{
    // Qt's JPEG writer always compresses; there is no separate step.
    return SaveImageAsJPEG(bitmap, fileName, quality, reason);
}

bool SaveBitmapAsPNG(const QImage &bitmap, const AnsiString &fileName, int level, std::string *reason)
{
    // Qt takes a quality 0-100 for PNG and turns it into zlib level (100 - quality) * 9 / 91; this is
    // the quality that gives the level back.
    const int zlibLevel = std::clamp(level, 0, 9);
    const int quality = 100 - (91 * zlibLevel + 8) / 9;
    return SavedImage(bitmap, fileName, "PNG", quality, reason);
}

QColor ToQColor(TColor colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::vector<QColor> ToQColors(const std::vector<TColor> &palette)
{
    std::vector<QColor> colours;
    colours.reserve(palette.size());
    for (TColor c : palette)
        colours.push_back(ToQColor(c));
    return colours;
}

TColor FromQColor(const QColor &colour)
{
    return static_cast<TColor>(colour.red()) | (static_cast<TColor>(colour.green()) << 8) |
           (static_cast<TColor>(colour.blue()) << 16);
}
