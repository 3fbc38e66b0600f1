// The console overlay over the staged run folder: the manager's Initialize finds every picture the
// overlay names among the generated bundled pictures, read from disk and decoded by the engine's
// image readers, and puts each on its part.
#include "LayoutTestSupport.h"
#include "TempFolder.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/manager/ConsoleOverlayTextures.h"
#include "base/gui/widgets/Console.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiTGAReader.h"

#include <filesystem>
#include <set>
#include <string>

using namespace gui;

namespace
{
// Textures read from the staged run folder, which stands for the program folder here.
class StagedTextureFactory : public GuiTextureFactory
{
public:
    explicit StagedTextureFactory(GuiTextureFactory& others) : m_others(others) {}

    // Colour textures and blank textures need no file, so both calls go straight to the wrapped
    // factory, and LoadTexture alone has its own behaviour here.
    GuiTexture* CreateColorTexture(std::uint32_t size, const GuiColor& color) override
    {
        return m_others.CreateColorTexture(size, color);
    }
    GuiTexture* CreateTexture() override { return m_others.CreateTexture(); }

    GuiTexture* LoadTexture(const std::wstring& path) override
    {
        // Each wide character is narrowed to one byte, which keeps the path intact only while the
        // names stay ASCII.
        const std::string relative(path.begin(), path.end()); // the overlay's names are ASCII
        const std::filesystem::path file = std::filesystem::path(MENAGERIE_RUN_DIR) / relative;
        // A missing file gives null and leaves no entry in loaded, so it shows up when the test
        // compares the sets.
        if (!std::filesystem::is_regular_file(file))
        {
            return nullptr;
        }
        const std::string bytes = testsupport::ReadFile(file);
        NiTGAReader tga;
        NiPNGReader png;
        // Both readers live on the stack until the function returns, so the reference stays valid.
        // The match is exact: anything but ".png" goes to the TGA reader, ".PNG" included.
        NiImageReader& reader = file.extension() == ".png" ? static_cast<NiImageReader&>(png) : tga;
        NiPixelDataPtr pixels = reader.ReadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (!pixels)
        {
            return nullptr;
        }
        std::vector<std::uint8_t> alpha; // empty: opaque
        // With four bytes per pixel, the alpha is the last byte of each: a 2x1 picture has 8
        // bytes, and the loop takes those at 3 and 7. The cast widens the width before the
        // multiplication.
        if (pixels->GetPixelStride() == 4)
        {
            for (std::size_t i = 3; i < static_cast<std::size_t>(pixels->GetWidth()) * pixels->GetHeight() * 4; i += 4)
            {
                alpha.push_back(pixels->GetPixels()[i]);
            }
        }
        // Recorded after decoding, so an entry means the picture was both found and readable. The
        // key is the path as requested, which is what the overlay's names are compared with.
        loaded.insert(path);
        return new TestGuiTexture(path, pixels->GetWidth(), pixels->GetHeight(), std::move(alpha));
    }

    std::set<std::wstring> loaded;

private:
    GuiTextureFactory& m_others;
};

class BundledConsolePicturesTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        GUITEXTUREMANAGER()->SetFactory(&staged);
    }

    void TearDown() override
    {
        // The base's factory goes back before the base tears down, so the texture manager is not
        // left pointing at staged, which dies with this fixture.
        GUITEXTUREMANAGER()->SetFactory(&renderer);
        LayoutTest::TearDown();
    }

    // A null component, one that is not a picture and a picture without a texture all give
    // "(none)", so a missing part fails the comparison instead of crashing the test.
    static std::wstring TextureNameOf(const Component* component)
    {
        const auto* picture = dynamic_cast<const Picture*>(component);
        return picture && picture->texture ? picture->texture->GetName() : L"(none)";
    }

    StagedTextureFactory staged{renderer};
};
} // namespace

TEST_F(BundledConsolePicturesTest, InitializeLoadsEveryConsolePictureFromTheStagedData)
{
    ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(MENAGERIE_RUN_DIR) / "cast" / "menu" / "console"))
        << "the run folder is staged by the build";
    Gui()->Initialize(screen.width, screen.height);
    EXPECT_EQ(ConsoleLinesWith(L"could not load"), 0u);
    const auto names = ConsoleOverlayTextures::All();
    // Comparing whole sets catches both directions: a listed picture that did not load, and a
    // loaded one that is not listed.
    EXPECT_EQ(staged.loaded, std::set<std::wstring>(names.begin(), names.end()));

    Console* console = ExistingConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(TextureNameOf(console->backgroundComponent), ConsoleOverlayTextures::kBackground);
    ScrollBar* bar = console->verticalBar;
    ASSERT_TRUE(bar && bar->decreaseButton && bar->increaseButton && bar->slider && bar->slider->thumb);
    EXPECT_EQ(TextureNameOf(bar->decreaseButton->GetPicture(0)), ConsoleOverlayTextures::kScrollTop);
    EXPECT_EQ(TextureNameOf(bar->increaseButton->GetPicture(0)), ConsoleOverlayTextures::kScrollBottom);
    EXPECT_EQ(TextureNameOf(bar->slider->thumb->GetPicture(0)), ConsoleOverlayTextures::kScrollThumb);
}
