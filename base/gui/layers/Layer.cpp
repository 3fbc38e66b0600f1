/*
 * Loads, styles and shows one GUI screen. The constructor copies the standard values, ReadConfig
 * overwrites those the configuration object names, and ApplyStyle passes the result on to the
 * components. Init joins these steps with the layout table and the OnInit and PostInit hooks,
 * while Reload repeats them on the components that already exist. Show and EnsureLoaded start a
 * postponed Init through LoadDeferred. The loaded, deferred and tableLoaded flags carry the state
 * between these calls and decide whether a step is run, repeated or skipped.
 */
#include "base/gui/layers/Layer.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace gui
{
namespace layer_config
{
constexpr wchar_t kFolder[] = L"menucontrollers";

// The value of a key the object holds with exactly this type; a key of another type is absent.
template <VariableMap M> const VariableValue<M>* Find(const DataObjectRef& config, const char* key)
{
    GameObject* object = config.GetObject().Get();
    if (!object || !object->HasVariableByName<M>(key))
    {
        return nullptr;
    }
    bool found = false;
    const VariableValue<M>* value = object->GetVariableByName<M>(key, &found);
    return found ? value : nullptr;
}

// The field keeps its value when the key is absent or has another type, so a configuration object
// needs to hold just the values that differ from the defaults.
template <VariableMap M, class T> void Read(const DataObjectRef& config, const char* key, T& field)
{
    if (const auto* value = Find<M>(config, key))
    {
        field = static_cast<T>(*value);
    }
}

// An empty string in the data does replace the field, unlike in TakeWord, where an empty entry
// counts as not given.
void ReadWide(const DataObjectRef& config, const char* key, std::wstring& field)
{
    if (const auto* value = Find<VariableMap::String>(config, key))
    {
        field = ToWide(*value);
    }
}

// Milliseconds in the data, frames in the layer.
void ReadFrames(const DataObjectRef& config, const char* key, std::int32_t& field)
{
    if (const auto* value = Find<VariableMap::UShort>(config, key))
    {
        // A stored 250 becomes 0.25 seconds before it is turned into ticks.
        field = SecondsToTicks(static_cast<float>(*value) * 0.001f);
    }
}

// The prefix "guitextcolor" leads to the keys "guitextcolorr", "guitextcolorg", "guitextcolorb"
// and "guitextcolora". The channels are read separately, so a missing one keeps its earlier value.
void ReadColor(const DataObjectRef& config, const std::string& prefix, GuiColor& color)
{
    Read<VariableMap::Float>(config, (prefix + "r").c_str(), color.r);
    Read<VariableMap::Float>(config, (prefix + "g").c_str(), color.g);
    Read<VariableMap::Float>(config, (prefix + "b").c_str(), color.b);
    Read<VariableMap::Float>(config, (prefix + "a").c_str(), color.a);
}

// Entry i of a list, or null when the list is absent or shorter.
template <VariableMap M> const auto* EntryOf(const DataObjectRef& config, const char* key, std::size_t i)
{
    const auto* list = Find<M>(config, key);
    using Element = typename VariableValue<M>::value_type;
    return list && i < list->size() ? &(*list)[i] : static_cast<const Element*>(nullptr);
}

// An empty entry leaves the word alone, which lets a list pass over one component and still line
// up with the names after it.
void TakeWord(const DataObjectRef& config, const char* key, std::size_t i, std::wstring& word)
{
    const std::string* entry = EntryOf<VariableMap::StringList>(config, key, i);
    if (entry && !entry->empty())
    {
        word = ToWide(*entry);
    }
}

// Zero is a valid channel value, so an entry cannot be left blank as in TakeWord; the channel is
// kept only when the list is absent or too short.
void TakeChannel(const DataObjectRef& config, const char* key, std::size_t i, float& channel)
{
    if (const float* entry = EntryOf<VariableMap::FloatList>(config, key, i))
    {
        channel = *entry;
    }
}
} // namespace layer_config

// The values are copied, so a later change to the standard values does not reach a layer that
// already exists. alignmentFit is not taken from them and starts empty.
Layer::Layer(Container* parent, const std::wstring& name, GuiTypeId typeId) : Container(parent, typeId), layerName(name)
{
    const StdValues* values = STDVALUES();
    textColor = values->textColor;
    textShadowColor = values->textShadowColor;
    startPosMovingIn = {values->startPosMovingIn.x, values->startPosMovingIn.y};
    shadowStrength = values->shadowStrength;
    timeMovingIn = values->timeMovingIn;
    timeMovingOut = values->timeMovingOut;
    timeTurningOnLight = values->timeTurningOnLight;
    timeTurningOffLight = values->timeTurningOffLight;
    fontName = values->fontName;
    alignmentHorizontal = values->textAlignmentHorizontal;
    alignmentVertical = values->textAlignmentVertical;
    fontSize = values->fontSize;
    itemsResizeOver = values->itemsResizeOver;
    itemsResizePressed = values->itemsResizePressed;
    itemsResizeTime = values->itemsResizeTime;
    itemsShowing = values->itemsShowing;
    buttonsAlphaSensitive = values->buttonAlphaSensitive;
}

Layer::~Layer() = default;

// For a layer named "Options" and the relation "1024x768" this looks for "options" in
// "menucontrollers\1024x768" first. Without a manager the size given to GetGuiRelation is "0x0".
// The config argument is set only when the answer is true.
bool Layer::FindConfigObject(DataObjectRef& config) const
{
    const Manager* manager = ExistingGuiManager();
    const std::int32_t width = manager ? manager->screenWidth : 0;
    const std::int32_t height = manager ? manager->screenHeight : 0;
    bool found = false;
    const std::wstring relation = GetGuiRelation(IntToWString(width) + L"x" + IntToWString(height), found);
    const std::wstring objectName = LowerCase(layerName);
    const std::wstring sized = std::wstring(layer_config::kFolder) + L"\\" + LowerCase(relation);
    if (DataObjectExists(objectName, sized))
    {
        config.Set(objectName, sized);
        return true;
    }
    if (DataObjectExists(objectName, layer_config::kFolder))
    {
        config.Set(objectName, layer_config::kFolder);
        return true;
    }
    return false;
}

// Keys that are absent leave their fields alone, and the standard values are taken only in the
// constructor. On a Reload a key that has gone from the data therefore keeps the value read
// before.
bool Layer::ReadConfig()
{
    using namespace layer_config;
    // A layer without a name has no object to look for, so this counts as success and Init logs no
    // warning.
    if (layerName.empty())
    {
        return true;
    }
    DataObjectRef config;
    if (!FindConfigObject(config))
    {
        return false;
    }
    Read<VariableMap::Float>(config, "guishadowstrength", shadowStrength);
    ReadFrames(config, "guitimemovingin", timeMovingIn);
    ReadFrames(config, "guitimemovingout", timeMovingOut);
    ReadFrames(config, "guitimeturningonlight", timeTurningOnLight);
    ReadFrames(config, "guitimeturningofflight", timeTurningOffLight);
    if (const Vec3f* start = Find<VariableMap::Vec3>(config, "guistartposmoveingin"))
    {
        // The data holds three numbers; the third is not used.
        startPosMovingIn = {start->x, start->y};
    }
    ReadColor(config, "guitextcolor", textColor);
    ReadColor(config, "guitextshadowcolor", textShadowColor);
    ReadWide(config, "guifont", fontName);
    Read<VariableMap::UShort>(config, "guifontsize", fontSize);
    ReadWide(config, "guitextalignmenthor", alignmentHorizontal);
    ReadWide(config, "guitextalignmentver", alignmentVertical);
    ReadWide(config, "guitextalignment", alignmentFit);
    ReadFrames(config, "guiitemsresizetime", itemsResizeTime);
    Read<VariableMap::Float>(config, "guiitemsresizover", itemsResizeOver);
    Read<VariableMap::Float>(config, "guiitemsresizepressed", itemsResizePressed);
    ReadFrames(config, "guiitemsshowing", itemsShowing);
    Read<VariableMap::Bool>(config, "guibuttonalphasensitive", buttonsAlphaSensitive);
    if (const auto* exceptions = Find<VariableMap::StringList>(config, "guibuttonalphasensitiveexceptions"))
    {
        // The new list replaces the old one, so repeated reads do not pile up names. Without the
        // key the earlier list stays.
        alphaSensitiveExceptions.clear();
        for (const std::string& exception : *exceptions)
        {
            alphaSensitiveExceptions.push_back(ToWide(exception));
        }
    }
    return ReadCustomConfig(config);
}

// An override runs after the style fields are filled. Its false answer makes Init and Reload write
// a log line, but neither stops loading because of it.
bool Layer::ReadCustomConfig(const DataObjectRef& config)
{
    (void)config;
    return true;
}

// The configuration is read first because the later steps use its fields, and the style is applied
// after OnInit so that it also reaches components made there. A missing configuration or table is
// only logged; the result depends on OnInit and PostInit. After a failure loaded stays false, so
// another call tries again.
bool Layer::Init(bool defer)
{
    // This comes before deferred is changed, so a repeated Init has no effect on a loaded layer.
    if (loaded)
    {
        return true;
    }
    deferred = defer;
    // True here means that the request was noted; loaded is still false.
    if (defer)
    {
        return true;
    }
    LifeGuard self(lifeMark);
    if (!ReadConfig())
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Could not load controller file #, using default values",
                         layerName);
    }
    // A retry after a failed OnInit or PostInit keeps the components the table already gave (read
    // again, every part would exist twice) but drops what the failed attempt attached to them, as
    // Reload does, so handlers and controllers are not doubled.
    if (tableLoaded)
    {
        ClearControllersAndHandlers();
    }
    else if (!layerName.empty())
    {
        tableLoaded = LoadContainer(this, layerName) != nullptr;
        if (!tableLoaded)
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load gui layer: #", layerName);
        }
    }
    // ApplyStyle(false) does not repeat this, so a sensitivity that OnInit gives to a single
    // component is kept.
    ApplyAlphaSensitivity();
    loaded = OnInit();
    if (self.Destroyed())
    {
        return false;
    }
    // The flag is tested after OnInit, so a derived layer can still clear it there.
    if (createDefaultControllers)
    {
        CreateDefaultControllers();
    }
    ApplyStyle(false);
    // PostInit stands on the left so that it runs even when OnInit has failed; with the operands
    // swapped it would be skipped.
    loaded = PostInit() && loaded;
    return loaded;
}

