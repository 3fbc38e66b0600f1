/*
 * Ties three scroll bars to the colour variable of one game object, with data going both ways.
 * UpdateFromObject reads the colour of objectId into the bars; a moved bar calls its change
 * handler, and WriteComponent stores that one component in the object GetRootObject finds. Both
 * directions share the updating flag, which keeps bar moves made by the code from being written
 * back. Showing, hiding, updating and resetting do nothing until loaded is set. The apply-all
 * button passes the colour on to ApplyColorToAll and SyncFencePartAttachments.
 */
#include "game/screens/GuiColorSetting.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Far deeper than any attachment chain (a limb's layer on a figure's clothing).
constexpr int kMaxAttachmentDepth = 64;

GameObjectPtr ColorObjectOf(std::uint32_t id)
{
    // Id 0 stands for no object, and the manager is asked only while it exists. Either case gives
    // a null pointer, which callers have to test.
    if (id == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

bool IsColorTextureLayer(const GameObjectPtr& object)
{
    // Dereferences the object untested, as the two helpers below do, so callers check for null
    // first.
    return object->HasString(TEXTURELAYER);
}

std::uint32_t ColorParentIdOf(const GameObjectPtr& object)
{
    // 0 covers both a missing PARENTID and a stored 0, so one comparison with 0 tells whether
    // there is a parent to look up.
    return object->HasULong(PARENTID) ? *object->ULongAt(PARENTID) : 0u;
}

bool HasColorFenceFlag(const GameObjectPtr& object)
{
    return object->TestBool(FENCE) || object->TestBool(JAMBLESSRAIL) || object->TestBool(GATE) ||
           object->TestBool(JAMB);
}

// A missing part leaves the screen unloaded: an empty stand-in would give bars that edit nothing.
template <class T> T* FindColorPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type)
{
    // The cast makes a child of the right name but the wrong class count as missing, so it is
    // logged and gives null too.
    T* part = dynamic_cast<T*>(layer->FindChild(name, type, false, false));
    if (!part)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", layer->name, std::wstring(name));
    }
    return part;
}

float ColorBarValue(const gui::ScrollBar* bar)
{
    return bar && bar->slider ? bar->slider->value : 0.0f;
}

void SetColorBarPosition(gui::ScrollBar* bar, float value)
{
    if (bar)
    {
        bar->SetPosition(value);
    }
}
} // namespace

GuiColorSetting::GuiColorSetting() : GuiScreen<GuiColorSetting>(L"colorsetting") {}

GuiColorSetting::~GuiColorSetting() = default;

GuiColorSetting* GUICOLORSETTING()
{
    return GuiColorSetting::Access();
}

bool GuiColorSetting::ReadCustomConfig(const DataObjectRef& config)
{
    // Each limit is replaced only when the config holds it; otherwise the member's default of 1.0
    // or 0.0 stays. BuildBar copies the limits into the bars, so values read after OnInit would
    // not reach them.
    if (Config::HasFloat("guimaxcolor", config))
    {
        maxColor = Config::GetFloat("guimaxcolor", config, nullptr, maxColor);
    }
    if (Config::HasFloat("guimincolor", config))
    {
        minColor = Config::GetFloat("guimincolor", config, nullptr, minColor);
    }
    return true;
}

gui::ScrollBar* GuiColorSetting::BuildBar(const wchar_t* right, const wchar_t* back, const wchar_t* thumb,
                                          const wchar_t* left, void (GuiColorSetting::*handler)())
{
    gui::ScrollBar* bar = GuiCreateScrollBar(this, right, back, thumb, left, 0, 0);
    if (!bar)
    {
        return nullptr;
    }
    AddChild(bar, true, true);
    // The range and the starting position are set before the handler is attached, so building a
    // bar does not call the change handler.
    bar->SetMinimum(minColor);
    bar->SetMaximum(maxColor);
    bar->SetPosition(maxColor);
    bar->AddEventHandler(0, NewCallback<MethodCallback<GuiColorSetting, void>>(this, handler));
    return bar;
}

