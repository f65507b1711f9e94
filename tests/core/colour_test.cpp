/*
 * Checks colour conversion on a 0-240 hue, luminance and saturation scale, text drawn through a
 * QPainter, and images saved to disk. Colours are TColor values with red in the low byte, so
 * 0x0000FF is red and 0xFF0000 is blue. The text tests draw on a white image and then inspect its
 * pixels, using limits where the shape of the glyphs could shift the result by a little. The image
 * tests write into a temporary folder and look at the files through a decoder or as raw bytes. No
 * test depends on what another one left behind.
 */
#include "core/myutils_colour.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The members stand as hue, saturation, luminance, while HLSToRGB takes hue, luminance,
// saturation. Both of the last two run from 0 to 240, so a swap compiles and shows up only as a
// wrong colour.
struct Hls {
    int hue, saturation, luminance;
    bool operator==(const Hls &) const = default;
};

Hls ToHls(TColor colour)
{
    // No expected value is -1, so an output that RGBToHLS failed to write would show up as a
    // mismatch.
    Hls hls{-1, -1, -1};
    RGBToHLS(colour, &hls.hue, &hls.saturation, &hls.luminance);
    return hls;
}

// Index 0 is red, 1 green and 2 blue: for 0xFF8000, index 1 shifts by 8 bits and gives 0x80.
int Channel(TColor colour, int index)
{
    return static_cast<int>((colour >> (8 * index)) & 0xFF);
}

