#pragma once
// The floating panel of the interpretation surfaces: which of the five are drawn, and which one is
// current (the one the mouse edits). The window loads and draws what the panel reports.

#include "ui_surfaceselectpanel.h"

#include <QFrame>

#include <array>
#include <cstdint>
#include <string>

class SurfaceSelectPanel : public QFrame, public Ui::SurfaceSelectPanel {
    Q_OBJECT
public:
    static constexpr int SurfaceCount = 5;

    explicit SurfaceSelectPanel(QWidget *parent = nullptr);

    std::array<bool, SurfaceCount> ShownSurfaces() const;
    // The chosen surface, -1 for none.
    int CurrentSurface() const;
    // Shown without running the change handlers.
    void ShowSurfaces(const std::array<bool, SurfaceCount> &shown);
    void ShowCurrent(int surface);
    // The current surface's name in its colour.
    void ShowCurrentName(const std::string &name, uint32_t colour);
    // Chooses the current surface as the user would: the change is reported.
    void ChooseCurrent(int surface);

Q_SIGNALS:
    // The user chose another current surface.
    void CurrentChanged();
    // The user switched a surface on or off.
    void ShownChanged();
    void Accepted();
    // A double click on the current surface's name, or a button released over it.
    void NameDoubleClicked();
    void NameReleased(Qt::MouseButton button);
};