bool GuiColorSetting::OnInit()
{
    // A second run would attach a second click handler and create the bars again.
    if (loaded)
    {
        return true;
    }
    applyAllButton = FindColorPart<gui::Button>(this, L"applyall", gui::GuiTypeButton);
    if (!applyAllButton)
    {
        return false;
    }
    gui::AddStandardButtonControllers(applyAllButton);
    applyAllButton->AddEventHandler(
        gui::GuiEventClicked, NewCallback<MethodCallback<GuiColorSetting, void>>(this, &GuiColorSetting::OnApplyAll));
    redBar = BuildBar(L"scrollred_right", L"scrollredback", L"scrollred_thumb", L"scrollred_left",
                      &GuiColorSetting::OnRedChanged);
    if (!redBar)
    {
        return false;
    }
    blueBar = BuildBar(L"scrollblue_right", L"scrollblue_back", L"scrollblue_thumb", L"scrollblue_left",
                       &GuiColorSetting::OnBlueChanged);
    if (!blueBar)
    {
        return false;
    }
    greenBar = BuildBar(L"scrollgreen_right", L"scrollgreen_back", L"scrollgreen_thumb", L"scrollgreen_left",
                        &GuiColorSetting::OnGreenChanged);
    if (!greenBar)
    {
        return false;
    }
    // All four texts are looked up before the joint test, so each missing one gets its own warning
    // in the log.
    sliderText1 = FindColorPart<gui::Text>(this, L"slidertext1", gui::GuiTypeText);
    sliderText2 = FindColorPart<gui::Text>(this, L"slidertext2", gui::GuiTypeText);
    sliderText3 = FindColorPart<gui::Text>(this, L"slidertext3", gui::GuiTypeText);
    caption = FindColorPart<gui::Text>(this, L"caption", gui::GuiTypeText);
    return sliderText1 && sliderText2 && sliderText3 && caption;
}

KeyId GuiColorSetting::GetColorKey(const GameObjectPtr& object)
{
    if (!object)
    {
        return kNoColorKey;
    }
    // The key only says where a colour would be stored. The object may lack that variable, so
    // callers test HasColor4 before they read it.
    return object->TestBool(ANIMAL) ? COLORFUR : COLORFORTEXSET0;
}

bool GuiColorSetting::HasColor(std::uint32_t id)
{
    const GameObjectPtr object = ColorObjectOf(id);
    return object && object->HasColor4(GetColorKey(object));
}

bool GuiColorSettingCanEdit(std::uint32_t objectId)
{
    return GuiColorSetting::HasColor(objectId);
}

GameObjectPtr GuiColorSetting::GetRootObject() const
{
    // For a texture layer 30 on a limb 20 of a body 10, the climb goes 30, 20, 10 and stops at 10,
    // which has neither SOURCENODENAME nor TEXTURELAYER. When a parent can't be found, the last
    // object reached is returned, so the result is null only if objectId itself has no object.
    GameObjectPtr object = ColorObjectOf(objectId);
    // Each step climbs one parent; a damaged hierarchy that loops is left after a bounded climb.
    for (int guard = kMaxAttachmentDepth; object && guard > 0; --guard)
    {
        const bool attachment = object->HasString(SOURCENODENAME) || IsColorTextureLayer(object);
        const std::uint32_t parentId = ColorParentIdOf(object);
        if (!attachment || parentId == 0 || parentId == object->GetId())
        {
            break;
        }
        const GameObjectPtr parent = ColorObjectOf(parentId);
        if (!parent)
        {
            break;
        }
        object = parent;
    }
    return object;
}

void GuiColorSetting::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // The bars are filled before the screen appears, so it doesn't open with the previous object's
    // colour.
    UpdateFromObject();
    // Shown without an object the bars would edit nothing: the screen stays closed.
    if (!ColorObjectOf(objectId))
    {
        return;
    }
    gui::Container::Show();
}

void GuiColorSetting::SetControlsEnabled(bool enabled)
{
    // The apply-all button is not in this list: UpdateFromObject sets it separately, from the
    // fence flags. Parts not yet found are null and skipped.
    for (gui::Component* part : std::initializer_list<gui::Component*>{caption, sliderText1, sliderText2, sliderText3,
                                                                       redBar, greenBar, blueBar})
    {
        if (part)
        {
            part->SetEnabled(enabled);
        }
    }
}

