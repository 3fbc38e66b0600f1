// The Direct3D GUI renderer: fonts (one record per face, size and slant, sized for the screen,
// faces and files it cannot use), batching, and what it draws, read back from the device.
#include "GuiRendererFixture.h"
#include "TempFolder.h"

#include "base/Application/ObjectFolders.h"
#include "base/guidx/GuiDrawFormats.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

using gui::GuiColor;

namespace
{
// The hooks are plain functions without a place for data, so the recorded lines live in a
// function-local static that the callback and the tests share. It outlives each test, which is why
// SetUp empties it.
std::vector<std::wstring>& ConsoleLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}

// Target of both the console hook and the error hook. The two kinds of line land in one list in
// the order they arrive, so a search through Logged covers either kind.
void RecordLine(std::wstring line)
{
    ConsoleLines().push_back(std::move(line));
}

// Matches a part of a line, so a test need not know what a message carries before or after the
// words it looks for.
bool Logged(const std::wstring& part)
{
    for (const std::wstring& line : ConsoleLines())
    {
        if (line.find(part) != std::wstring::npos)
        {
            return true;
        }
    }
    return false;
}

// The line height GDI gives a face at a character height of `pixels`, from FreeType alone: the
// ascender rounded up plus the descender rounded up at that pixel size.
int FreeTypeLineHeight(const char* file, int pixels)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Stays -1 when the library, the file or the pixel size is refused. No measured line height
    // equals it, so a comparison fails instead of passing by chance.
    int height = -1;
    if (FT_Init_FreeType(&library) == 0)
    {
        if (FT_New_Face(library, file, 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixels) == 0)
        {
            const FT_Size_Metrics& m = face->size->metrics;
            // FreeType gives these metrics in 64ths of a pixel, and adding 63 before the division
            // rounds up: an ascender of 1200 is 18.75 pixels and (1200 + 63) / 64 gives 19. The
            // descender is negative below the baseline, hence the sign change before it is rounded
            // the same way.
            height = static_cast<int>((m.ascender + 63) / 64 + (-m.descender + 63) / 64);
        }
        // The face is also set when only the pixel size was refused, so it is released on its own
        // condition, and before the library it belongs to.
        if (face)
        {
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    return height;
}

// The same face as the fixture's default font, so heights measured here can be compared with those
// of the renderer's fonts.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A quad that puts a texture's texels over the screen at (x, y), each texel `scale` pixels wide.
gui::GuiSpriteTransform Quad(float x, float y, float scale)
{
    gui::GuiSpriteTransform quad;
    // Points are row vectors, so the translation stands in row 3: texel corner (u, v) lands at (u
    // * scale + x, v * scale + y). Quad(32, 0, 8) puts corner (1, 1) at (40, 8).
    quad.matrix[0][0] = scale;
    quad.matrix[1][1] = scale;
    quad.matrix[3][0] = x;
    quad.matrix[3][1] = y;
    return quad;
}

// Adds a record of console and error lines to the renderer fixture. The hooks are global state, so
// they are set and removed around each test.
class GuiRendererDXTest : public GuiRendererTest
{
protected:
    void SetUp() override
    {
        // The base may skip or fail here and only its own function returns. The lines below still
        // run then, so they must not use m_renderer, which may be null.
        GuiRendererTest::SetUp();
        // Drops what the test before left in the shared list. The hooks go in only after the
        // renderer is set up, so lines logged while the default font is made are not recorded.
        ConsoleLines().clear();
        ERROR()->consoleEnabled = true;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordLine));
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordLine));
    }
    void TearDown() override
    {
        // The hooks come off first, so nothing logged while the renderer and the device are torn
        // down reaches the list.
        ERROR()->SetConsoleHook(nullptr);
        ERROR()->SetErrorHook(nullptr);
        GuiRendererTest::TearDown();
        // Last, because the calls above still work with ERROR() and with the renderer's own
        // teardown.
        DestroySingletons();
    }
};
} // namespace

