#pragma once
// The frame of the park's radar (the small map) in the running game. Everything it shows comes
// from its layout "radarmap": it binds no children and handles no events (its parts let clicks
// through); the radar picture inside it belongs to the radar map of the graphics. Unloading keeps
// it loaded, and showing and hiding add nothing to the plain show and hide of the layer.
#include "game/screens/GuiScreen.h"

class GuiRadarMap : public GuiScreen<GuiRadarMap>
{
public:
    // The layer name, by which the panels that hide the radar while they stand over it find it.
    static constexpr const wchar_t* kLayer = L"radarmap";

    GuiRadarMap() : GuiScreen(kLayer) {}

    // The frame lets clicks through to the park while no radar is drawn in it.
    bool OnInit() override;
    void Unload() override {}
    void OnShow() override;
    void OnHide() override;
};

GuiRadarMap* GUIRADARMAP();