void GuiColorSetting::UpdateFromObject()
{
    if (!loaded)
    {
        return;
    }
    GameObjectPtr object = ColorObjectOf(objectId);
    if (!object)
    {
        Hide();
        return;
    }
    bool textureLayer = IsColorTextureLayer(object);
    // A texture layer is edited through the object it lies on, so one step up is taken here. The
    // flag is read again because that parent may be a layer itself; if the parent is gone, the
    // layer stays the object.
    if (textureLayer && ColorParentIdOf(object) != 0)
    {
        if (const GameObjectPtr parent = ColorObjectOf(ColorParentIdOf(object)))
        {
            object = parent;
            textureLayer = IsColorTextureLayer(object);
        }
    }
    // A nested call ends here; otherwise it would clear the flag while the outer call is still
    // moving bars, and the remaining moves would be written to the object.
    if (updating)
    {
        return;
    }
    bool fencePart = HasColorFenceFlag(object);
    // Still a layer after the step above: the fence flags may sit one level higher, so that parent
    // decides about the button.
    if (!fencePart && textureLayer && ColorParentIdOf(object) != 0)
    {
        const GameObjectPtr parent = ColorObjectOf(ColorParentIdOf(object));
        fencePart = parent && HasColorFenceFlag(parent);
    }
    applyAllButton->SetEnabled(fencePart);
    const KeyId key = GetColorKey(object);
    // A layer that could not be resolved to a plain object gets disabled controls. For an animal
    // this is overridden, and only the fur graphics setting counts.
    bool enabled = !textureLayer;
    if (key == COLORFUR)
    {
        enabled = GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Fur);
    }
    SetControlsEnabled(enabled);
    // Moving the bars to the shown object's colour writes nothing back: shown again for a limb,
    // the body would take the limb's colour, and a colour below the bars' least would be raised.
    updating = true;
    if (object->HasColor4(key))
    {
        const Color4f colour = *object->Color4At(key);
        SetColorBarPosition(redBar, colour.r);
        SetColorBarPosition(greenBar, colour.g);
        SetColorBarPosition(blueBar, colour.b);
    }
    else
    {
        // Without a colour variable the bars show 1.0 for each component. WriteComponent does not
        // create the variable, so moving them changes nothing.
        SetColorBarPosition(redBar, 1.0f);
        SetColorBarPosition(greenBar, 1.0f);
        SetColorBarPosition(blueBar, 1.0f);
    }
    updating = false;
}

void GuiColorSetting::WriteComponent(int component, const gui::ScrollBar* bar)
{
    if (!IsShown())
    {
        return;
    }
    // Writes go to the root and not to objectId, so a bar moved while a limb is selected colours
    // the body.
    const GameObjectPtr root = GetRootObject();
    if (!root || updating)
    {
        return;
    }
    const KeyId key = GetColorKey(root);
    if (!root->HasColor4(key))
    {
        return;
    }
    // A reference into the object's own variable, so only the chosen component changes: component
    // 1 with the green bar at 0.5 turns 1, 1, 1 into 1, 0.5, 1. SetColor4Changed has to follow
    // because the write itself bypasses the object.
    Color4f& colour = *root->Color4At(key);
    const float value = ColorBarValue(bar);
    (component == 0 ? colour.r : component == 1 ? colour.g : colour.b) = value;
    root->SetColor4Changed(key);
}

void GuiColorSetting::OnRedChanged()
{
    WriteComponent(0, redBar);
}

void GuiColorSetting::OnGreenChanged()
{
    WriteComponent(1, greenBar);
}

void GuiColorSetting::OnBlueChanged()
{
    WriteComponent(2, blueBar);
}

void GuiColorSetting::OnHide()
{
    // Ends repeated calls, including one that comes back while the inventory is being hidden
    // below.
    if (!loaded || IsHiding() || IsHidden())
    {
        return;
    }
    gui::Container::Hide();
    // The inventory's colouring mode is shown together with this screen and goes with it.
    if (SingletonExists<GuiInventory>())
    {
        GuiInventory* inventory = GUIINVENTORY();
        // The inventory is left open in its other categories, where it is not tied to the
        // colouring mode.
        if (inventory->GetCategory() == GuiInventory::kCategoryCustomize && inventory->IsScreenShown())
        {
            inventory->Hide();
        }
    }
}

void GuiColorSetting::Reset()
{
    if (!loaded)
    {
        return;
    }
    // Set around the moves so that the handlers don't write 1.0 into the object that objectId
    // still names.
    updating = true;
    SetColorBarPosition(redBar, 1.0f);
    SetColorBarPosition(greenBar, 1.0f);
    SetColorBarPosition(blueBar, 1.0f);
    SetControlsEnabled(false);
    updating = false;
}

void GuiColorSetting::OnApplyAll()
{
    if (!IsShown())
    {
        return;
    }
    // Takes the object that has the command focus, not objectId, and does not climb to a root as
    // WriteComponent does.
    const GameObjectPtr object = ColorObjectOf(GetCommandFocusedObjectId());
    if (!object)
    {
        return;
    }
    const KeyId key = GetColorKey(object);
    if (!object->HasColor4(key))
    {
        return;
    }
    Color4f& colour = *object->Color4At(key);
    colour.g = ColorBarValue(greenBar);
    // The key goes along so that parts without this same colour variable are skipped. Attachments
    // and texture choice follow as a separate step.
    ApplyColorToAll(object->GetId(), colour, key);
    SyncFencePartAttachments(object);
}