TEST(GuiDrawFormats, ColoursPackTruncatedAndAlignmentBecomesFontFlags)
{
    // Each channel is multiplied by 255, cut to an integer and reduced to its low byte; the bytes
    // then stand as alpha, red, green, blue from the top. The out of range case matters: 433 is
    // 0x1B1, and without the mask its upper bit would spill into the alpha byte.
    struct ColourCase
    {
        GuiColor colour;
        std::uint32_t packed;
    };
    const ColourCase colours[] = {
        {{1.0f, 0.5f, 0.25f, 1.0f}, 0xFFFF7F3Fu},    // 127.5 and 63.75 truncated
        {{0.0f, 0.0f, 1.0f, 0.5f}, 0x7F0000FFu},     // alpha to the top byte
        {{1.7f, -0.2f, 0.0f, 1.0f}, 0xFFB1CD00u},    // only the low 8 bits of 433 and -51
        {{0.999f, 0.001f, 0.0f, 0.0f}, 0x00FE0000u}, // 254.7 truncated, 0.255 to 0
    };
    for (const ColourCase& c : colours)
    {
        EXPECT_EQ(PackGuiColor(c.colour), c.packed) << c.colour.r << " " << c.colour.g;
    }

    // Each alignment bit is translated by itself and none shuts out another, so with all bits set
    // both the centre and the right flag come out. Left and top add nothing because DT_LEFT and
    // DT_TOP are 0.
    struct AlignmentCase
    {
        std::uint32_t alignment;
        std::uint32_t format;
    };
    const AlignmentCase alignments[] = {
        {gui::kAlignLeft | gui::kAlignTop | gui::kAlignFit, 0},
        {gui::kAlignBottom, DT_BOTTOM},
        {gui::kAlignCenter | gui::kAlignMiddle, DT_CENTER | DT_VCENTER},
        {gui::kAlignRight | gui::kAlignNoClip, DT_RIGHT | DT_NOCLIP},
        {0xFF, DT_BOTTOM | DT_CENTER | DT_VCENTER | DT_RIGHT | DT_NOCLIP},
    };
    for (const AlignmentCase& c : alignments)
    {
        EXPECT_EQ(GuiTextFormat(c.alignment), c.format) << c.alignment;
    }
}

TEST(GuiDrawFormats, FontHeightFollowsTheReferenceHeightAndTheDpi)
{
    // Two steps with different rounding: size * screenHeight / referenceHeight is cut to whole
    // points, then points * dpi / 72 is rounded to the nearest pixel. The third case tells them
    // apart: 7.82 rounded to 8 points would give 11 pixels instead of 9.
    struct Case
    {
        std::int32_t size, screenHeight, referenceHeight, dpi, height;
    };
    const Case cases[] = {
        {20, 1080, 1080, 96, 27},      // 20 points at 96 dpi: 26.67 rounded
        {20, 540, 1080, 96, 13},       // half the screen: 10 points, 13.33
        {11, 768, 1080, 96, 9},        // 7.82 points truncated to 7: 9.33
        {20, 1080, 1080, 72, 20},      // 72 dpi: points are pixels
        {20, 1024, 1024, 120, 33},     // a reference height of the relation table
        {20, 1080, 0, 96, 27},         // no reference height: 1080
        {0x7FFFFFFF, 1080, 1, 96, -1}, // far too large: MulDiv's refusal, no overflow
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GuiFontHeight(c.size, c.screenHeight, c.referenceHeight, c.dpi), c.height)
            << c.size << " at " << c.screenHeight << "/" << c.referenceHeight << ", " << c.dpi << " dpi";
    }
    // The pixel heights expected in the renderer tests below rest on this value, such as 27 pixels
    // for 20 points.
    EXPECT_EQ(GuiScreenDpi(), 96);
}

TEST(GuiDrawFormats, TheGuiRelationGivesTheReferenceHeight)
{
    testsupport::TempFolder temp;
    // Each entry leads to a different outcome when its value is parsed: a whole relation, a text
    // without an x, a height of 0, and digits followed by letters. Where no usable height comes
    // out, the answer is 1080.
    temp.Write("init/folder.ini", "[guirelation]\n1280x1024=1280x1024\n1024x768=wide\n800x600=800x0\n"
                                  "640x480=640x400abc\n");
    ASSERT_TRUE(InitFolders({temp.ProgramPath() + L"\\init"}));
    EXPECT_EQ(GuiReferenceHeight(1280, 1024), 1024);
    EXPECT_EQ(GuiReferenceHeight(1024, 768), 1080) << "no x in the relation";
    EXPECT_EQ(GuiReferenceHeight(800, 600), 1080) << "a height of 0";
    EXPECT_EQ(GuiReferenceHeight(640, 480), 400) << "the integer the text starts with";
    EXPECT_EQ(GuiReferenceHeight(1920, 1080), 1080) << "no relation";
    // The table keeps its entries across readings: each size is mapped back to itself, which
    // the layout folders read as they read a size without entry.
    temp.Write("restore/folder.ini", "[guirelation]\n1280x1024=1280x1024\n1024x768=1024x768\n800x600=800x600\n"
                                     "640x480=640x480\n");
    InitFolders({temp.ProgramPath() + L"\\restore"});
    // This size gave 1080 above, so the second reading did replace the entry. Later tests in the
    // same process then find a relation that scales nothing.
    EXPECT_EQ(GuiReferenceHeight(1024, 768), 768);
}

