/*
 * Checks the font manager against real GDI-style drawing: fonts are kept per face and height,
 * Latin-1 text is measured and drawn at the requested size, and font files load both plain and
 * scrambled. The manager owns a device context that measuring and drawing share, so the font
 * selected there last decides what MeasureText answers.
 */
#include "base/fonts/FontManagerImpl.h"

#include "TempFolder.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FileEncrypted.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class FontManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLogFolder(temp.ProgramPath() + L"\\log\\"); }
    // The manager is a singleton, so it is deleted after each test; otherwise its fonts and its
    // selected font would carry over into the next one.
    void TearDown() override { DeleteSingleton<FontManagerImpl>(); }

    // Draws the text in white into a bitmap of its measured size; answers the lit pixels.
    int Render(const std::wstring& text, HFONT font, std::uint16_t& width, std::uint16_t& height)
    {
        FontManagerImpl* fonts = FONTMANAGER();
        // The font has to be selected before measuring, because MeasureText is not told which font
        // to use.
        SelectObject(fonts->GetDC(), font);
        fonts->MeasureText(text, width, height);
        if (width == 0 || height == 0)
        {
            return 0;
        }
        HGDIOBJ bitmap = CreateBitmap32(width, height);
        // The previous bitmap is remembered so that it can be put back below: GDI does not allow a
        // bitmap to be deleted while it is selected.
        HGDIOBJ previous = SelectObject(fonts->GetDC(), bitmap);
        SetTextColor(fonts->GetDC(), RGB(255, 255, 255));
        RECT rect{0, 0, width, height};
        DrawTextW(fonts->GetDC(), text.c_str(), static_cast<int>(text.size()), &rect, DT_NOCLIP);
        int w = 0;
        int h = 0;
        const std::uint32_t* pixels = BitmapPixels(bitmap, &w, &h);
        int lit = 0;
        for (int i = 0; pixels && i < w * h; ++i)
        {
            // The mask ignores the top byte, so a pixel counts as lit when red, green or blue is
            // not zero, including the grey edges of smoothed letters.
            lit += (pixels[i] & 0x00FFFFFFu) != 0 ? 1 : 0;
        }
        SelectObject(fonts->GetDC(), previous);
        DeleteObject(bitmap);
        return lit;
    }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(FontManagerTest, FontsAreMadeOncePerFaceAndHeight)
{
    FontManagerImpl* fonts = FONTMANAGER();
    HFONT small = fonts->GetFont(L"DejaVu Sans", 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(fonts->GetFont(L"DejaVu Sans", 16), small);
    EXPECT_NE(fonts->GetFont(L"DejaVu Sans", 32), small);
    // Faces compare exactly.
    EXPECT_NE(fonts->GetFont(L"dejavu sans", 16), small);
    // A face nobody has still draws, with the default face.
    EXPECT_NE(fonts->GetFont(L"No Such Face", 16), nullptr);
}

TEST_F(FontManagerTest, Latin1TextRendersAtTheFontSize)
{
    FontManagerImpl* fonts = FONTMANAGER();
    const std::wstring text = L"Zoo \u00C4pfel \u00DF \u00E9t\u00E9 \u00FF";
    std::uint16_t width16 = 0;
    std::uint16_t height16 = 0;
    EXPECT_GT(Render(text, fonts->GetFont(L"DejaVu Sans", 16), width16, height16), 0);
    std::uint16_t width32 = 0;
    std::uint16_t height32 = 0;
    EXPECT_GT(Render(text, fonts->GetFont(L"DejaVu Sans", 32), width32, height32), 0);
    EXPECT_GE(height16, 14);
    EXPECT_LE(height16, 20);
    // Twice the font size should give about twice the extent; 1.5 times leaves room for rounding.
    // With a height of 16, the larger font must measure more than 24.
    EXPECT_GT(width32, width16 * 3 / 2);
    EXPECT_GT(height32, height16 * 3 / 2);

    // A line break measures two lines.
    std::uint16_t width = 0;
    std::uint16_t twoLines = 0;
    fonts->MeasureText(L"Lion\nTiger", width, twoLines);
    // This relies on the size 32 font still being selected from the last Render call, which is why
    // height32 is the measure of one line.
    EXPECT_EQ(twoLines, height32 * 2);
    std::uint16_t none = 1;
    fonts->MeasureText(L"", width, none);
    EXPECT_EQ(width, 0);
}

TEST_F(FontManagerTest, FontFilesFromTheDataFolder)
{
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    ASSERT_TRUE(std::filesystem::exists(system));
    const std::string bytes = testsupport::ReadFile(system);
    const std::vector<std::uint8_t> content(bytes.begin(), bytes.end());
    // The same font is stored twice, scrambled and plain, so that both ways of loading are tried
    // with content known to be a valid font.
    const std::vector<std::uint8_t> image = FileEncrypted::BuildImage(content, L"mono.ttf", L"key");
    temp.Write("font/mono.eft", std::string(image.begin(), image.end()));
    temp.Write("font/plain.ttf", bytes);
    temp.Write("font/broken.ttf", "not a font at all");

    FontManagerImpl* fonts = FONTMANAGER();
    FileEncrypted scrambled(temp.ProgramPath() + L"\\font\\mono.eft", ScrambleSettings{L"key"});
    EXPECT_TRUE(fonts->AddFontData(scrambled, L"mono.eft"));
    EXPECT_TRUE(fonts->AddFontFile(temp.ProgramPath() + L"\\font\\plain.ttf"));
    // Content that is not a font and a file that does not exist both answer false.
    EXPECT_FALSE(fonts->AddFontFile(temp.ProgramPath() + L"\\font\\broken.ttf"));
    EXPECT_FALSE(fonts->AddFontFile(temp.ProgramPath() + L"\\font\\missing.ttf"));
}
