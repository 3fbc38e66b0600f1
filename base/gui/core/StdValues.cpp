/*
 * Holds the GUI's style values, first as defaults and then as the data store overrides them. One
 * template walks a fixed list of keys, each paired with the field it feeds, and hands every pair
 * to a visitor: ConfigReader overwrites the fields whose keys it finds, while KeyCollector only
 * notes names and types, so both work from the same list. Construction already asks the event
 * system for its tick length; ReadConfig comes afterwards and replaces values in place. Alignment
 * is kept as words and turned into bit flags on request.
 */
#include "base/gui/core/StdValues.h"

#include "base/Application/EventSystem.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

namespace gui
{
namespace std_values
{
constexpr wchar_t kFolder[] = L"menucontrollers";
constexpr wchar_t kObject[] = L"stdvalues";
constexpr float kDefaultComponentTime = 0.15f;
constexpr float kDefaultLayerTime = 0.25f;

// A time read as milliseconds and kept in ticks.
struct Ticks
{
    // A reference, so writing through the temporary made in VisitConfig changes the StdValues
    // field itself. The wrapper also selects the converting overload; a bare 16-bit value such as
    // fontSize is stored unscaled.
    std::uint16_t& value;
};

// Four keys of one colour, read in the order given (the channel letters r, g, b, a).
struct ColorKeys
{
    const char* prefix;
    // Sets only the sequence of the four lookups. Each letter also names its channel, so "arbg"
    // still puts the b key into b.
    const char* order;
    GuiColor& color;
};

// Returns a reference so that the visitor writes straight into the colour. Any letter other than
// r, g and b selects alpha.
float& Channel(GuiColor& color, char letter)
{
    switch (letter)
    {
    case 'r':
        return color.r;
    case 'g':
        return color.g;
    case 'b':
        return color.b;
    default:
        return color.a;
    }
}

// Reads each key the object holds with the expected type.
class ConfigReader
{
public:
    explicit ConfigReader(const DataObjectRef& object) : m_object(object) {}

    void operator()(const char* key, float& value) { Read<VariableMap::Float>(key, value); }
    void operator()(const char* key, std::uint16_t& value) { Read<VariableMap::UShort>(key, value); }
    void operator()(const char* key, std::uint32_t& value) { Read<VariableMap::ULong>(key, value); }
    void operator()(const char* key, bool& value) { Read<VariableMap::Bool>(key, value); }
    void operator()(const char* key, Vec3f& value) { Read<VariableMap::Vec3>(key, value); }
    void operator()(const char* key, std::wstring& value)
    {
        // The store holds narrow text, so it is read into a local and widened only when the key
        // was found.
        std::string text;
        if (Read<VariableMap::String>(key, text))
        {
            value = ToWide(text);
        }
    }
    void operator()(const char* key, Ticks ticks)
    {
        std::uint16_t milliseconds = 0;
        // Goes through seconds: 250 becomes 0.25 s, which at a tick of 0.1 s is 2.5 and is kept as
        // 2 ticks.
        if (Read<VariableMap::UShort>(key, milliseconds))
        {
            ticks.value = SecondsToTicks(static_cast<float>(milliseconds) * 0.001f);
        }
    }

private:
    template <VariableMap M, class T> bool Read(const char* key, T& value)
    {
        // The result tells the string and Ticks overloads whether their local was filled; without
        // it a missing key would overwrite the field with an empty text or 0.
        if (!Config::Has<M>(key, m_object))
        {
            return false;
        }
        value = Config::Get<M>(key, m_object, nullptr, value);
        return true;
    }

    // Not a copy: the object must outlive the reader, which ReadConfig ensures by declaring the
    // object first.
    const DataObjectRef& m_object;
};

// Lists the keys with their data-store type names.
class KeyCollector
{
public:
    std::vector<std::pair<std::string, std::string>> keys;