void Layer::Unload()
{
    Container::Unload();
    // If this stayed true, the next Init would take the retry branch, which clears handlers but
    // reads no table, and the layer would stay without its table components.
    tableLoaded = false;
}

bool Layer::Reload()
{
    if (!loaded)
    {
        return false;
    }
    if (!ReadConfig())
    {
        LogConsoleFormat(LOGSOURCE(), L"#", layerName);
    }
    // OnInit and CreateDefaultControllers attach their handlers and controllers again below, so
    // the old ones have to go first or they would act twice.
    ClearControllersAndHandlers();
    loaded = false;
    LifeGuard self(lifeMark);
    loaded = OnInit();
    if (self.Destroyed())
    {
        return false;
    }
    CreateDefaultControllers();
    ApplyStyle(true);
    loaded = PostInit() && loaded;
    return loaded;
}

void Layer::ClearControllersAndHandlers()
{
    ResetControllers();
    RemoveEventHandlers();
    for (Component* child : children)
    {
        child->RemoveEventHandlers();
    }
}

void Layer::ApplyStyle(bool alphaSensitivity)
{
    SetTextColors(textColor, textShadowColor);
    SetFont(fontName, fontSize);
    SetTextAlignment(alignmentHorizontal, alignmentVertical, alignmentFit);
    if (alphaSensitivity)
    {
        ApplyAlphaSensitivity();
    }
    // This has to follow the layer-wide calls above, which would otherwise overwrite the styles of
    // the named components.
    ApplyCustomTexts();
    Update();
}

