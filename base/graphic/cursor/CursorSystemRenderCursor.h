#pragma once
// The engine-drawn cursor that stands in for the mouse pointer while recorded input is replayed
// (the system pointer does not follow replayed moves). Made once from the graphic resource
// "cursor" of the folder "system" and kept until released, so every caller shares it.
#include "engine/main/overlays/NiCursor.h"

#include <cstdint>
#include <string>

class NiRenderer;

// Finds the file of a graphic resource by folder key and name (both lower case); false when
// there is none. The graphic data registry answers it once it runs; until then the program gives
// a search of the cast folders.
using GraphicFileLookup = bool (*)(const std::wstring& folder, const std::wstring& name, std::wstring& file);

class RenderCursorCache
{
public:
    static constexpr const wchar_t* kFolder = L"system";
    static constexpr const wchar_t* kName = L"cursor";

    // The shared cursor, made on the first call for the screen (0, 0)-(width, height): its bounds
    // are the screen, its hot spot the picture's top-left pixel. Null, with a console line, when
    // the resource is missing or its picture cannot be used, or without renderer or lookup.
    NiCursor* Get(std::int32_t width, std::int32_t height, NiRenderer* renderer, GraphicFileLookup lookup);
    NiCursor* GetCached() const { return m_spCursor; }
    void Release() { m_spCursor = nullptr; }

private:
    NiCursorPtr m_spCursor;
};