TEST_F(GuiRendererDXTest, FontsAreSharedByFaceSizeAndSlantAndSizedForTheScreen)
{
    // Initialize in the fixture has already made font 0, so new records start at index 1.
    ASSERT_EQ(m_renderer->GetFontCount(), 1);
    EXPECT_EQ(m_renderer->GetFont(), 0);
    EXPECT_EQ(m_renderer->AddFont(L"DejaVu Sans", 10, false), 0) << "the default font again";
    // The slant is part of what identifies a record: the same face and size in italics gets an
    // index of its own, and asking again returns that index.
    const std::int32_t italic = m_renderer->AddFont(L"DejaVu Sans", 10, true);
    const std::int32_t larger = m_renderer->AddFont(L"DejaVu Sans", 30, false);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(larger, 2);
    EXPECT_EQ(m_renderer->AddFont(L"DejaVu Sans", 10, true), italic);
    EXPECT_EQ(m_renderer->GetFontCount(), 3);
    EXPECT_EQ(m_renderer->GetFontName(larger), L"DejaVu Sans");
    EXPECT_EQ(m_renderer->GetFontSize(larger), 30);
    // An index outside the records gives an empty name or a size of 0. With three fonts, 3 is the
    // first index past the end.
    EXPECT_EQ(m_renderer->GetFontName(-1), L"");
    EXPECT_EQ(m_renderer->GetFontSize(3), 0);

    EXPECT_TRUE(m_renderer->SetFont(larger));
    EXPECT_FALSE(m_renderer->SetFont(-1));
    // The count itself is the lowest index that is too large, so this guards the upper bound
    // against being off by one.
    EXPECT_FALSE(m_renderer->SetFont(m_renderer->GetFontCount()));
    EXPECT_EQ(m_renderer->GetFont(), larger) << "a refused index keeps the current font";

    // The screen is 64 x 48. With the relation "64x48" -> "64x48" the screen is the reference
    // height, so 20 points are 20 x 96 / 72 = 26.67 -> 27 pixels; with "64x96" it is half of it:
    // 10 points, 13.33 -> 13 pixels.
    testsupport::TempFolder temp;
    temp.Write("full/folder.ini", "[guirelation]\n64x48=64x48\n");
    temp.Write("half/folder.ini", "[guirelation]\n64x48=64x96\n");
    struct Case
    {
        const char* folder;
        int pixels;
    };
    for (const Case& c : {Case{"full", 27}, Case{"half", 13}})
    {
        // Widens exactly four characters of the folder name, so a folder added to this loop needs
        // a name of four letters. Reading the folder changes the relation that FontPixelHeight
        // uses on the next line.
        ASSERT_TRUE(InitFolders({temp.ProgramPath() + L"\\" + std::wstring(c.folder, c.folder + 4)}));
        EXPECT_EQ(m_renderer->FontPixelHeight(20), c.pixels) << c.folder;
        // The second round needs another size, because size 20 would hand back the record made in
        // the first round under the other relation. 21 points at half the reference height are
        // 10.5, cut to 10, which again gives 13 pixels.
        const std::int32_t index = m_renderer->AddFont(L"DejaVu Sans", c.pixels == 27 ? 20 : 21, false);
        ID3DXFont* font = m_renderer->GetD3DXFont(index);
        ASSERT_NE(font, nullptr);
        D3DXFONT_DESCW desc{};
        font->GetDescW(&desc);
        // In a font description a negative height asks for the height of the characters; a
        // positive one would mean the whole cell, which includes the internal leading.
        EXPECT_EQ(desc.Height, -m_renderer->FontPixelHeight(m_renderer->GetFontSize(index))) << "character height";
        EXPECT_EQ(desc.PitchAndFamily, 0x30);
        TEXTMETRICW metrics{};
        ASSERT_TRUE(font->GetTextMetricsW(&metrics));
        // The line height is larger than the character height and depends on the face, so it is
        // compared with FreeType's own metrics at the same pixel size.
        EXPECT_EQ(metrics.tmHeight, FreeTypeLineHeight(kDejaVuSans, -desc.Height)) << c.folder;
    }
    // The relation table keeps its entries, so without this the halved height for 64x48 would stay
    // in force for whatever runs next.
    InitFolders({temp.ProgramPath() + L"\\full"});
}

