#include "model/sectionpicture.h"

#include "core/largepages.h"

#include <QImage>

#include <cstring>
#include <utility>

namespace {

bool SamePixelsOf(const QImage &a, const QImage &b)
{
    return !a.isNull() && a.constBits() == b.constBits();
}

// Pictures whose pixels are all there is to them (no colour table, no texts): what the section
// draws into.
bool PlainPicture(const QImage &image)
{
    return !image.isNull() && image.colorCount() == 0 && image.textKeys().isEmpty();
}

// Whether to holds its pixels alone and can take from's as they are, row for row.
bool PictureFits(const QImage &to, const QImage &from)
{
    return PlainPicture(to) && PlainPicture(from) && to.isDetached() && !SamePixelsOf(to, from) &&
           to.size() == from.size() && to.format() == from.format() &&
           to.bytesPerLine() == from.bytesPerLine();
}

// What QImage's own copy keeps of a plain picture besides the pixels.
void TakeSettingsOf(const QImage &from, QImage &to)
{
    to.setDotsPerMeterX(from.dotsPerMeterX());
    to.setDotsPerMeterY(from.dotsPerMeterY());
    to.setDevicePixelRatio(from.devicePixelRatio());
    to.setOffset(from.offset());
}

void CopyPicture(const QImage &from, QImage &to)
{
    std::memcpy(to.bits(), from.constBits(), static_cast<size_t>(from.sizeInBytes()));
    TakeSettingsOf(from, to);
}

} // namespace

QImage ReadyForDrawing(QImage &image, QImage &second)
{
    QImage spare;
    if (!SamePixelsOf(second, image) && second.isDetached())
        spare = std::move(second);
    second = QImage();
    if (!PlainPicture(image) || image.isDetached())
        return spare;
    // Shared with the window that shows it: drawing would copy every pixel before painting over it.
    QImage own = PictureFits(spare, image)                ? std::exchange(spare, QImage())
                 : image.format() == QImage::Format_RGB32 ? LargePagePicture(image.size())
                                                          : QImage(image.size(), image.format());
    if (own.isNull())
        return spare; // no memory for a second picture: drawing copies it, as before
    TakeSettingsOf(image, own);
    image = std::move(own);
    return spare;
}

void KeepCleanCopy(const QImage &image, QImage &second, QImage &spare)
{
    if (PictureFits(spare, image)) {
        CopyPicture(image, spare);
        second = std::move(spare);
    } else {
        second = image;
    }
    spare = QImage();
}

void RestoreCleanCopy(QImage &image, const QImage &second)
{
    if (PictureFits(image, second))
        CopyPicture(second, image);
    else
        image = second;
}