// The layer-wide value is set first and the exceptions are flipped afterwards; in the reverse
// order they would be lost. With buttonsAlphaSensitive true, a listed child gets false. Names are
// compared exactly, including case, and a name without a matching child has no effect.
void Layer::ApplyAlphaSensitivity()
{
    SetAlphaSensitive(buttonsAlphaSensitive);
    for (Component* child : children)
    {
        const bool exception = std::find(alphaSensitiveExceptions.begin(), alphaSensitiveExceptions.end(),
                                         child->name) != alphaSensitiveExceptions.end();
        if (exception)
        {
            child->SetAlphaSensitive(!buttonsAlphaSensitive);
        }
    }
}

bool Layer::LoadDeferred()
{
    const bool result = Init(false);
    // Init(false) has just cleared the flag. Setting it again lets the next Show or EnsureLoaded
    // retry a load that failed.
    deferred = true;
    return result;
}

void Layer::Show()
{
    if (!loaded && deferred && !LoadDeferred())
    {
        return;
    }
    // Stops a layer that is neither loaded nor deferred, such as one whose direct Init(false)
    // failed.
    if (!loaded)
    {
        return;
    }
    OnShow();
}

void Layer::Hide()
{
    OnHide();
}

// The qualified call goes straight to the container; an unqualified Show would come back through
// Layer::Show without end. An override has to call this version if the container is to be shown.
// OnHide works the same way.
void Layer::OnShow()
{
    Container::Show();
}

void Layer::OnHide()
{
    Container::Hide();
}

bool Layer::EnsureLoaded()
{
    if (!loaded && deferred && !LoadDeferred())
    {
        return false;
    }
    return loaded;
}

std::uint32_t Layer::GetAlignmentFlags() const
{
    return AlignmentFlags(alignmentHorizontal, alignmentVertical, alignmentFit);
}

// Gives the general style only; the "customtext" entries are not looked at.
void Layer::ApplyTextStyle(Component* component) const
{
    if (!component)
    {
        return;
    }
    component->SetFont(fontName, fontSize);
    component->SetTextAlignment(alignmentHorizontal, alignmentVertical, alignmentFit);
    component->SetTextColors(textColor, textShadowColor);
}

