/*
 * Keeps a combo box whose rows carry their colour as item data, apart from the last row,
 * "Custom...", which is a command without data. Colours that have no row yet are inserted just
 * above it, so it stays last. The row of the last real choice is remembered in last_, to start the
 * colour dialog from and to return to on cancel.
 */
#include "app/colourbox.h"

#include "core/myutils_colour.h"
#include "platform/interaction.h"

#include <QPixmap>
#include <QSignalBlocker>

#include <array>
#include <utility>

namespace {

// The named colours of the box, standard ones first.
constexpr std::array<std::pair<const char *, uint32_t>, 20> NamedColours = {{
    {"Black", 0x000000},       {"Maroon", 0x000080},   {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},        {"Purple", 0x800080},   {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0x0000FF},      {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
}};

QIcon Swatch(uint32_t colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(ToQColor(colour));
    return QIcon(pixmap);
}

} // namespace

ColourBox::ColourBox(QWidget *parent) : QComboBox(parent)
{
    for (const auto &[name, colour] : NamedColours)
        addItem(Swatch(colour), QString::fromLatin1(name), colour);
    addItem(QStringLiteral("Custom..."));
    SelectColour(0xFFFFFF);
    connect(this, &QComboBox::activated, this, &ColourBox::Activated);
}

TColor ColourBox::Colour() const
{
    return currentData().toUInt();
}

void ColourBox::SelectColour(TColor colour)
{
    // The top byte is dropped so that the value can match the three-byte item data.
    colour &= 0xFFFFFFu;
    const QSignalBlocker block(this);
    int index = findData(colour);
    // An added colour is found by its data the next time, so it gets one row only.
    if (index < 0) {
        index = count() - 1; // before "Custom..."
        insertItem(index, Swatch(colour), QStringLiteral("Custom"), colour);
    }
    setCurrentIndex(index);
    last_ = index;
}

void ColourBox::Activated(int index)
{
    if (index == count() - 1) {
        const auto chosen = UserInteraction().ChooseColour(itemData(last_).toUInt());
        if (!chosen) {
            // Staying on "Custom..." would make Colour() return 0, black, as that row has no data.
            const QSignalBlocker block(this);
            setCurrentIndex(last_);
            return;
        }
        SelectColour(*chosen);
    }
    last_ = currentIndex();
    Q_EMIT ColourChosen();
}
