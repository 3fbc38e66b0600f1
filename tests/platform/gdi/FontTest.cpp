/*
 * Checks the font layer from face lookup to drawn pixels. FontRegistry finds a face by family and
 * style, the face gives metrics for a Windows-style height, and TextRenderer measures and draws
 * lines with it. The expected values assume DejaVu Sans is installed, since missing families fall
 * back to it; the last test registers fonts from memory instead.
 */
#include "platform/gdi/FontFace.h"
#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/FontResources.h"
#include "platform/gdi/TextRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace gdi;

namespace
{
// Counts pixels covered by more than half, so faint antialiased edges do not blur a comparison of
// weights.
int Inked(const TextBitmap& bitmap)
{
    int count = 0;
    for (std::uint8_t v : bitmap.coverage)
    {
        count += v > 128 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(Fonts, MissingWindowsFacesFallBackToDejaVuSans)
{
    for (const wchar_t* family : {L"Arial", L"MS Shell Dlg", L"No Such Family"})
    {
        auto face = FontRegistry::Instance().Find(family, false, false);
        ASSERT_NE(face, nullptr) << "no fonts installed";
        EXPECT_EQ(face->Family(), L"DejaVu Sans");
    }
    // The lower-case name shows that the lookup ignores case.
    auto bold = FontRegistry::Instance().Find(L"dejavu sans", true, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->Bold());
}

TEST(Fonts, MetricsFollowTheWindowsHeightRule)
{
    auto face = FontRegistry::Instance().Find(L"DejaVu Sans", false, false);
    ASSERT_NE(face, nullptr);
    // Positive: the cell height is exactly the request.
    const FontMetrics cell = face->Metrics(30);
    EXPECT_EQ(cell.height, 30);
    // Negative: the em is the request, so the cell is taller.
    const FontMetrics em = face->Metrics(-30);
    EXPECT_GT(em.height, 30);
    EXPECT_LT(em.height, 40);
    EXPECT_GT(em.ascent, em.descent);
}

TEST(Fonts, RendersLatin1TextWithSensibleWidths)
{
    TextRenderer renderer(FontRegistry::Instance().Find(L"Arial", false, false), -20, 400, false);
    ASSERT_TRUE(renderer.Valid());
    const int narrow = renderer.MeasureLine(L"iii");
    const int wide = renderer.MeasureLine(L"WWW");
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(renderer.MeasureLine(L""), 0);
    const TextBitmap bitmap = renderer.RenderLine(L"Zoo \u00e9\u00df\u00fc\u00c6");
    EXPECT_EQ(bitmap.height, renderer.Metrics().height);
    EXPECT_EQ(bitmap.width, renderer.MeasureLine(L"Zoo \u00e9\u00df\u00fc\u00c6"));
    EXPECT_GT(Inked(bitmap), 40);
    // Every Latin-1 letter has a glyph of its own.
    for (wchar_t ch = 0xC0; ch <= 0xFF; ++ch)
    {
        EXPECT_GT(renderer.Glyph(ch).width, 0) << static_cast<int>(ch);
    }
    // A synthetic bold face inks more than the regular one.
    TextRenderer bold(FontRegistry::Instance().Find(L"MS Shell Dlg", false, false), -20, 700, false);
    // Both names fall back to the same regular face, so the extra ink can only come from the
    // weight of 700 against 400.
    EXPECT_GT(Inked(bold.RenderLine(L"Zoo")), Inked(renderer.RenderLine(L"Zoo")));
}

TEST(Fonts, MemoryFontsAreRegisteredAndDamagedOnesRefused)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!in)
    {
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD faces = 0;
    EXPECT_NE(AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &faces), nullptr);
    EXPECT_EQ(faces, 1u);
    // The first 200 bytes keep the start of a real font but lose nearly all of its data.
    std::vector<char> damaged(bytes.begin(), bytes.begin() + 200);
    EXPECT_EQ(AddFontMemResourceEx(damaged.data(), static_cast<DWORD>(damaged.size()), nullptr, &faces), nullptr);
    // The good font left 1 here, so 0 shows that the failed call resets the count.
    EXPECT_EQ(faces, 0u);
    EXPECT_EQ(AddFontMemResourceEx(nullptr, 0, nullptr, &faces), nullptr);
}
