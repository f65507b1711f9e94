#pragma once
// The picture of a section: every station a column of layer rectangles placed by station and RL,
// coloured from the section's colour table, with the title and end labels over the top. What the
// picture shows of the display settings comes in the style.

#include "model/sectionstyle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ModelSection;
class modelStation;
class QImage;

// Pixel place, size and colours of every station and layer for an image of that size. laidOut, when
// given, is called with each station index once that station is laid out.
void LayOutSection(ModelSection &section, int32_t width, int32_t height, const SectionStyle &style,
                   const std::function<void(size_t)> &laidOut = {});
// The colours of a station's layers in the section's colouring: those of the last layout, or, when
// that left the station out, worked out the same way.
std::vector<TColor> LayerColours(const ModelSection &section, const modelStation &station,
                                 const SectionStyle &style);
// Draws the section into image; a station whose column the next one covers whole is neither coloured
// nor drawn. While the section needs no redraw and second holds a picture of the
// same size, that picture is copied instead. Afterwards second holds the picture without overlays.
// Returns the number of stations drawn.
int PaintSection(ModelSection &section, QImage &image, QImage &second, bool logResistivity,
                 const SectionStyle &style);
// Draws the value bars (conductance, RMS error, time constant) that the style switches on above the
// section.
void PaintValueBars(const ModelSection &section, QImage &image, const SectionStyle &style);
