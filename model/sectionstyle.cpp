/*
 * Copies the parts of the settings that drawing, reading and picking need into structures of their
 * own. Values pass through unchecked and unconverted, apart from the one flag that PickOptionsFrom
 * derives from two settings.
 */
#include "model/sectionstyle.h"

SectionStyle SectionStyleFrom(const GlobalObject &settings)
{
    SectionStyle style;
    style.ShowLayers = settings.ShowLayers;
    style.ShowFileName = settings.ShowFileName;
    style.ShowCoords = settings.ShowCoords;
    style.ShowLineDir = settings.ShowLineDir;
    style.SectionBGTwoColours = settings.SectionBGTwoColours;
    style.SectionBG1 = settings.SectionBG1;
    style.SectionBG2 = settings.SectionBG2;
    style.RMSThresholdOn = settings.RMSThresholdOn;
    style.RMSThreshold = settings.RMSThreshold;
    style.RMSColour = settings.RMSColour;
    style.RMSColourFade = settings.RMSColourFade;
    style.RMSFadeLuminance = settings.RMSFadeLuminance;
    style.FadeLast = settings.FadeLast;
    style.FadeLastLum = settings.FadeLastLum;
    style.SlowDrawing = settings.SlowDrawing;
    style.Component = settings.Component;
    style.ThematicColours = settings.ThematicColours;
    style.ColourBars = settings.ColourBars;
    style.GridSurfaceOn = settings.GridSurfaceOn;
    style.GridSurfaceFile = settings.GridSurfaceFile;
    style.GridSurfaceColour = settings.GridSurfaceColour;
    style.GridDisplayOrder = settings.GridDisplayOrder;
    style.ShowSystemHeight = settings.ShowSystemHeight;
    style.Drilling = settings.DHSettings;
    style.PenMode = settings.PenMode;
    style.PenWidth = settings.PenWidth;
    style.GridSurfaceFactor = settings.GridSurfaceFactor;
    style.GridSurfaceOffset = settings.GridSurfaceOffset;
    return style;
}

SectionReadOptions ReadOptionsFrom(const GlobalObject &settings)
{
    // The values follow the member order of SectionReadOptions, and Decays keeps its default of
    // true. The direction table is passed by address, so the settings must outlive the options.
    return {settings.CDISettings, settings.DBSampleInterval, &settings.Directions};
}

PickOptions PickOptionsFrom(const GlobalObject &settings)
{
    // Skipping is asked for only when both the threshold and the automatic skipping are on; the
    // threshold value is passed on either way.
    return {settings.ResBaseThreshold, settings.RMSThresholdOn && settings.RMSAutoInterpSkip,
            settings.RMSThreshold};
}