TEST_F(GuiRendererDXTest, UnknownFacesMissingAndDamagedFilesFallBackToDejaVuSans)
{
    testsupport::TempFolder temp;
    // The file has the name of the face but its content is no font. It is therefore found and then
    // refused, a different path from a face that has no file at all.
    temp.Write("font/Broken Face.ttf", std::string(300, 'x'));
    m_renderer->fontFolder = temp.ProgramPath() + L"\\font\\";

    const std::int32_t unknown = m_renderer->AddFont(L"No Such Face", 20, false);
    EXPECT_TRUE(Logged(L"No Such Face not found")) << "a console line, no error";
    const std::int32_t broken = m_renderer->AddFont(L"Broken Face", 20, false);
    EXPECT_TRUE(Logged(L"Broken Face holds no font"));
    // Both hooks write to the same list, so this also shows that neither fallback was reported as
    // an error.
    EXPECT_FALSE(Logged(L"Could not create font"));
    for (std::int32_t index : {unknown, broken})
    {
        ASSERT_NE(m_renderer->GetD3DXFont(index), nullptr);
        D3DXFONT_DESCW desc{};
        m_renderer->GetD3DXFont(index)->GetDescW(&desc);
        EXPECT_EQ(std::wstring(desc.FaceName), L"DejaVu Sans");
        // The record keeps the name that was asked for while the device font carries the fallback
        // face. Asking for the same name again can thus find the record instead of making another.
        EXPECT_EQ(m_renderer->GetFontName(index), index == unknown ? L"No Such Face" : L"Broken Face");
    }

    // A face whose file is in the font folder is drawn with it, under its family name.
    const std::string bytes = testsupport::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    // An empty result means this machine lacks the file, and the part below is left out rather
    // than failed.
    if (!bytes.empty())
    {
        temp.Write("font/DejaVu Serif.ttf", bytes);
        // Removes the two fallback lines from above, so the empty list after AddFont shows that
        // this face was found without any message.
        ConsoleLines().clear();
        const std::int32_t serif = m_renderer->AddFont(L"DejaVu Serif", 20, false);
        EXPECT_TRUE(ConsoleLines().empty());
        D3DXFONT_DESCW desc{};
        m_renderer->GetD3DXFont(serif)->GetDescW(&desc);
        EXPECT_EQ(std::wstring(desc.FaceName), L"DejaVu Serif");
    }
}

