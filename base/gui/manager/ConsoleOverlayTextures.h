#pragma once
// The GUI textures of the console overlay, relative to the program folder: its background, the
// two arrows and the thumb of its scroll bar. The overlay loads them and the bundled pictures are
// generated and checked under these names, so they live in one place.
#include <array>

namespace gui
{
struct ConsoleOverlayTextures
{
    static constexpr const wchar_t* kBackground = L"cast/menu/console/back.png";
    static constexpr const wchar_t* kScrollBottom = L"cast/menu/console/scroll_bottom_tsb.tga";
    static constexpr const wchar_t* kScrollTop = L"cast/menu/console/scroll_top_tsb.tga";
    static constexpr const wchar_t* kScrollThumb = L"cast/menu/console/scroll_thumb_tsb.tga";

    static constexpr std::array<const wchar_t*, 4> All()
    {
        return {kBackground, kScrollBottom, kScrollTop, kScrollThumb};
    }
};
} // namespace gui
