/*
 * Answers the GUI's renderer, texture factory and texture interfaces with fixed values, so layout
 * and drawing code runs without a graphics device. One NullRenderer can be registered in both
 * roles. Its creation methods each return a new BenchTexture holding one reference for the caller,
 * and the texture deletes itself when Release takes the count to zero.
 */
#pragma once
// GUI textures without pixels and a GUI renderer that draws nothing and measures every character
// 7 x 14 pixels: with them a benchmark times only the GUI's own work.
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureFactory.h"

#include <string>

namespace bench_gui
{
// The private destructor rules out stack objects and outside deletes: a texture lives on the heap
// and ends through Release.
class BenchTexture : public gui::GuiTexture
{
public:
    // From the initial count of 1, one AddReference and two Release calls reach 0 and delete the
    // object, after which the pointer is dead. The counter is a plain integer, so calls must not
    // come from several threads at once.
    void Release() override
    {
        if (--m_references == 0)
        {
            delete this;
        }
    }
    void OnDeviceChange(std::int32_t) override {}
    // Compares with the fixed name, not the one passed to LoadTexture: a texture loaded as icon
    // answers false to icon.
    bool AcceptsKey(const std::wstring& key) const override { return key == m_name; }
    std::uint32_t GetMemorySize() const override { return 32 * 32 * 4; }
    void AddReference() override { ++m_references; }
    std::int32_t GetReferenceCount() const override { return m_references; }
    const std::wstring& GetName() const override { return m_name; }
    std::uint32_t GetWidth() const override { return 32; }
    std::uint32_t GetHeight() const override { return 32; }
    bool IsOpaqueAt(std::int32_t, std::int32_t) override { return true; }

private:
    ~BenchTexture() override = default;
    std::wstring m_name = L"bench";
    std::int32_t m_references = 1;
};

// Textures without pixels and a renderer that draws nothing: only the GUI's own work remains.
class NullRenderer : public gui::IGuiRenderer, public gui::GuiTextureFactory
{
public:
    void Begin() override {}
    void End() override {}
    void SetViewport(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void RestoreViewport() override {}
    const std::wstring& GetFontName(std::int32_t) const override { return m_face; }
    std::int32_t GetFontSize(std::int32_t) const override { return 10; }
    // Every font gets index 0, the same index GetFont answers.
    std::int32_t AddFont(const std::wstring&, std::int32_t, bool) override { return 0; }
    bool SetFont(std::int32_t) override { return true; }
    std::int32_t GetFont() const override { return 0; }
    void DrawText(const gui::GuiTextRect&, const gui::GuiColor&, std::uint32_t, const wchar_t*, std::int32_t) override
    {
    }
    // Moves only right and bottom: 8 characters from left 100 give right 156. The text is not
    // read, so a line feed counts as one more character and adds no height.
    void MeasureText(gui::GuiTextRect& rect, const wchar_t*, std::int32_t length, std::uint32_t) override
    {
        rect.right = rect.left + 7 * length;
        rect.bottom = rect.top + 14;
    }
    void DrawImage(const gui::GuiSpriteTransform&, gui::GuiTexture*, const gui::GuiColor&, const gui::GuiColor&,
                   const gui::GuiTexelRect*, bool) override
    {
    }
    void DrawLines(const gui::GuiPoint*, std::int32_t, const gui::GuiColor&, float) override {}
    void DrawRect(const gui::GuiPoint&, const gui::GuiPoint&, const gui::GuiColor&, float) override {}

    gui::GuiTexture* CreateColorTexture(std::uint32_t, const gui::GuiColor&) override { return new BenchTexture; }
    gui::GuiTexture* LoadTexture(const std::wstring&) override { return new BenchTexture; }
    gui::GuiTexture* CreateTexture() override { return new BenchTexture; }

private:
    std::wstring m_face = L"Arial";
};
} // namespace bench_gui