    void operator()(const char* key, float&) { keys.emplace_back(key, "float"); }
    void operator()(const char* key, std::uint16_t&) { keys.emplace_back(key, "ushort"); }
    void operator()(const char* key, std::uint32_t&) { keys.emplace_back(key, "ulong"); }
    void operator()(const char* key, bool&) { keys.emplace_back(key, "bool"); }
    void operator()(const char* key, Vec3f&) { keys.emplace_back(key, "vec3float"); }
    void operator()(const char* key, std::wstring&) { keys.emplace_back(key, "string"); }
    // Listed by what the store holds, the milliseconds as ushort, not by the ticks they become.
    void operator()(const char* key, Ticks) { keys.emplace_back(key, "ushort"); }
};

template <class Visitor> void VisitColor(Visitor& visitor, const ColorKeys& keys)
{
    for (const char* letter = keys.order; *letter; ++letter)
    {
        // "guitextcolor" and 'r' give "guitextcolorr". The string lives for one pass only, so a
        // visitor that keeps the key has to copy it, as KeyCollector does.
        const std::string key = std::string(keys.prefix) + *letter;
        visitor(key.c_str(), Channel(keys.color, *letter));
    }
}
} // namespace std_values

std::uint16_t SecondsToTicks(float seconds)
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    // Written as negated comparisons so that NaN also ends here, along with zero and negative
    // values; this also keeps the division below from dividing by zero.
    if (!(tick > 0.0f) || !(seconds > 0.0f))
    {
        return 0;
    }
    const float ticks = seconds / tick;
    // The limit is tested before the cast because converting a float beyond the 16-bit range is
    // undefined behaviour.
    return ticks >= 65535.0f ? std::uint16_t{65535} : static_cast<std::uint16_t>(ticks);
}

// The defaults become ticks here, once; a later change of the tick interval does not rescale them.
// The two item times are not converted and start at 0.
StdValues::StdValues()
    : componentResizeTime(SecondsToTicks(std_values::kDefaultComponentTime)),
      componentColorizeTime(SecondsToTicks(std_values::kDefaultComponentTime)),
      timeMovingIn(SecondsToTicks(std_values::kDefaultLayerTime)),
      timeMovingOut(SecondsToTicks(std_values::kDefaultLayerTime)),
      timeTurningOnLight(SecondsToTicks(std_values::kDefaultLayerTime)),
      timeTurningOffLight(SecondsToTicks(std_values::kDefaultLayerTime))
{
}

StdValues::~StdValues()
{
    ReleaseSingleton(this);
}

// A new setting needs its line here to be both read and listed. The type of the second argument
// picks the visitor's overload and with it the store type, so every visitor needs an overload for
// each type passed.
template <class Visitor> void StdValues::VisitConfig(Visitor& visitor)
{
    using std_values::ColorKeys;
    using std_values::Ticks;
    using std_values::VisitColor;
    VisitColor(visitor, ColorKeys{"guidisabledcolor", "rgba", disabledColor});
    VisitColor(visitor, ColorKeys{"guipressedcolor", "rgba", pressedColor});
    VisitColor(visitor, ColorKeys{"guihighlightcolor", "rgba", highlightColor});
    VisitColor(visitor, ColorKeys{"guiblinkcolor", "rgba", blinkColor});
    visitor("guiblinkinterval", blinkInterval);
    visitor("guicomponentresizeover", componentResizeOver);
    visitor("guicomponentresizepressed", componentResizePressed);
    visitor("guicomponentresizetime", Ticks{componentResizeTime});
    visitor("guicomponentcolorizetime", Ticks{componentColorizeTime});
    VisitColor(visitor, ColorKeys{"guitooltipbackcolor", "rgba", toolTipBackColor});
    VisitColor(visitor, ColorKeys{"guitooltiptextcolor", "rgba", toolTipTextColor});
    VisitColor(visitor, ColorKeys{"guitooltipoutlinecolor", "rbga", toolTipOutlineColor});
    VisitColor(visitor, ColorKeys{"guitooltiptextshadow", "rgba", toolTipTextShadowColor});
    VisitColor(visitor, ColorKeys{"guicomboboxbackcolor", "arbg", comboBoxBackColor});
    VisitColor(visitor, ColorKeys{"guicomboboxhighlightcolor", "arbg", comboBoxHighlightColor});
    visitor("guishadowstrength", shadowStrength);
    visitor("guitimemovingin", Ticks{timeMovingIn});
    visitor("guitimemovingout", Ticks{timeMovingOut});
    visitor("guitimeturningonlight", Ticks{timeTurningOnLight});
    visitor("guitimeturningofflight", Ticks{timeTurningOffLight});
    visitor("guistartposmoveingin", startPosMovingIn);
    VisitColor(visitor, ColorKeys{"guitextcolor", "rgba", textColor});
    VisitColor(visitor, ColorKeys{"guitextshadowcolor", "rgba", textShadowColor});
    visitor("guifont", fontName);
    visitor("guitextalignmenthor", textAlignmentHorizontal);
    visitor("guitextalignmentver", textAlignmentVertical);
    visitor("guitextalignment", textClipping);
    visitor("guifontsize", fontSize);
    visitor("guiitemsresizetime", Ticks{itemsResizeTime});
    visitor("guiitemsresizover", itemsResizeOver);
    visitor("guiitemsresizepressed", itemsResizePressed);
    visitor("guiitemsshowing", Ticks{itemsShowing});
    visitor("guibuttonalphasensitive", buttonAlphaSensitive);
}