// The lists run in parallel: entry i of each belongs to the component named by entry i of
// "customtext". With a layer font size of 12, three names and the sizes 0 and 20, the first
// component keeps 12, the second gets 20 and the third, having no entry, keeps 12.
void Layer::ApplyCustomTexts()
{
    using namespace layer_config;
    if (layerName.empty())
    {
        return;
    }
    DataObjectRef config;
    if (!FindConfigObject(config))
    {
        return;
    }
    const auto* names = Find<VariableMap::StringList>(config, "customtext");
    if (!names)
    {
        return;
    }
    for (std::size_t i = 0; i < names->size(); ++i)
    {
        // These copies are made anew for each name, so a missing entry falls back to the layer's
        // style and not to that of the previous component.
        std::wstring fit = alignmentFit;
        std::wstring horizontal = alignmentHorizontal;
        std::wstring vertical = alignmentVertical;
        std::wstring font = fontName;
        std::uint16_t size = fontSize;
        GuiColor color = textColor;
        TakeWord(config, "customtextalignment", i, fit);
        TakeWord(config, "customtextalignmenthor", i, horizontal);
        TakeWord(config, "customtextalignmentver", i, vertical);
        TakeWord(config, "customtextfont", i, font);
        const std::uint16_t* customSize = EntryOf<VariableMap::UShortList>(config, "customtextsize", i);
        if (customSize && *customSize != 0)
        {
            size = *customSize;
        }
        TakeChannel(config, "customtextcolorr", i, color.r);
        TakeChannel(config, "customtextcolorg", i, color.g);
        TakeChannel(config, "customtextcolorb", i, color.b);
        TakeChannel(config, "customtextcolora", i, color.a);
        const std::wstring name = ToWide((*names)[i]);
        // Only the first direct child with the name is styled, and a name that matches none is
        // passed over.
        const auto match =
            std::find_if(children.begin(), children.end(), [&](const Component* child) { return child->name == name; });
        if (match == children.end())
        {
            continue;
        }
        (*match)->SetFont(font, size);
        (*match)->SetTextAlignment(horizontal, vertical, fit);
        (*match)->SetTextColors(color, textShadowColor);
    }
}

// Durations and targets are taken from the fields at this moment, so changed fields need new
// controllers, as Reload makes them. The layer is first put at the start position so that the
// move-in has a distance to cover.
void Layer::CreateDefaultControllers()
{
    SetRelPos(startPosMovingIn[0], startPosMovingIn[1], true);

    auto* moveIn = new ControllerSetUVPosSize(this);
    moveIn->duration = timeMovingIn;
    moveIn->targetValues = {0.0f, 0.0f, 1.0f, 1.0f};
    moveIn->requiredTrue.push_back(Condition::Query<Container>(this, &Container::IsShowing));
    moveIn->AddFinishedHandler(NewCallback<MethodCallback<Container, void>>(this, &Container::FinishShow));

    auto* moveOut = new ControllerSetUVPosSize(this);
    moveOut->duration = timeMovingOut;
    // Only the first two numbers differ from the move-in target, so the layer changes its position
    // and keeps its size.
    moveOut->targetValues = {startPosMovingIn[0], startPosMovingIn[1], 1.0f, 1.0f};
    moveOut->requiredTrue.push_back(Condition::Query<Container>(this, &Container::IsHiding));
    moveOut->AddFinishedHandler(NewCallback<MethodCallback<Container, void>>(this, &Container::FinishHide));

    auto* lightOn = new ControllerSetColor(this);
    lightOn->duration = timeTurningOnLight;
    lightOn->target = {kGuiWhite, kGuiTransparentBlack, kGuiWhite};
    // Either state is enough, so the light target holds during the move-in and after it.
    lightOn->anyTrue.push_back(Condition::Query<Container>(this, &Container::IsShowing));
    lightOn->anyTrue.push_back(Condition::Query<Container>(this, &Container::IsShown));

    auto* lightOff = new ControllerSetColor(this);
    lightOff->duration = timeTurningOffLight;
    // A strength of 0.4 gives the grey {0.4, 0.4, 0.4, 1}: a lower value is darker, and the alpha
    // of 1 dims the layer without fading it out.
    lightOff->target = {{shadowStrength, shadowStrength, shadowStrength, 1.0f}, kGuiTransparentBlack, kGuiWhite};
    lightOff->anyTrue.push_back(Condition::Query<Container>(this, &Container::IsHidden));
    lightOff->anyTrue.push_back(Condition::Query<Container>(this, &Container::IsHiding));
}
} // namespace gui