// The smallest box around every pixel that differs from the background.
struct InkBox {
    // The start values are inverted, so the first ink pixel replaces all four through min and max.
    // Without ink, right stays at -1, which is what Empty tests; Width and Height mean nothing
    // until Empty has been ruled out.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    // Both edges belong to the box, hence the + 1: ink in column 7 alone has left and right at 7
    // and a width of 1.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The comparison is exact, so the pale fringe of an antialiased glyph counts as ink too. The
// background must be the very value the image was filled with.
InkBox FindInk(const QImage &image, QRgb background = qRgb(255, 255, 255))
{
    InkBox box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A new QImage has undefined pixels; without the fill, FindInk would take leftover memory for ink.
QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(ColourScale, HueSaturationLuminanceOfColours)
{
    struct Case {
        TColor colour;
        Hls expected;
    } cases[] = {
        {0xFFFFFF, {160, 0, 240}}, // white
        {0x000000, {160, 0, 0}},   // black
        {0x808080, {160, 0, 120}}, // a grey has hue 160
        {0x0000FF, {0, 240, 120}}, // red
        {0x00FF00, {80, 240, 120}},  {0xFF0000, {160, 240, 120}}, {0x00FFFF, {40, 240, 120}}, // yellow
        {0xFF00FF, {200, 240, 120}},                                                          // fuchsia
        {0x008080, {40, 240, 60}},                                                            // olive
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToHls(c.colour), c.expected) << std::hex << c.colour;
    EXPECT_EQ(ToHls(0xFF808080), ToHls(0x808080)); // the high byte is no colour
    // Null outputs are skipped rather than written through.
    RGBToHLS(0x123456, nullptr, nullptr, nullptr);
}

TEST(ColourScale, ColoursOfHueLuminanceSaturation)
{
    // Luminance 120 is the middle of the scale, where a fully saturated colour has one channel at
    // 255 and another at 0. Hue 0, 80 and 160 are then pure red, green and blue, a third of the
    // circle apart.
    EXPECT_EQ(HLSToRGB(0, 120, 240), 0x0000FFu);
    EXPECT_EQ(HLSToRGB(80, 120, 240), 0x00FF00u);
    EXPECT_EQ(HLSToRGB(160, 120, 240), 0xFF0000u);
    EXPECT_EQ(HLSToRGB(240, 120, 240), 0x0000FFu); // hue 240 is red again
    // With no saturation the hue must not matter: each of these hues at full luminance gives
    // white.
    for (int hue : {0, 40, 119, 160, 240})
        EXPECT_EQ(HLSToRGB(hue, 240, 0), 0xFFFFFFu) << hue;
    EXPECT_EQ(HLSToRGB(0, 0, 0), 0x000000u);
    // Luminance 120 is 120 * 255 / 240 = 127.5, cut to 127 or 0x7F. The grey 0x808080 has
    // luminance 120, so it comes back one step darker per channel.
    EXPECT_EQ(HLSToRGB(0, 120, 0), 0x7F7F7Fu); // greys have no rounding term
}

TEST(ColourScale, RoundTripsCloselyOverTheColourCube)
{
    // The 0-240 scale is coarser than the channels, so a small error remains.
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51) {
                const TColor colour = static_cast<TColor>(r | (g << 8) | (b << 16));
                const Hls hls = ToHls(colour);
                const TColor back = HLSToRGB(hls.hue, hls.luminance, hls.saturation);
                // The limit holds for each channel by itself. Comparing whole TColor values would
                // weigh an error of 1 in blue as 65536.
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_LE(std::abs(Channel(back, channel) - Channel(colour, channel)), 2)
                        << std::hex << colour << " came back as " << back;
            }
}

// Hue and saturation are kept and only the luminance is replaced. For 0x00FF00 at 190, the mean of
// the highest and lowest channel becomes 190 * 255 / 240 = 201.875; the highest stays 255, so the
// lowest is 2 * 201.875 - 255 = 148.75, rounded to 149 or 0x95. A grey takes the mean itself, cut
// to 201 or 0xC9.
TEST(ColourScale, ColourWithLuminance)
{
    struct Case {
        TColor colour;
        int luminance;
        TColor expected;
    } cases[] = {
        {0x00FF00, 190, 0x95FF95}, // a lighter green
        {0x808080, 190, 0xC9C9C9}, // a grey stays grey
        {0x808080, 0, 0x000000},   {0x0000FF, 240, 0xFFFFFF},
        {0x00FF00, 150, 0x40FF40}, {0xC0C0C0, 190, 0xC9C9C9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColourWithLuminance(c.colour, c.luminance), c.expected) << std::hex << c.colour;

    // The order counts as well as the values. The first entry is the lighter green that the table
    // above expects for 0x00FF00 at luminance 190.
    const std::array<TColor, 6> highlights = {0x95FF95, 0xFFFF95, 0x95FFFF, 0xFF95FF, 0x5F5F5F, 0x00BFBF};
    EXPECT_EQ(HighlightColours, highlights);
}

TEST(CanvasText, DrawsFromTheTopLeftAndTurnsCounterClockwise)
{
    // The point (x, y) is the top left corner of the unturned text and also the pivot. Each turn
    // therefore puts the ink on another side of the point, and the cases below check that side.
    struct Case {
        int angle;
        bool tall; // the ink runs up or down rather than across
    } cases[] = {{0, false}, {90, true}, {180, false}, {270, true}, {45, false}};
    const int x = 100;
    const int y = 100;
    for (const auto &c : cases) {
        QImage image = WhiteImage(200, 200);
        QPainter painter(&image);
        DrawFontText("HHHHHHHH", x, y, c.angle, &painter, -1, false, "Tahoma", true);
        // The painter is ended before the pixels are read, so that the drawing is finished and the
        // image is no longer in use as a paint device.
        painter.end();
        const InkBox ink = FindInk(image);
        ASSERT_FALSE(ink.Empty()) << c.angle;
        // At 45 degrees the box around the ink is nearly square, so comparing its height with its
        // width would say nothing; the value of tall is not used for that case.
        if (c.angle % 90 == 0) {
            EXPECT_EQ(ink.Height() > ink.Width(), c.tall) << c.angle;
        }
        switch (c.angle) {
        case 0: // right of x, below y
            EXPECT_GE(ink.left, x);
            EXPECT_GE(ink.top, y);
            // The band of 14 pixels also limits the size: text drawn at the default size of -1 has
            // to fit one small line.
            EXPECT_LE(ink.bottom, y + 14);
            break;
        case 90: // upward from y, right of x
            EXPECT_LE(ink.bottom, y);
            EXPECT_LT(ink.top, y - 30);
            EXPECT_GE(ink.left, x);
            EXPECT_LE(ink.right, x + 14);
            break;
        case 180: // left of x, above y
            EXPECT_LE(ink.right, x);
            EXPECT_LE(ink.bottom, y);
            break;
        case 270: // downward from y, left of x
            EXPECT_GE(ink.top, y);
            EXPECT_LE(ink.right, x);
            break;
        case 45: // up and to the right, on the diagonal
            EXPECT_GT(ink.Width(), 30);
            EXPECT_GT(ink.Height(), 30);
            EXPECT_GE(ink.left, x - 2);
            EXPECT_LT(ink.top, y - 20);
            break;
        }
    }
}

TEST(CanvasText, SizeSetsThePixelHeight)
{
    auto inkHeight = [](int size, bool bold) {
        QImage image = WhiteImage(300, 120);
        QPainter painter(&image);
        DrawFontText("H", 10, 10, 0, &painter, size, bold, "Tahoma", true);
        painter.end();
        return FindInk(image).Height();
    };
    const int defaultHeight = inkHeight(-1, false);
    // A capital's height is most of the character height, never more.
    EXPECT_GE(defaultHeight, 6);
    EXPECT_LE(defaultHeight, 11);
    // Size -1 stands for the default, which must give the same height as asking for 11.
    EXPECT_EQ(inkHeight(11, false), defaultHeight);
    EXPECT_GT(inkHeight(40, false), 3 * defaultHeight);
    EXPECT_LE(inkHeight(40, false), 40);

    QImage plain = WhiteImage(200, 60);
    QImage bold = WhiteImage(200, 60);
    // Pointers go into the pairs so that the drawing reaches the two images themselves and not
    // copies. Each painter is destroyed at the end of its pass, before the pixels are counted.
    for (auto [image, isBold] : {std::pair{&plain, false}, std::pair{&bold, true}}) {
        QPainter painter(image);
        DrawFontText("HHHH", 10, 10, 0, &painter, 20, isBold, "Tahoma", true);
    }
    // A bold face is heavier or wider; which one depends on the face's hinting at this size.
    auto darkPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        // Only pixels darker than middle grey count, which keeps faint antialiasing from deciding
        // between the two weights.
        return count;
    };
    auto inkRight = [](const QImage &image) {
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_TRUE(darkPixels(bold) > darkPixels(plain) || inkRight(bold) > inkRight(plain))
        << darkPixels(bold) << " " << darkPixels(plain) << " " << inkRight(bold) << " " << inkRight(plain);
}

TEST(CanvasText, BackgroundAndPainterState)
{
    QImage image = WhiteImage(200, 60);
    QPainter painter(&image);
    painter.setBackground(QColor(255, 0, 0));
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QFont before = painter.font();
    DrawFontText("H", 10, 10, 0, &painter, 20, false, "Tahoma", false);
    // DrawFontText puts the caller's font back, but the background mode is treated differently:
    // asking for transparent text switches the painter over and leaves it so. A caller that needs
    // opaque text later has to set the mode again.
    EXPECT_EQ(painter.font(), before);
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    DrawFontText("H", 100, 10, 0, &painter, 20, false, "Tahoma", true);
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode); // kept afterwards
    painter.end();
    // Opaque text paints its cell in the background colour, transparent text does not.
    auto hasRed = [&](int left, int right) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < right; ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    return true;
        return false;
    };
    // Column 90 lies between the opaque H starting at 10 and the transparent one starting at 100,
    // so each half of the image shows the effect of one call.
    EXPECT_TRUE(hasRed(0, 90));
    EXPECT_FALSE(hasRed(90, 200));

