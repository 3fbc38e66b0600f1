#pragma once
// A 1024 × 768 screen for benchmarks of GUI layouts, with the layout and picture folders the
// benchmark stages.
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport
{
class BenchScreen : public gui::IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return 1024; }
    std::int32_t GetScreenHeight() const override { return 768; }
    std::vector<std::wstring> GetLayoutFolders() const override { return layoutFolders; }
    std::vector<std::wstring> GetTextureFolders() const override { return castFolders; }

    // The screen becomes the GUI's application and the GUI manager starts on its size.
    void Install()
    {
        gui::SetGuiApplication(this);
        gui::GUIMANAGER()->Initialize(GetScreenWidth(), GetScreenHeight());
    }
    // The same with the layout and picture folders the benchmark stages.
    void Install(std::vector<std::wstring> layouts, std::vector<std::wstring> casts)
    {
        layoutFolders = std::move(layouts);
        castFolders = std::move(casts);
        Install();
    }

    std::vector<std::wstring> layoutFolders;
    std::vector<std::wstring> castFolders;
};
} // namespace benchsupport
