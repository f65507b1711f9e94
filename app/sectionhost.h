#pragma once
// What a controller of the main window reaches of it: the display steps of the sections, the lines'
// data and the shared view. Controllers hold a SectionHost, never the window itself, so each one
// builds and is tested without the rest of the window.

class AEMData;
class SectionView;

class SectionHost {
public:
    // The displayed lines saved, then drawn: the end of a command that changed something.
    virtual void SaveAndRedraw() = 0;
    // Every line drawn afresh on its next drawing, not only those that changed.
    virtual void MarkAllSectionsForRedraw() = 0;
    // The displayed lines drawn without saving: the end of a change of the view.
    virtual void RedrawView() = 0;
    // The shared view fitted to the central line again; draw also draws the displayed lines.
    virtual void RefreshView(bool draw) = 0;
    // One line by its index in the line list, drawn without saving.
    virtual void RedrawSection(int line) = 0;
    // The line's picture into its section image, after anything drew into the picture.
    virtual void ShowSectionPicture(int line) = 0;
    // Every line of the project folder, loaded or not.
    virtual AEMData &LineData() = 0;
    // The displayed lines, their order and the view they share.
    virtual SectionView &DisplayView() = 0;

protected:
    SectionHost() = default;
    ~SectionHost() = default;
    SectionHost(const SectionHost &) = delete;
    SectionHost &operator=(const SectionHost &) = delete;
};