    DrawFontText("H", 0, 0, 0, nullptr, -1, false, "Tahoma", true); // no canvas, nothing happens
    // An over-long face name is cut rather than refused.
    QImage other = WhiteImage(100, 40);
    QPainter otherPainter(&other);
    DrawFontText("H", 5, 5, 0, &otherPainter, 20, false, std::string(200, 'x'), true);
    otherPainter.end();
    EXPECT_FALSE(FindInk(other).Empty());
}

TEST(CanvasText, AlignedTextAndItsLineStep)
{
    const int x = 150;
    struct Case {
        // 0 aligns left, 1 centres on x and 2 ends at x. The 7 is no known alignment and has to
        // fall back to left, which the default case below checks.
        int align;
    } cases[] = {{0}, {1}, {2}, {7}};
    for (const auto &c : cases) {
        QImage image = WhiteImage(300, 80);
        QPainter painter(&image);
        const int step = DrawAlignedText(&painter, "WWWWWW", x, 20, false, 10, c.align, "Tahoma");
        EXPECT_GT(step, 10);
        // Unlike DrawFontText, DrawAlignedText leaves its font set on the painter.
        EXPECT_EQ(painter.font().family(), QStringLiteral("Tahoma"));
        painter.end();
        const InkBox ink = FindInk(image);
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.top, 20);
        switch (c.align) {
        case 1: EXPECT_LE(std::abs((ink.left + ink.right) / 2 - x), 3); break;
        case 2:
            EXPECT_LE(ink.right, x);
            EXPECT_GE(ink.right, x - 3);
            break;
        default: EXPECT_GE(ink.left, x); EXPECT_LE(ink.left, x + 3);
        }
    }

    QImage empty = WhiteImage(100, 40);
    QPainter emptyPainter(&empty);
    // The step comes from the font and not from the text, so an empty line still takes up its
    // height and a caller stacking lines keeps an even spacing.
    const int emptyStep = DrawAlignedText(&emptyPainter, "", 10, 10, true, 12, 0, "Tahoma");
    EXPECT_TRUE(emptyPainter.font().bold());
    emptyPainter.end();
    EXPECT_TRUE(FindInk(empty).Empty()); // an empty text draws nothing
    QImage text = WhiteImage(100, 40);
    QPainter textPainter(&text);
    EXPECT_EQ(DrawAlignedText(&textPainter, "Wg", 10, 10, true, 12, 0, "Tahoma"), emptyStep); // the same step
    textPainter.end();
    // Without a painter there is no font to measure, and the step is 0.
    EXPECT_EQ(DrawAlignedText(nullptr, "x", 0, 0, false, 10, 0, "Tahoma"), 0);
}

