#pragma once
// The kinds of graphic file the graphic data registers, by the extension its scan searched for.
#include <cstdint>
#include <string>

using GraphicDataKind = std::int32_t;

constexpr GraphicDataKind kGraphicDataTexture = 0;
constexpr GraphicDataKind kGraphicDataBmp = 1;
constexpr GraphicDataKind kGraphicDataPng = 2;
constexpr GraphicDataKind kGraphicDataTga = 3;
constexpr GraphicDataKind kGraphicDataDds = 4;
constexpr GraphicDataKind kGraphicDataScene = 5;
constexpr GraphicDataKind kGraphicDataActor = 6;
constexpr GraphicDataKind kGraphicDataAnimation = 7;
constexpr GraphicDataKind kGraphicDataSpeedTree = 8;
constexpr std::int32_t kGraphicDataKindCount = 9;

// The searched extension in upper case ("NIF", "MOD", ...), compared exactly: any other text,
// lower case included, is a plain texture (kind 0).
GraphicDataKind GraphicDataKindOfExtension(const std::wstring& extension);

// Kinds 1 to 4: the image files.
constexpr bool IsGraphicDataImageKind(GraphicDataKind kind)
{
    return kind >= kGraphicDataBmp && kind <= kGraphicDataDds;
}
