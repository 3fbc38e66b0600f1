#pragma once
// The base of every game screen: a GUI layer that enters itself, under its layer name, in the
// process-wide screen registry each time it is initialised, and leaves it when destroyed (only
// when the entry is still its own: several screens share a layer name).
#include "base/gui/layers/Layer.h"

#include <string>

class GuiAppContainer : public gui::Layer
{
public:
    GuiAppContainer(gui::Container* parent, const std::wstring& name, gui::GuiTypeId typeId);
    ~GuiAppContainer() override;

    // The layer's Init, then registered whatever the result (a deferred Init registers now and
    // again when the first Show loads the layout).
    bool Init(bool defer) override;
    // For close buttons and the like: hides only a loaded screen.
    void HideIfInitialized();
};