TEST_F(GuiRendererDXTest, CallsOfOneKindShareABatch)
{
    GuiTextureDX* white = MakeGuiTexture(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
    ASSERT_NE(white, nullptr);
    const gui::GuiSpriteTransform quad = Quad(0, 0, 2);
    const GuiColor add{0.1f, 0.0f, 0.0f, 0.0f};
    StartFrame();
    m_renderer->Begin();
    // Batch counts below are taken relative to this value, so batches opened before the test began
    // do not matter.
    const std::uint64_t start = m_renderer->GetBatchCount();

    // The length argument decides, not the text: the string holds three letters but the length is
    // 0.
    m_renderer->DrawText({0, 0, 64, 48}, gui::kGuiWhite, 0, L"Zoo", 0);
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchNone) << "an empty text opens nothing";
    EXPECT_EQ(m_renderer->GetBatchCount(), start);

    m_renderer->DrawImage(quad, white, gui::kGuiWhite, add, nullptr, false);
    // Only the smooth flag differs from the call before. The filter belongs to the single image,
    // so it does not split the batch, while the additive colour does.
    m_renderer->DrawImage(quad, white, gui::kGuiWhite, add, nullptr, true);
    EXPECT_EQ(m_renderer->GetBatchCount(), start + 1) << "one additive colour, one sprite batch";
    m_renderer->DrawImage(quad, white, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, false);
    EXPECT_EQ(m_renderer->GetBatchCount(), start + 2) << "another additive colour";
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchImage);

    // A change of kind closes the image batch and opens a text batch. The second text differs only
    // in its rectangle and joins the first.
    m_renderer->DrawText({0, 0, 64, 48}, gui::kGuiWhite, 0, L"Zoo", 3);
    m_renderer->DrawText({0, 20, 64, 48}, gui::kGuiWhite, 0, L"Zoo", 3);
    EXPECT_EQ(m_renderer->GetBatchCount(), start + 3);
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchText);

    const gui::GuiPoint points[2] = {{0, 0}, {10, 10}};
    m_renderer->DrawLines(points, 2, gui::kGuiWhite, 1.0f);
    // An outline is drawn as lines, so it shares the batch of DrawLines as long as the width is
    // the same. The next outline has width 2 and needs a new batch.
    m_renderer->DrawRect({1, 1}, {5, 5}, gui::kGuiWhite, 1.0f);
    EXPECT_EQ(m_renderer->GetBatchCount(), start + 4) << "one width, one line batch";
    m_renderer->DrawRect({1, 1}, {5, 5}, gui::kGuiWhite, 2.0f);
    EXPECT_EQ(m_renderer->GetBatchCount(), start + 5);

    m_renderer->SetViewport(0, 0, 32, 24);
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchNone) << "a viewport ends the batch";
    // Cleared first, so the sizes checked below can only come from the device.
    D3DVIEWPORT9 viewport{};
    Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    m_renderer->RestoreViewport();
    Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);
    // A pass that forgot its End: the next Begin ends the open batch, so its sprite begins again.
    m_renderer->DrawText({0, 0, 64, 48}, gui::kGuiWhite, 0, L"Zoo", 3);
    const std::uint64_t beforeBegin = m_renderer->GetBatchCount();
    m_renderer->Begin();
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchNone);
    m_renderer->DrawText({0, 0, 64, 48}, gui::kGuiWhite, 0, L"Zoo", 3);
    // Exactly one more: Begin closes what was open but opens nothing itself, and the text then
    // starts a fresh batch.
    EXPECT_EQ(m_renderer->GetBatchCount(), beforeBegin + 1);
    EXPECT_EQ(m_renderer->GetBatchMode(), GuiRendererDX::kBatchText);
    m_renderer->End();
    // End must hand the device back with depth testing on, since whatever draws after the GUI
    // shares the same render states.
    DWORD depth = 0;
    Device()->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(depth, static_cast<DWORD>(D3DZB_TRUE));
    FinishFrame();
    white->Release();
}

