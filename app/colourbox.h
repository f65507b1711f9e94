#pragma once
// A drop-down of named colours with a swatch each and "Custom..." at the end, which asks for any
// colour. Colours are 0x00BBGGRR.

#include "core/constants.h"

#include <QComboBox>

class ColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourBox(QWidget *parent = nullptr);

    TColor Colour() const;
    // Selects the colour, adding it as "Custom" when it has no name; no signal.
    void SelectColour(TColor colour);

Q_SIGNALS:
    // The user chose a colour (not emitted by SelectColour, nor when the colour dialog was cancelled).
    void ColourChosen();

private:
    void Activated(int index);
    int last_ = 0;
};
