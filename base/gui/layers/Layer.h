#pragma once
// One screen of the GUI: a container that fills itself from the layout table of its name, reads
// its configuration object ("menucontrollers\<relation>" before "menucontrollers") and hands its
// text style to its children, with the default controllers that move it in and out and dim or
// light it. Loading may wait for the first Show, so the game can make every screen at start-up
// cheaply. Game screens, windows and the load screen derive from it and fill the init hooks.
#include "base/gui/components/Container.h"
#include "base/gui/core/GuiColor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DataObjectRef;

namespace gui
{
class Layer : public Container
{
public:
    // Every style field from the standard values; not loaded.
    Layer(Container* parent, const std::wstring& name, GuiTypeId typeId);
    ~Layer() override;

    // Re-reads the configuration of a loaded layer and runs OnInit again without the table;
    // false for a layer that is not loaded.
    bool Reload() override;
    // The children go, so the next Init reads the table again.
    void Unload() override;
    // A deferred layer loads first (a failed load shows nothing and is tried again on the next
    // Show); a layer that is not loaded is not shown.
    void Show() override;
    void Hide() override;

    // The layer's own virtual operations, in their slot order.

    // With defer only remembers to load on the first Show or EnsureLoaded. True at once when
    // loaded; otherwise the configuration, the table, the style and the hooks, and whether
    // OnInit and PostInit succeeded.
    virtual bool Init(bool defer);
    // After the table is loaded; the answer becomes the loaded flag.
    virtual bool OnInit() { return true; }
    // Called last; false makes the layer count as not loaded.
    virtual bool PostInit() { return true; }
    // True for an empty layer name; false without a configuration object; otherwise the answer
    // of ReadCustomConfig after the style keys are read.
    virtual bool ReadConfig();
    virtual bool ReadCustomConfig(const DataObjectRef& config);
    virtual void OnShow();
    virtual void OnHide();
    // Move in and out, light on and off, all on the layer.
    virtual void CreateDefaultControllers();

    // The deferred load without showing: false when it fails, otherwise the loaded flag.
    bool EnsureLoaded();
    std::uint32_t GetAlignmentFlags() const;
    // The layer's font, size, alignment words and text colours on one component (null ignored).
    void ApplyTextStyle(Component* component) const;
    // The layer's object in "menucontrollers\<relation>", else in "menucontrollers".
    bool FindConfigObject(DataObjectRef& config) const;
    // The "customtext" lists of the configuration object applied to the named direct children.
    void ApplyCustomTexts();

    std::wstring layerName;
    GuiColor textColor;
    GuiColor textShadowColor;
    // Relative x and y the move-in starts from and the move-out returns to.
    std::array<float, 2> startPosMovingIn{0.0f, 0.0f};
    float shadowStrength = 0.0f;
    // Frames.
    std::int32_t timeMovingIn = 0;
    std::int32_t timeMovingOut = 0;
    std::int32_t timeTurningOnLight = 0;
    std::int32_t timeTurningOffLight = 0;
    std::wstring fontName;
    std::wstring alignmentHorizontal;
    std::wstring alignmentVertical;
    // "noclip", anything else fits.
    std::wstring alignmentFit;
    std::uint16_t fontSize = 0;
    float itemsResizeOver = 0.0f;
    float itemsResizePressed = 0.0f;
    std::int32_t itemsResizeTime = 0;
    std::int32_t itemsShowing = 0;
    bool buttonsAlphaSensitive = true;
    // Direct children that get the opposite alpha sensitivity.
    std::vector<std::wstring> alphaSensitiveExceptions;
    bool deferred = false;
    bool createDefaultControllers = true;
    // Whether an Init read the layout table (until Unload).
    bool tableLoaded = false;

private:
    // The deferred Init(false), keeping the layer deferred whatever the outcome.
    bool LoadDeferred();
    // Colours, font, alignment, alpha sensitivity with exceptions (Reload only: Init sets it
    // before OnInit), custom texts and one update.
    void ApplyStyle(bool alphaSensitivity);
    void ApplyAlphaSensitivity();
    // The controllers of the layer and its descendants, the handlers of the layer and its direct
    // children.
    void ClearControllersAndHandlers();
};
} // namespace gui