bool StdValues::FindConfigFolder(std::wstring& folder) const
{
    const IGuiApplication* application = GetGuiApplication();
    // Without an application the size counts as 0 x 0, so the first lookup asks for a "0x0" folder
    // before falling back to the general one.
    const std::int32_t width = application ? application->GetScreenWidth() : 0;
    const std::int32_t height = application ? application->GetScreenHeight() : 0;
    const std::wstring resolution =
        std::wstring(std_values::kFolder) + L"\\" + std::to_wstring(width) + L"x" + std::to_wstring(height);
    if (DataObjectExists(std_values::kObject, resolution))
    {
        folder = resolution;
        return true;
    }
    if (DataObjectExists(std_values::kObject, std_values::kFolder))
    {
        folder = std_values::kFolder;
        return true;
    }
    return false;
}

// One folder serves all keys: if the resolution folder holds the object, a key missing there is
// not looked up in the general folder but keeps its current value.
bool StdValues::ReadConfig()
{
    std::wstring folder;
    if (!FindConfigFolder(folder))
    {
        return false;
    }
    const DataObjectRef object(std_values::kObject, folder);
    std_values::ConfigReader reader(object);
    VisitConfig(reader);
    return true;
}

std::uint32_t StdValues::GetAlignmentFlags() const
{
    return AlignmentFlags(textAlignmentHorizontal, textAlignmentVertical, textClipping);
}

std::uint32_t AlignmentFlags(const std::wstring& horizontal, const std::wstring& vertical, const std::wstring& clipping)
{
    std::uint32_t flags = kAlignLeft;
    if (horizontal == L"right")
    {
        flags = kAlignRight;
    }
    else if (horizontal == L"center")
    {
        flags = kAlignCenter;
    }
    // Adds one vertical bit to the one horizontal bit. The default word "center" has no branch of
    // its own and reaches kAlignMiddle through the else; with "left" and "fit" the result is 8 + 4
    // + 64 = 76.
    if (vertical == L"top")
    {
        flags |= kAlignTop;
    }
    else if (vertical == L"bottom")
    {
        flags |= kAlignBottom;
    }
    else
    {
        flags |= kAlignMiddle;
    }
    flags |= clipping == L"noclip" ? kAlignNoClip : kAlignFit;
    return flags;
}

std::vector<std::pair<std::string, std::string>> StdValues::ConfigKeyTypes()
{
    // Collected from a scratch record, so the table of keys is the one ReadConfig walks.
    StdValues scratch;
    // The collector ignores the values it is handed, so no configuration has to be read first.
    std_values::KeyCollector collector;
    scratch.VisitConfig(collector);
    return collector.keys;
}

StdValues* STDVALUES()
{
    return AccessSingleton<StdValues>();
}
} // namespace gui