TEST_F(GuiRendererDXTest, ImagesAreTextureTimesColourPlusAdditiveColour)
{
    // A 2 x 1 texture, dark left texel and bright right one, each drawn 8 x 8 pixels.
    GuiTextureDX* texture = MakeGuiTexture(2, 1, {0xFF804000u, 0xFFFFFFFFu});
    ASSERT_NE(texture, nullptr);
    StartFrame();
    m_renderer->Begin();
    // Both colours go through 8 bits a channel before they are used: 0.5 counts as 127/255, and
    // 0.25 and 0.125 add 63 and 31. The expected values below are worked out with these.
    m_renderer->DrawImage(Quad(0, 0, 8), texture, {0.5f, 1.0f, 0.5f, 1.0f}, {0.25f, 0.125f, 0.0f, 0.0f}, nullptr,
                          false);
    // A source rectangle: only the bright texel, without colours, 8 x 8 at (32, 0).
    const gui::GuiTexelRect bright{1, 0, 2, 1};
    m_renderer->DrawImage(Quad(32, 0, 8), texture, gui::kGuiWhite, gui::kGuiTransparentBlack, &bright, false);
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    // Fatal on purpose, because At indexes the words without a bounds check.
    ASSERT_EQ(screen.size(), std::size_t(kWidth * kHeight));

    // 0x80 x 127/255 + 63 = 126.7; 0x40 x 1 + 31 = 95; 0 x 127/255 + 0 = 0.
    const std::uint32_t dark = At(screen, 3, 3);
    EXPECT_NEAR(Red(dark), 127, 2);
    EXPECT_NEAR(Green(dark), 95, 2);
    EXPECT_NEAR(Blue(dark), 0, 2);
    // 255 x 127/255 + 63 = 190 (red), 255 + 31 clamps to 255 (green), 127 (blue).
    const std::uint32_t light = At(screen, 12, 3);
    EXPECT_NEAR(Red(light), 190, 2);
    EXPECT_EQ(Green(light), 255);
    EXPECT_NEAR(Blue(light), 127, 2);
    // The mask drops the top byte, which carries no colour in the X8R8G8B8 back buffer.
    EXPECT_EQ(At(screen, 16, 3) & 0xFFFFFFu, 0u) << "the quad is 16 pixels wide";
    EXPECT_EQ(At(screen, 3, 8) & 0xFFFFFFu, 0u) << "and 8 high";
    // The source rectangle's own corner goes to the quad's origin. If texel 1 kept its place in
    // the texture, it would cover columns 40 to 47 and leave this pixel black.
    EXPECT_EQ(At(screen, 35, 4) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(At(screen, 40, 4) & 0xFFFFFFu, 0u) << "one texel of the source rectangle";
    texture->Release();
}

TEST_F(GuiRendererDXTest, SmoothImagesFilterAndOthersSamplePoints)
{
    GuiTextureDX* texture = MakeGuiTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    ASSERT_NE(texture, nullptr);
    // Grey levels strictly between black and white along one row of a quad 16 pixels a texel.
    auto blended = [&](bool smooth)
    {
        StartFrame();
        m_renderer->Begin();
        m_renderer->DrawImage(Quad(0, 0, 16), texture, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, smooth);
        m_renderer->End();
        const std::vector<std::uint32_t> screen = FinishFrame();
        int count = 0;
        for (int x = 0; x < 32; ++x)
        {
            const int red = Red(At(screen, x, 5));
            count += red > 20 && red < 235 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(blended(false), 0);
    // Linear filtering blends between the texel centres, at about columns 8 and 24, which gives
    // roughly a dozen greys; the bound of 4 leaves room for differences between devices.
    EXPECT_GT(blended(true), 4);

    // Both filters in one batch: each image keeps its own.
    StartFrame();
    m_renderer->Begin();
    m_renderer->DrawImage(Quad(0, 0, 16), texture, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, true);
    // The smooth image comes first, so its filter would leak into this one if it were not set for
    // each image. The quads cover rows 0 to 15 and 24 to 39, read below at rows 5 and 29.
    m_renderer->DrawImage(Quad(0, 24, 16), texture, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, false);
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    int smoothGreys = 0;
    int pointGreys = 0;
    for (int x = 0; x < 32; ++x)
    {
        smoothGreys += Red(At(screen, x, 5)) > 20 && Red(At(screen, x, 5)) < 235 ? 1 : 0;
        pointGreys += Red(At(screen, x, 29)) > 20 && Red(At(screen, x, 29)) < 235 ? 1 : 0;
    }
    EXPECT_GT(smoothGreys, 4);
    EXPECT_EQ(pointGreys, 0);
    texture->Release();
}

TEST_F(GuiRendererDXTest, LinesAndRectangleOutlines)
{
    StartFrame();
    m_renderer->Begin();
    const gui::GuiPoint path[3] = {{2.5f, 40.5f}, {30.5f, 40.5f}, {30.5f, 46.5f}};
    m_renderer->DrawLines(path, 3, {0.0f, 1.0f, 0.0f, 1.0f}, 1.0f);
    m_renderer->DrawRect({4.5f, 4.5f}, {20.5f, 16.5f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    // The segment runs 28 pixels, from 2.5 to 30.5, and the bound allows two fewer for the way
    // line ends are drawn. The second one is 6 pixels long and may lose one.
    EXPECT_GE(Lit(screen, 0, 40, 64, 41), 26) << "the first segment";
    EXPECT_GE(Lit(screen, 30, 41, 32, 47), 5) << "the second one";
    EXPECT_EQ(Green(At(screen, 10, 40)), 255);
    EXPECT_EQ(Red(At(screen, 10, 4)), 255) << "top edge";
    EXPECT_EQ(Red(At(screen, 10, 16)), 255) << "bottom edge";
    EXPECT_EQ(Red(At(screen, 4, 10)), 255) << "left edge";
    EXPECT_EQ(Red(At(screen, 20, 10)), 255) << "right edge";
    // The tested area, columns 6 to 18 and rows 6 to 14, stays clear of the edges at columns 4 and
    // 20 and rows 4 and 16.
    EXPECT_EQ(Lit(screen, 6, 6, 19, 15), 0) << "an outline only";
}

TEST_F(GuiRendererDXTest, TextDrawsAlignedAndMeasures)
{
    // Starts as an empty rectangle at (2, 3). Measuring keeps that corner and moves the right and
    // bottom sides, so the width and height are read as differences from it.
    gui::GuiTextRect measured{2, 3, 2, 3};
    m_renderer->MeasureText(measured, L"Zoo", 3, 0);
    EXPECT_EQ(measured.left, 2);
    EXPECT_GT(measured.right, 2 + 20);
    EXPECT_EQ(measured.bottom - measured.top, FreeTypeLineHeight(kDejaVuSans, m_renderer->FontPixelHeight(10)));

    StartFrame();
    m_renderer->Begin();
    m_renderer->DrawText({0, 0, kWidth, kHeight}, {1.0f, 1.0f, 1.0f, 1.0f}, gui::kAlignRight | gui::kAlignBottom,
                         L"Zoo", 3);
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    // The text must leave ink in the lower right quarter and none in the top quarter or the left
    // quarter, so a wrong alignment on either axis is noticed.
    EXPECT_GT(Lit(screen, kWidth / 2, kHeight / 2, kWidth, kHeight), 20) << "ink at the bottom right";
    EXPECT_EQ(Lit(screen, 0, 0, kWidth, kHeight / 4), 0);
    EXPECT_EQ(Lit(screen, 0, 0, kWidth / 4, kHeight), 0);
}

TEST_F(GuiRendererDXTest, DrawsAgainAfterADeviceLoss)
{
    GuiTextureDX* white = MakeGuiTexture(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
    ASSERT_NE(white, nullptr);
    // The notification is a plain function pointer and its lambda can capture nothing, so the
    // renderer and the counters travel through the data pointer.
    struct Context
    {
        GuiRendererDX* renderer;
        int before = 0;
        int after = 0;
    } context{m_renderer};
    auto onReset = [](bool before, void* data)
    {
        auto* c = static_cast<Context*>(data);
        if (before)
        {
            // Direct3D 9 refuses a reset while resources of the default pool are still held, so
            // the fonts, sprites and lines must let go before it.
            c->renderer->OnLostDevice();
            ++c->before;
        }
        else
        {
            c->renderer->OnResetDevice();
            ++c->after;
        }
        return true;
    };
    m_spRenderer->AddResetNotification(onReset, &context);
    // Measuring while lost leaves the rectangle as it was.
    m_renderer->OnLostDevice();
    gui::GuiTextRect unchanged{1, 2, 3, 4};
    m_renderer->MeasureText(unchanged, L"Zoo", 3, 0);
    EXPECT_EQ(unchanged, (gui::GuiTextRect{1, 2, 3, 4}));
    // Ends the loss simulated by hand, so the forced one below starts from a working renderer.
    // These direct calls bypass the callback and leave its counters at 0.
    m_renderer->OnResetDevice();

    d3d9::ForceDeviceLoss(Device(), 1);
    bool ready = false;
    // The device may need more than one poll before it is reset, so a few attempts are allowed,
    // but the loop is bounded and cannot hang.
    for (int attempt = 0; attempt < 3 && !ready; ++attempt)
    {
        ready = m_spRenderer->TestDeviceReady();
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(context.before, 1);
    EXPECT_EQ(context.after, 1);
    EXPECT_FALSE(m_renderer->IsDeviceLost());
    // The context is a local of this test, so the registration must be gone before it is. The same
    // function and data pointer identify it.
    m_spRenderer->RemoveResetNotification(onReset, &context);

    // Draws one image, one text and one outline, since each kind has a batch mode of its own and
    // has to work again after the reset.
    StartFrame();
    m_renderer->Begin();
    m_renderer->DrawImage(Quad(0, 0, 4), white, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, false);
    m_renderer->DrawText({0, 16, kWidth, kHeight}, gui::kGuiWhite, 0, L"Zoo", 3);
    m_renderer->DrawRect({40.5f, 2.5f}, {60.5f, 12.5f}, gui::kGuiWhite, 1.0f);
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    // Two texels at scale 4 make a square of 8 pixels, so all 64 of them must be lit. The outline
    // below has a perimeter of about 60 pixels, well above its bound.
    EXPECT_EQ(Lit(screen, 0, 0, 8, 8), 64) << "the image";
    EXPECT_GT(Lit(screen, 0, 16, kWidth, kHeight), 10) << "the text";
    EXPECT_GT(Lit(screen, 40, 2, 62, 14), 20) << "the outline";
    white->Release();
}
