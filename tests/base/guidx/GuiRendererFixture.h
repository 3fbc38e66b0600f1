#pragma once
// A GUI renderer on the headless 64 x 48 device (default font "DejaVu Sans" at 10 points), with
// the frame's back buffer read back through GetRenderTargetData and GUI textures made from words.
// The GUI relation maps the screen size to itself, so the screen is its own reference height and
// a font of n points is MulDiv(n, 96, 72) pixels high (the layout folders read such an entry as
// no entry).
#include "DX9RendererFixture.h"

#include "TempFolder.h"
#include "base/guidx/GuiRendererDX.h"
#include "base/guidx/GuiTextureDX.h"

#include <cstdint>
#include <memory>
#include <vector>

class GuiRendererTest : public DX9RendererTest
{
protected:
    static constexpr std::int32_t kWidth = 64;
    static constexpr std::int32_t kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // Clears the back buffer to `colour` and opens the scene.
    void StartFrame(std::uint32_t colour = 0xFF000000u);
    // Closes the scene and reads the back buffer (X8R8G8B8 words, row by row).
    std::vector<std::uint32_t> FinishFrame();
    // The back buffer as it is now.
    std::vector<std::uint32_t> ReadBackBuffer();
    // A GUI texture showing a width x height A8R8G8B8 texture of the words; the caller releases it.
    GuiTextureDX* MakeGuiTexture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& words);

    static int Red(std::uint32_t word) { return static_cast<int>((word >> 16) & 0xFF); }
    static int Green(std::uint32_t word) { return static_cast<int>((word >> 8) & 0xFF); }
    static int Blue(std::uint32_t word) { return static_cast<int>(word & 0xFF); }
    static std::uint32_t At(const std::vector<std::uint32_t>& screen, int x, int y) { return screen[y * kWidth + x]; }
    // Pixels of the rectangle [left, right) x [top, bottom) with any channel above 100.
    static int Lit(const std::vector<std::uint32_t>& screen, int left, int top, int right, int bottom);

    GuiRendererDX* m_renderer = nullptr;
    std::unique_ptr<testsupport::TempFolder> m_folders;
};
