#pragma once
// The GUI's house style: colours of disabled, pressed and highlighted elements, tool tips, combo
// boxes and texts, the default font and text alignment, the timings of the standard animations
// and a few switches. Every value has a default and can be overridden by the data-store object
// "stdvalues" of the folder "menucontrollers\<width>x<height>" or else "menucontrollers".
// Components copy what they need when they are built, so a later change reaches only new ones.
// Times are configured in milliseconds and kept in event-system ticks (unsigned 16-bit).
#include "base/GameObject/VariableTypes.h"
#include "base/gui/core/GuiColor.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gui
{
// Text alignment bits (as texts keep them).
inline constexpr std::uint32_t kAlignBottom = 1;
inline constexpr std::uint32_t kAlignCenter = 2;
inline constexpr std::uint32_t kAlignMiddle = 4;
inline constexpr std::uint32_t kAlignLeft = 8;
inline constexpr std::uint32_t kAlignRight = 16;
inline constexpr std::uint32_t kAlignTop = 32;
inline constexpr std::uint32_t kAlignFit = 64;
inline constexpr std::uint32_t kAlignNoClip = 128;

// Horizontal "right" 16, "center" 2, else 8; vertical "top" 32, "bottom" 1, else 4; clipping
// "noclip" 128, else 64. Words compare exactly (case-sensitive).
std::uint32_t AlignmentFlags(const std::wstring& horizontal, const std::wstring& vertical,
                             const std::wstring& clipping);

class StdValues
{
public:
    // The defaults (times converted with the event system's tick length).
    StdValues();
    StdValues(const StdValues&) = delete;
    StdValues& operator=(const StdValues&) = delete;

    // Takes every key the "stdvalues" object holds with the expected type; the others keep their
    // value, and nothing is added to the object. False when no folder holds the object.
    virtual bool ReadConfig();
    virtual ~StdValues();

    // "menucontrollers\<width>x<height>" (the GUI application's screen size) when it holds
    // "stdvalues", else "menucontrollers" when that does.
    bool FindConfigFolder(std::wstring& folder) const;

    std::wstring GetFontName() const { return fontName; }
    std::wstring GetHorizontalAlignment() const { return textAlignmentHorizontal; }
    std::wstring GetVerticalAlignment() const { return textAlignmentVertical; }
    // Horizontal "right" 16, "center" 2, else 8; vertical "top" 32, "bottom" 1, else 4; clipping
    // "noclip" 128, else 64. Words compare exactly.
    std::uint32_t GetAlignmentFlags() const;

    // The keys ReadConfig reads with their data-store type names ("float", "ushort", "ulong",
    // "string", "bool", "vec3float"), in reading order.
    static std::vector<std::pair<std::string, std::string>> ConfigKeyTypes();

    GuiColor blinkColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t blinkInterval = 50;
    GuiColor disabledColor{1.0f, 1.0f, 1.0f, 0.2f};
    float componentResizeOver = 1.1f;
    float componentResizePressed = 1.0f;
    std::uint16_t componentResizeTime = 0;
    std::uint16_t componentColorizeTime = 0;
    std::wstring fontName = L"Arial";
    std::uint16_t fontSize = 10;
    GuiColor textColor{0.0f, 0.0f, 0.0f, 1.0f};
    GuiColor textShadowColor{0.0f, 0.0f, 0.0f, 0.2f};
    GuiColor comboBoxBackColor{0.1f, 0.1f, 0.8f, 1.0f};
    GuiColor comboBoxHighlightColor{0.6f, 0.6f, 1.0f, 1.0f};
    GuiColor pressedColor{0.5f, 0.5f, 0.5f, 1.0f};
    GuiColor highlightColor{0.05f, 0.05f, 0.05f, 0.0f};
    GuiColor toolTipBackColor{0.0f, 0.0f, 0.0f, 0.7f};
    GuiColor toolTipOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    GuiColor toolTipTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    GuiColor toolTipTextShadowColor{0.14f, 0.14f, 0.14f, 1.0f};
    float shadowStrength = 0.6f;
    std::uint16_t timeMovingIn = 0;
    std::uint16_t timeMovingOut = 0;
    std::uint16_t timeTurningOnLight = 0;
    std::uint16_t timeTurningOffLight = 0;
    float itemsResizeOver = 0.0f;
    float itemsResizePressed = 0.0f;
    std::uint16_t itemsResizeTime = 0;
    std::uint16_t itemsShowing = 0;
    std::wstring textAlignmentHorizontal = L"left";
    std::wstring textAlignmentVertical = L"center";
    std::wstring textClipping = L"fit";
    Vec3f startPosMovingIn{0.0f, 0.0f, 0.0f};
    bool buttonAlphaSensitive = true;

private:
    // Calls the visitor with every key in reading order and the value it feeds.
    template <class Visitor> void VisitConfig(Visitor& visitor);
};

// Seconds (or milliseconds * 0.001) in event-system ticks, truncated, as unsigned 16-bit.
std::uint16_t SecondsToTicks(float seconds);

StdValues* STDVALUES();
} // namespace gui
