#pragma once
// The load screen's layer: a plain layer without the move and light controllers, since the load
// screen only fades in and out. Without its table there is no load screen to show, so the load
// fails rather than presenting placeholders.
#include "base/gui/layers/Layer.h"
#include "base/gui/manager/LoadBar.h"

namespace gui
{
class LoadBar::LoadBarLayer : public Layer
{
public:
    using Layer::Layer;

    bool OnInit() override { return tableLoaded; }
    void CreateDefaultControllers() override {}
};
} // namespace gui