TEST(ImageFiles, WrittenAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 30));
    {
        QPainter painter(&image);
        // The edge at column 32 falls on a multiple of 8 and 16, between JPEG blocks, and the
        // points sampled later lie well inside each half. The tolerance then has to cover only the
        // loss on flat colour.
        painter.fillRect(0, 0, 32, 48, QColor(20, 60, 220));
    }
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };

    struct Case {
        const char *name;
        // The save functions differ in their parameters. Lambdas without captures convert to this
        // one pointer type, so a single loop can run them all.
        bool (*save)(const QImage &, const std::string &);
        const char *format;
        int tolerance; // JPEG loses a little
    } cases[] = {
        {"a.jpg", [](const QImage &i, const std::string &f) { return SaveImageAsJPEG(i, f, 95); }, "JPEG",
         12},
        {"b.jpg", [](const QImage &i, const std::string &f) { return SaveBitmapAsCompressedJPEG(i, f, 100); },
         "JPEG", 12},
        {"c.png", [](const QImage &i, const std::string &f) { return SaveBitmapAsPNG(i, f, 5); }, "PNG", 0},
        {"d.bmp",
         [](const QImage &i, const std::string &f) {
             std::string reason;
             return SaveImageFile(i, f, "BMP", -1, reason);
         },
         "BMP", 0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.save(image, path(c.name))) << c.name;
        QImage back;
        ASSERT_TRUE(back.load(QString::fromStdString(path(c.name)), c.format)) << c.name;
        ASSERT_EQ(back.size(), image.size()) << c.name;
        for (const QPoint p : {QPoint(5, 5), QPoint(50, 30)}) {
            const QColor want = image.pixelColor(p);
            const QColor got = back.pixelColor(p);
            EXPECT_LE(std::abs(want.red() - got.red()), c.tolerance) << c.name;
            EXPECT_LE(std::abs(want.green() - got.green()), c.tolerance) << c.name;
            EXPECT_LE(std::abs(want.blue() - got.blue()), c.tolerance) << c.name;
        }
    }
}

TEST(ImageFiles, FailuresReturnFalseAndKeepWhatWasThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.jpg")).toStdString();
    std::string reason;
    EXPECT_FALSE(SaveImageAsJPEG(image, missingFolder, 90, &reason));
    EXPECT_EQ(reason, std::strerror(ENOENT)) << "the system's reason";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missingFolder)));
    // A null image and, below, an empty path are refused with false; the reason argument may be
    // left out.
    EXPECT_FALSE(SaveBitmapAsPNG(QImage(), dir.filePath(QStringLiteral("null.png")).toStdString(), 5));
    EXPECT_FALSE(SaveImageAsJPEG(image, "", 90));

    // A failed write leaves the earlier file whole.
    const std::string existing = dir.filePath(QStringLiteral("keep.png")).toStdString();
    ASSERT_TRUE(SaveBitmapAsPNG(image, existing, 9));
    QFile before(QString::fromStdString(existing));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();
    // The format argument decides, not the .png in the name, so this save fails although the path
    // is writable.
    EXPECT_FALSE(SaveImageFile(image, existing, "NO-SUCH-FORMAT", -1, reason));
    EXPECT_EQ(reason, "Unsupported image format") << "the image writer's reason";
    QFile after(QString::fromStdString(existing));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), original);
    // The one file is keep.png, so the refused null.png was not created either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left behind
}

TEST(ImageFiles, PngLevelReachesTheEncoder)
{
    // The zlib header in the first IDAT chunk names the level class: 0 for levels 0-1, 1 for 2-5,
    // 2 for 6 and 3 for 7-9.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x ^ y) * 5) % 256));
    struct Case {
        int level;
        int levelClass;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 1}, {6, 2}, {7, 3}, {9, 3}, {-3, 0}, {12, 3}};
    for (const auto &c : cases) {
        const QString name = dir.filePath(QStringLiteral("level%1.png").arg(c.level));
        ASSERT_TRUE(SaveBitmapAsPNG(image, name.toStdString(), c.level));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const qsizetype idat = bytes.indexOf("IDAT");
        ASSERT_GT(idat, 0);
        ASSERT_GT(bytes.size(), idat + 6);
        // The tag takes 4 bytes and the zlib header 2, so the flags are at idat + 5 with the class
        // in the top two bits: 0xDA >> 6 is 3. Where char is signed, the same byte without the
        // cast would be negative and shift to -1.
        const int flags = static_cast<unsigned char>(bytes[idat + 5]);
        EXPECT_EQ(flags >> 6, c.levelClass) << "level " << c.level;
    }
}
