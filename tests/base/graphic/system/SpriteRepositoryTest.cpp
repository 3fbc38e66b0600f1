// The sprite repository on a headless Direct3D renderer: texture sets, texture sprites and
// billboard objects, atlases packed into pages and written as DDS files (read back by ImageMagick),
// and the "sprites.def" cache (decoded independently by Python's lzma).
#include "DX9RendererFixture.h"
#include "GraphicSystemFixture.h"
#include "ShaderFactoryStandIn.h"
#include "TemporaryHome.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The object names whose data carries GRAPHIC (true) for the temporary objects of AddObject.
std::set<std::wstring>& GraphicNames()
{
    // The parameter hook is a plain function that cannot capture a test's state, so the names are
    // shared through this static. It outlives each test; SetUp therefore assigns it afresh, and a
    // test that needs other names must assign them before it calls AddObject.
    static std::set<std::wstring> names;
    return names;
}

// Installed as the readDataParameters hook, it stands in for object data read from files. It
// answers true even for a name it does not know, so such an object simply has no "graphic" flag.
bool ReadTestParameters(GameObject& object, bool)
{
    if (GraphicNames().count(object.GetName()))
    {
        object.AddBool("graphic", true);
    }
    // The same model three times as large.
    if (object.GetName() == L"bigthing")
    {
        // The cast points at the entry "thing" in folder "model", so a "bigthing" shows the same
        // model under another object name. Its record is therefore expected to be named "thing"
        // and to have three times the size.
        object.AddString("cast", std::string("model\\thing"));
        object.AddFloat("scale", 3.0f);
    }
    return true;
}

// Runs a shell command and returns its standard output. The exit status is dropped: a command that
// cannot start or prints nothing gives an empty string, which the tests use as the sign that a
// tool is absent.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 512> buffer{};
        // fgets stops at a newline or after 511 characters and keeps the newline. Appending the
        // pieces rebuilds longer lines unchanged, and the callers must expect the final newline if
        // the command prints one.
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
}

// A width x height 32-bit TGA (top-left origin) of one colour given as blue, green, red, alpha.
std::string TgaOfColour(std::uint16_t width, std::uint16_t height, std::array<std::uint8_t, 4> bgra)
{
    // The TGA header is 18 bytes. The zeros left in it mean no image id, no colour map and an
    // origin of 0, 0, so the pixels follow straight after it.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // TGA stores its sizes low byte first: a width of 128 becomes 0x80, 0x00 and a width of 640
    // would become 0x80, 0x02.
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    // 0x28 is 8 alpha bits (0x08) plus the top-left origin bit (0x20). Without that bit a reader
    // takes the first row as the bottom one, which would turn the two-coloured image of
    // TgaOfHalves upside down.
    bytes[17] = 0x28;
    // The width is widened before multiplying because two 16-bit values are promoted to int, where
    // the largest sizes would overflow.
    for (std::uint32_t i = 0; i < std::uint32_t{width} * height; ++i)
    {
        bytes.append(reinterpret_cast<const char*>(bgra.data()), 4);
    }
    return bytes;
}

// A size x size 32-bit TGA (top-left origin) whose upper half is one colour and lower half another.
std::string TgaOfHalves(std::uint16_t size, std::array<std::uint8_t, 4> upper, std::array<std::uint8_t, 4> lower)
{
    // The whole image starts in the upper colour and the loop then overwrites the lower rows in
    // place, so header and length stay as TgaOfColour made them.
    std::string bytes = TgaOfColour(size, size, upper);
    // The first pixel of the lower half is size * (size / 2). For a size of 128 that is pixel
    // 8192, at byte 18 + 4 * 8192 = 32786. With an odd size the middle row goes to the lower half.
    for (std::uint32_t i = std::uint32_t{size} * (size / 2); i < std::uint32_t{size} * size; ++i)
    {
        bytes.replace(18 + 4 * i, 4, reinterpret_cast<const char*>(lower.data()), 4);
    }
    return bytes;
}

// Fixture for a repository on a headless renderer. It installs the parameter hook and the renderer
// but leaves the repository to each test, so that a test can add its image entries, or take the
// renderer away, before constructing one.
class SpriteRepositoryTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        home = std::make_unique<testsupport::TemporaryHome>(temp.Path() / "home");
        ASSERT_TRUE(home->ready);
        GameObjectHooks hooks;
        hooks.readDataParameters = &ReadTestParameters;
        GameObjectHooks::Install(hooks);
        // The default names are set for every test, since an earlier test may have replaced them
        // in the static set.
        GraphicNames() = {L"thing", L"post"};
        renderer = MakeHeadlessRenderer(64, 48);
        if (!renderer)
        {
            // The skip returns from this function only. gtest then leaves out the test body but
            // still calls TearDown, and a derived SetUp goes on after its call to this one, which
            // is why the derived fixtures ask IsSkipped() first.
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
    }
    void TearDown() override
    {
        // The repository holds textures made on the renderer, so it goes while that renderer is
        // still current. The current renderer is cleared next, and only then is the fixture's own
        // reference dropped. After a skipped SetUp the repository and the renderer are null and
        // these steps do nothing.
        repository.reset();
        NiRenderer::SetCurrent(nullptr);
        renderer = nullptr;
        GameObjectHooks::Reset();
        GraphicSystemFixture::TearDown();
        home.reset();
    }

    // An image entry "folder/name" of one colour.
    void AddIcon(const std::wstring& folder, const std::wstring& name, std::uint16_t size,
                 std::array<std::uint8_t, 4> bgra = {0, 0, 255, 255})
    {
        // The names are narrowed character by character, so they must be plain ASCII. An empty
        // folder gives "icons//paw.tga", which the host treats as "icons/paw.tga".
        const std::string relative =
            "icons/" + std::string(folder.begin(), folder.end()) + "/" + std::string(name.begin(), name.end()) + ".tga";
        const std::wstring path = Write(relative, TgaOfColour(size, size, bgra));
        // The entry is registered under the given folder and name, not under the path of the file,
        // which lies below "icons". A failed assertion here leaves only this helper; the calling
        // test runs on.
        ASSERT_TRUE(GRAPHICDATA()->AddEntry(path, folder, name, L"TGA", 0));
    }
    std::filesystem::path SettingsFolder() const { return ToHostPath(GetBaseFolder(kBaseFolderSettings, false)); }
    static std::filesystem::path ToHostPath(std::wstring program)
    {
        // Program paths are "Z:\..." over the host's root.
        if (program.size() >= 2 && program[1] == L':')
        {
            // Only the drive prefix is cut, and the backslashes are turned round below: "Z:\tmp\x"
            // becomes "\tmp\x" and then "/tmp/x". A path without a drive letter only has its
            // separators changed.
            program.erase(0, 2);
        }
        for (wchar_t& ch : program)
        {
            ch = ch == L'\\' ? L'/' : ch;
        }
        return std::filesystem::path(program);
    }
    std::string Identify(const std::filesystem::path& file) const
    {
        // Gives width, height, format and compression of the file's first image, such as "640 128
        // DDS DXT3" with a newline at the end. Errors are sent away, so an unreadable file gives
        // an empty string and fails the comparison.
        return RunCommand("/usr/bin/identify -format '%w %h %m %C\\n' '" + file.string() + "' 2>/dev/null | head -n 1");
    }
    // "r,g,b,a" of one pixel of the file's first level, as ImageMagick reads it.
    std::string PixelAt(const std::filesystem::path& file, int x, int y) const
    {
        // "[0]" picks the first image in the file and the 1x1 crop the pixel. The channels are
        // scaled from 0..1 to 0..255 and cut to whole numbers, so the tests compare colours whose
        // channels are 0 or 255. The format has no newline, unlike the one in Identify.
        return RunCommand("/usr/bin/convert '" + file.string() + "[0]' -crop 1x1+" + std::to_string(x) + "+" +
                          std::to_string(y) +
                          " -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)],%[fx:int(255*a)]' "
                          "info: 2>/dev/null");
    }

    std::unique_ptr<testsupport::TemporaryHome> home;
    NiDX9RendererPtr renderer;
    std::unique_ptr<SpriteRepository> repository;
};

TEST_F(SpriteRepositoryTest, TextureSetsNeedPowersOfTwo)
{
    repository = std::make_unique<SpriteRepository>();
    ASSERT_TRUE(repository->IsReady());
    // The first set has index 0, which is also the answer to a refused set. The return value alone
    // cannot tell the two apart, so the test counts the sets after the refused calls.
    EXPECT_EQ(repository->CreateTextureSet(0, L"a", 128, 1024, 1024), 0u);
    EXPECT_EQ(repository->CreateTextureSet(1, L"b", 64, 512, 256), 1u);
    struct Case
    {
        std::uint32_t sprite, width, height;
    };
    // Each case spoils one value: a cell of 0, a cell of 768, a width of 768 and a height of 0.
    // 768 is a multiple of 256 but no power of two, so a check for divisibility would not be
    // enough.
    for (const Case& c : {Case{0, 1024, 1024}, Case{768, 1024, 1024}, Case{128, 768, 1024}, Case{128, 1024, 0}})
    {
        EXPECT_EQ(repository->CreateTextureSet(0, L"bad", c.sprite, c.width, c.height), 0u)
            << c.sprite << " " << c.width;
    }
    ASSERT_EQ(repository->GetSetCount(), 2u);
    const SpriteTextureSet* set = repository->GetSet(1);
    EXPECT_EQ(set->type, 1);
    EXPECT_EQ(set->shadername, L"b");
    EXPECT_EQ(set->numstages, 1u);
    EXPECT_EQ(set->numvariations, 1u);
    EXPECT_TRUE(set->saveAtlases);
    EXPECT_EQ(repository->GetSetShaderName(1), L"b");
    // Index 2 is one past the last set and gives an empty name rather than a failure.
    EXPECT_EQ(repository->GetSetShaderName(2), L"");
}

TEST_F(SpriteRepositoryTest, TextureSpritesTakeTheLastWidthAndFindTheFirstRecord)
{
    AddIcon(L"objecticons", L"small", 16);
    AddIcon(L"objecticons", L"large", 32);
    AddIcon(L"other", L"small", 32);
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 128, 256, 256);
    EXPECT_TRUE(repository->AddSprite(set, L"small", L"objecticons"));
    // The cell of 128 given to CreateTextureSet does not last: in a set of type 0 each added
    // texture puts its own width in its place, here 16 and then 32.
    EXPECT_EQ(repository->GetSet(set)->spritesize, 16u);
    EXPECT_TRUE(repository->AddSprite(set, L"large", L"objecticons"));
    EXPECT_EQ(repository->GetSet(set)->spritesize, 32u);
    EXPECT_TRUE(repository->AddSprite(set, L"small", L"other"));
    // The same name and folder a second time is accepted and becomes a record of its own. With the
    // two refused calls below adding nothing, the set ends with four records: 0 to 3.
    EXPECT_TRUE(repository->AddSprite(set, L"small", L"objecticons"));
    EXPECT_FALSE(repository->AddSprite(set, L"missing", L"objecticons"));
    EXPECT_FALSE(repository->AddSprite(7, L"small", L"objecticons"));
    ASSERT_TRUE(repository->RenderTextureSet(set));
    ASSERT_EQ(repository->GetSpriteCount(), 4u);

    // The index starts at a value no record has, so the check for 0 below also proves that
    // FindSprite wrote it.
    std::uint16_t index = 99;
    ASSERT_TRUE(repository->FindSprite(index, L"small", L"objecticons"));
    EXPECT_EQ(index, 0u) << "the earlier of two equal records";
    ASSERT_TRUE(repository->FindSprite(index, L"small", L"other"));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(repository->FindSprite(index, L"Small", L"objecticons")) << "names are compared exactly";
    EXPECT_EQ(repository->GetSpriteName(1), L"large");
    EXPECT_EQ(repository->GetSpriteObjectSize(1), 0.0f);
    EXPECT_NE(repository->GetSpriteTexture(3), nullptr);
    // Four records end at index 3, so index 4 is the first one outside. The set's single atlas
    // likewise leaves atlas index 1 without a texture.
    EXPECT_EQ(repository->GetSpriteTexture(4), nullptr);
    EXPECT_EQ(repository->GetSetTexture(set, 1), nullptr);
    EXPECT_GT(repository->GetMemoryUsage(), sizeof(SpriteRepository));

    // Rendering the set again walks no old page: no second record, no empty atlas.
    ASSERT_TRUE(repository->RenderTextureSet(set));
    EXPECT_EQ(repository->GetSpriteCount(), 4u);
    EXPECT_EQ(repository->GetSet(set)->textures.size(), 1u);

    repository->Clear();
    EXPECT_EQ(repository->GetSetCount(), 0u);
    EXPECT_EQ(repository->GetSpriteCount(), 0u);
    // The counter is static and thus shared by every repository. Clear puts it back to 0, which
    // lets a later check tell whether any atlas has been built since.
    EXPECT_EQ(SpriteRepository::atlasCounter, 0u);
    EXPECT_TRUE(repository->IsReady());
}

TEST_F(SpriteRepositoryTest, PagesRowsAndAtlasFiles)
{
    // Cells of 16 on pages of 64 x 32: rows of 4, two rows a page.
    for (int i = 0; i < 9; ++i)
    {
        AddIcon(L"objecticons", L"icon" + std::to_wstring(i), 16);
    }
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 16, 64, 32);
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(repository->AddSprite(set, L"icon" + std::to_wstring(i), L"objecticons"));
    }
    ASSERT_TRUE(repository->RenderTextureSet(set));
    const SpriteTextureSet& built = *repository->GetSet(set);
    // A page takes 64 / 16 = 4 columns and 32 / 16 = 2 rows, so eight icons fill the first and the
    // ninth opens a second page with one row of one cell.
    ASSERT_EQ(built.pages.size(), 2u);
    EXPECT_EQ(built.pages[0].size(), 2u);
    EXPECT_EQ(built.pages[1].size(), 1u);
    EXPECT_EQ(built.pages[1][0].size(), 1u);
    EXPECT_EQ(built.objectCount, 9u);
    ASSERT_EQ(built.textures.size(), 2u);
    EXPECT_EQ(built.textures[0]->GetWidth(), 64u);
    EXPECT_EQ(built.textures[0]->GetHeight(), 32u);
    // An atlas is only as large as the cells in use, not as the page: the single icon on the
    // second page gives 16 x 16 instead of 64 x 32.
    EXPECT_EQ(built.textures[1]->GetWidth(), 16u);
    EXPECT_EQ(built.textures[1]->GetHeight(), 16u);

    struct Expected
    {
        std::uint16_t texidx, objinfoidx, offx, offy;
    };
    // objinfoidx is the position within the row and starts again at 0 with each row. Sprite 3 ends
    // the first row at offx 48, sprite 4 opens the second at offy 16, and sprite 8 starts over on
    // atlas 1.
    const Expected expected[] = {{0, 0, 0, 0}, {0, 3, 48, 0}, {0, 0, 0, 16}, {0, 3, 48, 16}, {1, 0, 0, 0}};
    const std::uint16_t indices[] = {0, 3, 4, 7, 8};
    for (std::size_t i = 0; i < std::size(indices); ++i)
    {
        const SpriteInfo* info = repository->GetSpriteInfo(indices[i]);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->texidx, expected[i].texidx) << indices[i];
        EXPECT_EQ(info->objinfoidx, expected[i].objinfoidx) << indices[i];
        EXPECT_EQ(info->offx, expected[i].offx) << indices[i];
        EXPECT_EQ(info->offy, expected[i].offy) << indices[i];
        EXPECT_EQ(info->size, 16u);
    }
    const std::filesystem::path folder = SettingsFolder();
    EXPECT_TRUE(std::filesystem::exists(folder / "BBTex_0_0_64x32.dds"));
    // The size in the file name is that of the shrunken atlas. Both numbers before it move on with
    // the second atlas although the two belong to set 0.
    EXPECT_TRUE(std::filesystem::exists(folder / "BBTex_1_1_16x16.dds"));
    EXPECT_EQ(SpriteRepository::atlasCounter, 2u);
    EXPECT_EQ(std::string(built.textures[0]->GetName()).find("BBTex_0_0_64x32.dds") != std::string::npos, true);
}

TEST_F(SpriteRepositoryTest, AtlasesAreDxt3FilesWithTheImagesInTheirCells)
{
    // The atlas is read back by an outside program so that a writer and a reader of our own cannot
    // share the same mistake. Without that program the test is skipped, not failed.
    if (RunCommand("/usr/bin/identify -version 2>/dev/null").empty())
    {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    // Five cells of 128 in a row of a 1024 page: a 640-pixel atlas. Colours (B, G, R, A) that
    // DXT3 keeps exactly.
    const std::array<std::array<std::uint8_t, 4>, 5> colours{
        {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}};
    for (int i = 0; i < 5; ++i)
    {
        AddIcon(L"objecticons", L"cell" + std::to_wstring(i), 128, colours[i]);
    }
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 128, 1024, 1024);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(repository->AddSprite(set, L"cell" + std::to_wstring(i), L"objecticons"));
    }
    ASSERT_TRUE(repository->RenderTextureSet(set));
    // Five cells of 128 use 640 x 128 of the 1024 x 1024 page. The width is not rounded up to a
    // power of two; that rule holds for the page only.
    const std::filesystem::path atlas = SettingsFolder() / "BBTex_0_0_640x128.dds";
    ASSERT_TRUE(std::filesystem::exists(atlas));
    EXPECT_EQ(Identify(atlas), "640 128 DDS DXT3\n");
    // Red in the first cell, green in the second, blue in the third: position and channel order.
    EXPECT_EQ(PixelAt(atlas, 10, 10), "255,0,0,255");
    // With cells of 128, x = 130 lies in the second cell (128 to 255), 300 in the third (256 to
    // 383) and 400 in the fourth (384 to 511). The first two points lie close to a cell's edge, so
    // a shifted block would show.
    EXPECT_EQ(PixelAt(atlas, 130, 120), "0,255,0,255");
    EXPECT_EQ(PixelAt(atlas, 300, 64), "0,0,255,255");
    EXPECT_EQ(PixelAt(atlas, 400, 5), "255,255,255,255");
}

TEST_F(SpriteRepositoryTest, AtlasRowsAndImagesStayTopUp)
{
    if (RunCommand("/usr/bin/identify -version 2>/dev/null").empty())
    {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    // Rows of two cells of 128 on a 256 page: the third image opens the second row. The first image
    // is red above and green below, so a block copied upside down or into the wrong row shows.
    const std::array<std::uint8_t, 4> red{0, 0, 255, 255};
    const std::array<std::uint8_t, 4> green{0, 255, 0, 255};
    const std::array<std::uint8_t, 4> blue{255, 0, 0, 255};
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    // This image has two colours, so it is registered by hand; AddIcon can only make images of one
    // colour.
    ASSERT_TRUE(GRAPHICDATA()->AddEntry(Write("icons/objecticons/split.tga", TgaOfHalves(128, red, green)),
                                        L"objecticons", L"split", L"TGA", 0));
    AddIcon(L"objecticons", L"second", 128, blue);
    AddIcon(L"objecticons", L"third", 128, white);
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 128, 256, 256);
    for (const wchar_t* name : {L"split", L"second", L"third"})
    {
        ASSERT_TRUE(repository->AddSprite(set, name, L"objecticons"));
    }
    ASSERT_TRUE(repository->RenderTextureSet(set));
    // Two columns and two rows are in use, the second row by one image only, so the atlas is the
    // full 256 x 256 and its last cell stays without a sprite.
    const std::filesystem::path atlas = SettingsFolder() / "BBTex_0_0_256x256.dds";
    ASSERT_TRUE(std::filesystem::exists(atlas));
    struct Probe
    {
        int x, y;
        const char* rgba;
    };
    // In the first cell y = 10 is red and y = 120 green, which fails if the block is turned over.
    // x = 200 is the blue second cell, and y = 136 and 250 lie in the second row, which begins at
    // 128.
    const Probe probes[] = {{10, 10, "255,0,0,255"},   {10, 120, "0,255,0,255"},     {200, 10, "0,0,255,255"},
                            {200, 120, "0,0,255,255"}, {10, 136, "255,255,255,255"}, {100, 250, "255,255,255,255"}};
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(PixelAt(atlas, probe.x, probe.y), probe.rgba) << probe.x << "," << probe.y;
    }
    const SpriteInfo* third = repository->GetSpriteInfo(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->offy, 128u);
}

TEST_F(SpriteRepositoryTest, BillboardObjectsAreRenderedSmallestFirst)
{
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(1, L"Billboard", 32, 64, 64);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const std::size_t before = manager->GetObjectCount();
    // This replaces the default names: without "bigthing" among them the hook would give that
    // object no "graphic" flag.
    GraphicNames() = {L"thing", L"bigthing"};

    // The larger object is added first on purpose. The order of adding and the order by size then
    // differ, and the checks after rendering can tell which one was used.
    EXPECT_TRUE(repository->AddObject(set, L"bigthing", L"model"));
    EXPECT_TRUE(repository->AddObject(set, L"thing", L"model"));
    EXPECT_EQ(manager->GetObjectCount(), before + 2) << "the temporary objects live until rendered";
    ASSERT_EQ(repository->GetSet(set)->objects.size(), 2u);
    // The sizes are read now because rendering releases the pending objects; afterwards only the
    // sprite records still hold a size.
    const float bigSize = repository->GetSet(set)->objects[0]->size;
    const float size = repository->GetSet(set)->objects[1]->size;
    EXPECT_GT(size, 0.0f);
    EXPECT_FLOAT_EQ(bigSize, 3.0f * size) << "scale times the largest extent";
    // The record carries the graphic's entry, not the object's name.
    EXPECT_EQ(repository->GetSet(set)->objects[0]->name, L"thing");
    EXPECT_EQ(repository->GetSet(set)->objects[0]->folder, L"model");

    ASSERT_TRUE(repository->RenderTextureSet(set));
    EXPECT_EQ(manager->GetObjectCount(), before) << "rendering releases the temporary objects";
    ASSERT_EQ(repository->GetSpriteCount(), 2u);
    EXPECT_FLOAT_EQ(repository->GetSpriteObjectSize(0), size) << "smallest first";
    EXPECT_FLOAT_EQ(repository->GetSpriteObjectSize(1), bigSize);
    // The larger object takes the second cell of the row, at 32. Two cells in one row make the
    // atlas 64 x 32, half the height of the page.
    EXPECT_EQ(repository->GetSpriteInfo(1)->offx, 32u);
    ASSERT_NE(repository->GetSpriteTexture(0), nullptr);
    EXPECT_EQ(repository->GetSpriteTexture(0)->GetWidth(), 64u);
    EXPECT_EQ(repository->GetSpriteTexture(0)->GetHeight(), 32u);
}

TEST_F(SpriteRepositoryTest, ObjectsWithoutGraphicAreRemovedAgain)
{
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(1, L"Billboard", 32, 64, 64);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const std::size_t before = manager->GetObjectCount();
    // With no names the hook leaves the object without the "graphic" flag, although the model
    // "thing" itself exists. The next case is the reverse: the flag is set but there is no such
    // model.
    GraphicNames() = {};
    EXPECT_FALSE(repository->AddObject(set, L"thing", L"model")) << "no GRAPHIC";
    GraphicNames() = {L"nomodel"};
    EXPECT_FALSE(repository->AddObject(set, L"nomodel", L"model")) << "GRAPHIC but no graphic data";
    EXPECT_FALSE(repository->AddObject(9, L"thing", L"model")) << "no such set";
    // A refused call must not leave its temporary object in the manager, since no later rendering
    // would release it.
    EXPECT_EQ(manager->GetObjectCount(), before);
    EXPECT_TRUE(repository->GetSet(set)->objects.empty());
    EXPECT_EQ(repository->GetSet(set)->type, 1);
}

TEST_F(SpriteRepositoryTest, BlocksLargerThanThePageEndThePassWithoutPlacing)
{
    AddIcon(L"objecticons", L"big", 64);
    repository = std::make_unique<SpriteRepository>();
    // The requested cell of 16 would fit this page, but adding the image makes the cell 64 wide,
    // which is more than the page's 32.
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 16, 32, 32);
    ASSERT_TRUE(repository->AddSprite(set, L"big", L"objecticons"));
    // Rendering still reports success. The block that fits nowhere is dropped from the pending
    // objects, with no record and no page left behind.
    ASSERT_TRUE(repository->RenderTextureSet(set));
    EXPECT_EQ(repository->GetSpriteCount(), 0u);
    EXPECT_TRUE(repository->GetSet(set)->objects.empty());
    EXPECT_TRUE(repository->GetSet(set)->pages.empty());
}

TEST_F(SpriteRepositoryTest, FolderOfTexturesAddsEachEntry)
{
    AddIcon(L"objecticons", L"a", 16);
    AddIcon(L"objecticons", L"b", 16);
    repository = std::make_unique<SpriteRepository>();
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 16, 64, 64);
    EXPECT_TRUE(repository->AddFolder(set, L"objecticons"));
    EXPECT_EQ(repository->GetSet(set)->objects.size(), 2u);
    // A folder without entries and a set that does not exist are both refused.
    EXPECT_FALSE(repository->AddFolder(set, L"nofolder"));
    EXPECT_FALSE(repository->AddFolder(3, L"objecticons"));
}

TEST_F(SpriteRepositoryTest, WithoutRendererEverythingAnswersEmpty)
{
    AddIcon(L"objecticons", L"a", 16);
    // The renderer has to be gone before the repository is constructed. The image entry stays
    // valid, so the refusals below come from the missing renderer and not from a missing image.
    NiRenderer::SetCurrent(nullptr);
    SpriteRepository idle;
    EXPECT_FALSE(idle.IsReady());
    EXPECT_EQ(idle.GetCamera(), nullptr);
    const std::uint16_t set = idle.CreateTextureSet(0, L"x", 16, 64, 64);
    EXPECT_FALSE(idle.AddSprite(set, L"a", L"objecticons"));
    EXPECT_FALSE(idle.AddObject(set, L"thing", L"model"));
    EXPECT_FALSE(idle.RenderTextureSet(set));
    // The outputs belong to the caller and only mean something when the call answers true; the
    // queries that return a value directly give an empty name, 0 or null instead.
    std::uint16_t index = 0;
    float l = 0, t = 0, r = 0, b = 0;
    EXPECT_FALSE(idle.FindSprite(index, L"a", L"objecticons"));
    EXPECT_FALSE(idle.GetSpriteUV(0, 0, l, t, r, b));
    EXPECT_EQ(idle.GetSpriteName(0), L"");
    EXPECT_EQ(idle.GetSpriteObjectSize(0), 0.0f);
    EXPECT_EQ(idle.GetSpriteTexture(0), nullptr);
    EXPECT_EQ(idle.GetSetTexture(0, 0), nullptr);
}

// ---- The cache file ------------------------------------------------------------------------

class SpriteCacheTest : public SpriteRepositoryTest
{
protected:
    // A DXT3 atlas of the size written beside the cache; its program path.
    std::wstring WriteAtlas(const std::string& name, std::uint32_t width, std::uint32_t height)
    {
        // The checks in this helper are EXPECT and not ASSERT because it returns a value, and
        // gtest's fatal assertions work only in functions returning void. The null test before
        // Release is needed for the same reason.
        IDirect3DTexture9* texture = CreateTexture(width, height, true, true);
        EXPECT_NE(texture, nullptr);
        const std::wstring path = temp.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
        EXPECT_TRUE(SUCCEEDED(D3DXSaveTextureToFileW(path.c_str(), D3DXIFF_DDS, texture, nullptr)));
        if (texture)
        {
            texture->Release();
        }
        return path;
    }
    // Describes the cache that WriteCache writes. The defaults, once texname names a real atlas,
    // make a cache that loads, so a case changes only what it is about. The counts written
    // (numinfos, numsets, numtex) are separate from the elements really present, which lets a test
    // make them disagree.
    struct CacheShape
    {
        std::int32_t version = 2;
        std::int64_t stamp = 100;
        std::uint32_t records = 6;
        std::uint32_t numinfos = 6;
        std::vector<std::uint32_t> missingRecords;
        bool sets = true;
        std::uint32_t numsets = 1;
        std::uint32_t numtex = 1;
        std::wstring shader = L"Standard";
        std::wstring texname;
        std::uint16_t offy = 256;
    };
    // Writes a cache by hand at the repository's path.
    void WriteCache(const CacheShape& shape)
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(repository->GetCachePath(), XMLDocument::kCreate));
        document.SetInt("version", shape.version);
        document.SetInt64("newestfiletime", shape.stamp);
        // Each successful Enter goes one element deeper and needs its own Leave. One too few and
        // the following values would land in the wrong element.
        ASSERT_TRUE(document.Enter("spriteinfos"));
        document.SetUInt("numinfos", shape.numinfos);
        for (std::uint32_t i = 0; i < shape.records; ++i)
        {
            // A left-out record keeps its number free: without 3 the elements are named 0, 1, 2, 4
            // and 5. The later ones are not renumbered.
            if (std::find(shape.missingRecords.begin(), shape.missingRecords.end(), i) != shape.missingRecords.end())
            {
                continue;
            }
            ASSERT_TRUE(document.Enter(std::to_string(i)));
            document.SetWString("name", L"sprite" + std::to_wstring(i));
            document.SetWString("folder", L"objecticons");
            document.SetUShort("setidx", 0);
            document.SetUShort("texidx", 0);
            document.SetUShort("objinfoidx", 0);
            document.SetUShort("offx", 0);
            document.SetUShort("offy", shape.offy);
            document.SetUInt("size", 128);
            // The name and the object size both carry the number of the element, so a test can see
            // which element a loaded record came from.
            document.SetFloat("objsize", static_cast<float>(i));
            document.Leave();
        }
        document.Leave();
        if (shape.sets)
        {
            ASSERT_TRUE(document.Enter("texsets"));
            // Whatever numsets and numtex claim, exactly one set with one atlas is written.
            document.SetUInt("numsets", shape.numsets);
            ASSERT_TRUE(document.Enter("0"));
            document.SetInt("type", 0);
            document.SetWString("shadername", shape.shader);
            document.SetUInt("spritesize", 128);
            document.SetUChar("numstages", 1);
            document.SetUChar("numvariations", 1);
            document.SetUInt("numtex", shape.numtex);
            ASSERT_TRUE(document.Enter("0"));
            document.SetWString("texname", shape.texname);
            // The three calls leave the atlas "0", the set "0" and "texsets", in that order.
            document.Leave();
            document.Leave();
            document.Leave();
        }
        ASSERT_TRUE(document.Close());
    }
    void SetUp() override
    {
        SpriteRepositoryTest::SetUp();
        // A skip in the base SetUp only returned from that function. Without this check the code
        // below would go on and create textures without a renderer.
        if (IsSkipped())
        {
            return;
        }
        ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
        repository = std::make_unique<SpriteRepository>();
        repository->SetCachePath(temp.ProgramPath() + L"\\sprites.def");
        // The atlas is one column of eight cells of 128, which leaves room for a sprite at offy
        // 256 with further stages below it.
        atlas = WriteAtlas("atlas.dds", 128, 1024);
    }
    void TearDown() override
    {
        DeleteSingleton<CShaderSystem>();
        SpriteRepositoryTest::TearDown();
    }
    ShaderFactoryStandIn factory{{"Standard"}};
    std::wstring atlas;
};

TEST_F(SpriteCacheTest, ValidityOfHandWrittenCaches)
{
    ASSERT_NE(SHADERSYSTEM()->FindShader(L"Standard"), nullptr) << "the fixture's shader table";
    struct Case
    {
        const char* what;
        CacheShape shape;
        std::int64_t stamp;
        bool rebuild;
        bool loads;
        std::size_t records;
        std::size_t sets;
    };
    CacheShape good;
    good.texname = atlas;
    CacheShape version1 = good;
    version1.version = 1;
    CacheShape noSets = good;
    noSets.sets = false;
    CacheShape gap = good;
    gap.missingRecords = {3};
    CacheShape twoGaps = good;
    twoGaps.missingRecords = {1, 3};
    CacheShape absurd = good;
    // Each count claims four billion elements while the file holds six records, one set and one
    // atlas. The load must stop at what is present instead of looping or reserving memory by the
    // claim.
    absurd.numinfos = 4000000000u;
    absurd.numsets = 4000000000u;
    absurd.numtex = 4000000000u;
    CacheShape missingFile = good;
    missingFile.texname = temp.ProgramPath() + L"\\gone.dds";
    CacheShape notDds = good;
    notDds.texname = Write("notdds.dds", "this is no image");
    CacheShape unknownShader = good;
    unknownShader.shader = L"NoSuchShader";
    const Case cases[] = {
        {"a good cache", good, 100, false, true, 6, 1},
        {"stamp equal", good, 100, false, true, 6, 1},
        {"stamp one newer than the cache", good, 101, false, false, 0, 0},
        {"version 1", version1, 100, false, false, 0, 0},
        {"rebuild requested", good, 100, true, false, 0, 0},
        {"no texsets: records without sets", noSets, 100, false, true, 6, 0},
        {"record 3 missing: the later ones shift", gap, 100, false, true, 5, 1},
        {"records 1 and 3 missing: the last one is still read", twoGaps, 100, false, true, 4, 1},
        {"absurd counts are bounded by the elements present", absurd, 100, false, true, 6, 1},
        {"a missing atlas file fails the read", missingFile, 100, false, false, 0, 0},
        {"a file that is no DDS fails the read", notDds, 100, false, false, 0, 0},
        {"an unknown shader fails the read", unknownShader, 100, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteCache(c.shape);
        // All cases run on one repository, so a refused load must also empty it. The third case
        // follows a load of six records and one set and has to end with none of either.
        EXPECT_EQ(repository->LoadCache(c.stamp, c.rebuild), c.loads);
        EXPECT_EQ(repository->GetSpriteCount(), c.records);
        EXPECT_EQ(repository->GetSetCount(), c.sets);
    }

    WriteCache(gap);
    ASSERT_TRUE(repository->LoadCache(100, false));
    // With element 3 missing, the elements 0, 1, 2, 4 and 5 become the records 0 to 4. Index 3 is
    // then "sprite4" and index 4 has the object size 5 of element 5.
    EXPECT_EQ(repository->GetSpriteName(3), L"sprite4");
    EXPECT_EQ(repository->GetSpriteObjectSize(4), 5.0f);

    WriteCache(noSets);
    ASSERT_TRUE(repository->LoadCache(100, false));
    // The record still says set 0, but no set was loaded, so it has no texture.
    EXPECT_EQ(repository->GetSpriteTexture(0), nullptr);

    // Stage 2 of a sprite at offy 256 in cells of 128 on a 1024-high atlas: top 0.5.
    WriteCache(good);
    ASSERT_TRUE(repository->LoadCache(100, false));
    float left = 0, top = 0, right = 0, bottom = 0;
    // The stages lie below each other: 256 + 2 * 128 = 512, and 512 / 1024 is the top of 0.5. The
    // bottom is (512 + 128) / 1024 = 0.625, and the cell fills the width of 128, hence 0 to 1.
    ASSERT_TRUE(repository->GetSpriteUV(0, 2, left, top, right, bottom));
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(top, 0.5f);
    EXPECT_FLOAT_EQ(right, 1.0f);
    EXPECT_FLOAT_EQ(bottom, 0.625f);
}

TEST_F(SpriteCacheTest, RecordsPointingNowhereAnswerNull)
{
    CacheShape shape;
    shape.texname = atlas;
    WriteCache(shape);
    ASSERT_TRUE(repository->LoadCache(100, false));
    // Point a record at a set and an atlas that do not exist through a second cache.
    XMLDocument document;
    // Opened for update, the file keeps everything but the two values changed here, so the
    // remaining records still serve as the control.
    ASSERT_TRUE(document.Open(repository->GetCachePath(), XMLDocument::kUpdate));
    ASSERT_TRUE(document.Enter("spriteinfos"));
    ASSERT_TRUE(document.Enter("1"));
    document.SetUShort("setidx", 5);
    document.Leave();
    ASSERT_TRUE(document.Enter("2"));
    document.SetUShort("texidx", 9);
    document.Leave();
    document.Leave();
    ASSERT_TRUE(document.Close());
    // The load accepts the wrong indexes and keeps the records. They only show when a texture or
    // its coordinates are asked for: null for the first, false for the second.
    ASSERT_TRUE(repository->LoadCache(100, false));
    float l = 0, t = 0, r = 0, b = 0;
    EXPECT_NE(repository->GetSpriteTexture(0), nullptr);
    EXPECT_EQ(repository->GetSpriteTexture(1), nullptr);
    EXPECT_EQ(repository->GetSpriteTexture(2), nullptr);
    EXPECT_FALSE(repository->GetSpriteUV(1, 0, l, t, r, b));
    EXPECT_FALSE(repository->GetSpriteUV(2, 0, l, t, r, b));
}

TEST_F(SpriteCacheTest, BuiltRepositoryRoundTripsAndPythonReadsTheFile)
{
    AddIcon(L"objecticons", L"a", 16);
    AddIcon(L"objecticons", L"b", 16);
    // The set uses "Standard" because the cache is loaded again below, and a set with a shader the
    // table does not know would be refused.
    const std::uint16_t set = repository->CreateTextureSet(0, L"Standard", 16, 64, 64);
    ASSERT_TRUE(repository->AddSprite(set, L"a", L"objecticons"));
    ASSERT_TRUE(repository->AddSprite(set, L"b", L"objecticons"));
    ASSERT_TRUE(repository->RenderTextureSet(set));
    // The stamp needs more than 32 bits, so a cache that cut it short would fail the load below,
    // or the search for its digits in the decoded text.
    repository->SaveCache(1234567890123LL);
    const std::filesystem::path file = temp.Path() / "sprites.def";
    ASSERT_TRUE(std::filesystem::exists(file));

    // A second repository starts empty, so what it returns can only come from the cache and the
    // atlas file.
    SpriteRepository loaded;
    loaded.SetCachePath(repository->GetCachePath());
    ASSERT_TRUE(loaded.LoadCache(1234567890123LL, false));
    ASSERT_EQ(loaded.GetSpriteCount(), 2u);
    ASSERT_EQ(loaded.GetSetCount(), 1u);
    EXPECT_EQ(loaded.GetSpriteName(1), L"b");
    EXPECT_EQ(loaded.GetSpriteInfo(1)->offx, 16u);
    EXPECT_EQ(loaded.GetSetShaderName(0), L"Standard");
    ASSERT_NE(loaded.GetSpriteTexture(0), nullptr);
    // Two cells of 16 in one row give an atlas of 32 x 16, the same size as before it was saved.
    EXPECT_EQ(loaded.GetSpriteTexture(0)->GetWidth(), 32u);
    EXPECT_EQ(loaded.GetSpriteTexture(0)->GetHeight(), 16u);

    // An empty repository has nothing to write and leaves the good cache as it was.
    SpriteRepository empty;
    empty.SetCachePath(repository->GetCachePath());
    EXPECT_FALSE(empty.WriteCache(nullptr, 5));
    const auto size = std::filesystem::file_size(file);
    // An equal size alone would not prove the file untouched. The load after it does more: had the
    // cache been written again with stamp 5, it would be older than the stamp asked for and be
    // refused.
    empty.SaveCache(5);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    ASSERT_TRUE(loaded.LoadCache(1234567890123LL, false));

    // The skip stands this late on purpose: the round trip above needs no Python and has been
    // checked by now.
    if (std::system("python3 -c 'import lzma' >/dev/null 2>&1") != 0)
    {
        GTEST_SKIP() << "python3 with lzma is not available";
    }
    // The script is looked for beside the test source folder, which the environment names; without
    // the variable the working directory takes its place.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::string script = std::string(source ? source : ".") + "/../utils/lzma_interop.py";
    const std::filesystem::path decoded = temp.Path() / "sprites.txt";
    ASSERT_EQ(
        std::system(("python3 '" + script + "' decode '" + file.string() + "' '" + decoded.string() + "'").c_str()), 0);
    const std::string text = testsupport::ReadFile(decoded);
    // A value is stored under its name plus a suffix for its type: SetInt gives ".i", SetUInt
    // ".ui", SetUShort ".us", SetUChar ".uc", SetInt64 ".ll", SetFloat ".f" and SetWString ".wst".
    // Groups such as "texsets" have no suffix. A changed setter would thus change the file format.
    for (const char* tag :
         {"version.i",    "newestfiletime.ll", "spriteinfos",   "numinfos.ui", "name.wst",       "folder.wst",
          "setidx.us",    "texidx.us",         "objinfoidx.us", "offx.us",     "offy.us",        "size.ui",
          "objsize.f",    "texsets",           "numsets.ui",    "type.i",      "shadername.wst", "spritesize.ui",
          "numstages.uc", "numvariations.uc",  "numtex.ui",     "texname.wst"})
    {
        EXPECT_NE(text.find(tag), std::string::npos) << tag;
    }
    EXPECT_NE(text.find("1234567890123"), std::string::npos);
}
} // namespace

namespace
{
TEST_F(SpriteRepositoryTest, UnwritableFilesLeaveTheAtlasesInMemory)
{
    AddIcon(L"objecticons", L"a", 16);
    // A folder where the atlas and the cache would go: neither can be written.
    std::filesystem::create_directories(SettingsFolder() / "BBTex_0_0_16x16.dds");
    repository = std::make_unique<SpriteRepository>();
    // A folder with the file's own name blocks writing whatever rights the test runs with, which a
    // read-only file would not do. The atlas name above must match the 16 x 16 result exactly to
    // be in the way.
    std::filesystem::create_directories(temp.Path() / "taken" / "sprites.def");
    repository->SetCachePath(temp.ProgramPath() + L"\\taken\\sprites.def");
    const std::uint16_t set = repository->CreateTextureSet(0, L"BillboardUnlit", 16, 64, 64);
    ASSERT_TRUE(repository->AddSprite(set, L"a", L"objecticons"));
    ASSERT_TRUE(repository->RenderTextureSet(set));
    // The atlas file could not be written, yet rendering succeeded and the sprite still has its
    // texture, taken from memory.
    ASSERT_NE(repository->GetSpriteTexture(0), nullptr);
    EXPECT_EQ(repository->GetSpriteTexture(0)->GetWidth(), 16u);
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFolder() / "BBTex_0_0_16x16.dds"));
    // SaveCache reports nothing to its caller. It must neither replace the folder nor lose the
    // sprites already built.
    repository->SaveCache(1);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "taken" / "sprites.def"));
    EXPECT_EQ(repository->GetSpriteCount(), 1u);
}
} // namespace

namespace
{
// The graphic system's atlases over a small cast: two of the status icons, an indication sprite,
// the light ray and (when asked) an indication picture.
class BillboardAtlasTest : public SpriteRepositoryTest
{
protected:
    void SetUp() override
    {
        SpriteRepositoryTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
        AddIcon(L"objecticons", L"happy", 32);
        AddIcon(L"objecticons", L"dead", 32, {255, 0, 0, 255});
        AddIcon(L"indicationobject", L"questmarker", 32, {0, 255, 0, 255});
        AddIcon(L"environment", L"lightray", 32, {255, 255, 255, 128});
        // The indications must exist and hold their entries before InitializeBillboards, which
        // gives each entry the id of its sprite.
        system->indications = std::make_unique<IndicationSystem>();
        system->indications->LoadSettings(L"indication", L"indicationobject");
        system->indications->AddIndicationEntry(L"questmarker", false);
    }
    void TearDown() override
    {
        DeleteSingleton<CShaderSystem>();
        SpriteRepositoryTest::TearDown();
    }
    // To be called before InitializeBillboards. The picture is 64 wide and the other icons are 32,
    // so the cell size of its set shows whose width was taken.
    void AddPictureEntry()
    {
        AddIcon(L"pictures", L"paw", 64, {0, 128, 255, 255});
        IndicationSystem::IndicationEntry entry;
        entry.name = L"paw";
        entry.hasPictures = true;
        entry.pictureFolder = L"pictures";
        entry.pictureName = L"paw";
        system->indications->AddIndicationEntry(entry);
    }
    std::uint16_t Id(const std::wstring& folder, const std::wstring& name) const
    {
        // Ids are the sprite's index plus one, and 0 means there is no such sprite. The renderer
        // asked here is checked for only after InitializeBillboards, so call this afterwards.
        return system->billboardRenderer->GetSpriteId(folder, name);
    }
    std::filesystem::path CacheFile() const { return ToHostPath(system->spriteRepository->GetCachePath()); }

    ShaderFactoryStandIn factory{{"Billboard", "BillboardUnlit", "BillboardPick"}};
};

TEST_F(BillboardAtlasTest, StartUpPacksIconsIndicationsAndPicturesAndKeepsTheirIds)
{
    AddPictureEntry();
    system->InitializeBillboards();
    ASSERT_NE(system->billboardRenderer, nullptr);
    EXPECT_EQ(system->billboardRenderer->GetPickShader(), static_cast<std::uint32_t>(SHADER_BillboardPick));
    EXPECT_EQ(system->indications->GetBillboardRenderer(), system->billboardRenderer.get());
    ASSERT_EQ(system->iconSprites.size(), 10u);
    EXPECT_EQ(system->iconSprites[0], 0) << "kind 0 has no icon";
    EXPECT_NE(system->iconSprites[1], 0) << "happy";
    EXPECT_NE(system->iconSprites[4], 0) << "dead";
    EXPECT_NE(system->iconSprites[1], system->iconSprites[4]);
    EXPECT_EQ(system->iconSprites[2], 0) << "a missing icon texture is left out";
    // The first entry is the "questmarker" added in SetUp; the picture entry was appended after
    // it.
    EXPECT_EQ(system->indications->GetEntries()[0].spriteId, Id(L"indicationobject", L"questmarker"));
    EXPECT_NE(system->indications->GetEntries()[0].spriteId, 0);
    EXPECT_NE(Id(L"environment", L"lightray"), 0);
    EXPECT_NE(Id(L"pictures", L"paw"), 0) << "page C";
    // An id is one more than the index into the repository, so one is taken off. For an id of 0
    // this would wrap round, which is why the check above comes first.
    const SpriteInfo* paw = system->spriteRepository->GetSpriteInfo(Id(L"pictures", L"paw") - 1);
    ASSERT_NE(paw, nullptr);
    EXPECT_EQ(system->spriteRepository->GetSet(paw->setidx)->spritesize, 64u) << "page C's cell is the picture's width";
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

TEST_F(BillboardAtlasTest, TheCacheServesTheNextStartAndADamagedOneIsBuiltAgain)
{
    system->InitializeBillboards();
    const std::size_t sprites = system->spriteRepository->GetSpriteCount();
    const std::uint16_t happy = system->iconSprites[1];
    ASSERT_GT(sprites, 0u);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    // The next start: the sprites come from the cache with the same ids.
    system->spriteRepository->Clear();
    // Clear has just put the atlas counter back to 0. It stays there only if the sprites come from
    // the cache, as every atlas built would raise it.
    system->LoadBillboardSprites(L"indicationobject", {L"questmarker"}, false);
    EXPECT_EQ(system->spriteRepository->GetSpriteCount(), sprites);
    EXPECT_EQ(SpriteRepository::atlasCounter, 0u) << "no atlas was built";
    // Loading the sprites does not by itself refresh the table of icons; this call looks their ids
    // up again. They must equal those of the first start.
    system->LoadObjectIconSprites();
    EXPECT_EQ(system->iconSprites[1], happy);

    // A damaged cache is refused and the atlases are built again, and so is the cache.
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the damaged file is complete before the next load.
        std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc) << "COMP not really";
    }
    system->spriteRepository->Clear();
    system->LoadBillboardSprites(L"indicationobject", {L"questmarker"}, false);
    EXPECT_EQ(system->spriteRepository->GetSpriteCount(), sprites);
    EXPECT_GT(SpriteRepository::atlasCounter, 0u) << "built again";
    SpriteRepository reader;
    reader.SetCachePath(system->spriteRepository->GetCachePath());
    // A separate repository proves that the cache on disk was replaced: the damaged content would
    // be refused. The stamp comes from the same function the graphic system offers for it, since a
    // stamp newer than the saved one would fail as well.
    EXPECT_TRUE(reader.LoadCache(GraphicSystemImpl::SpriteCacheStamp(), false));

    // The developer reload builds everything again even over a good cache.
    system->ReloadBillboards();
    EXPECT_EQ(system->spriteRepository->GetSpriteCount(), sprites);
    EXPECT_GT(SpriteRepository::atlasCounter, 0u);
    EXPECT_EQ(system->iconSprites[1], happy);
}

TEST_F(BillboardAtlasTest, WithoutAnIndicationPictureThereIsNoPictureAtlas)
{
    system->InitializeBillboards();
    std::set<std::uint16_t> pages;
    for (std::size_t i = 0; i < system->spriteRepository->GetSpriteCount(); ++i)
    {
        // The loop gathers the set index of every record, so a set that exists but holds no sprite
        // does not appear among the pages.
        pages.insert(system->spriteRepository->GetSpriteInfo(static_cast<std::uint16_t>(i))->setidx);
    }
    // The icon page and the indication page hold sprites; the first page was not finished twice.
    EXPECT_EQ(pages, (std::set<std::uint16_t>{0, 1}));
    std::size_t iconRecords = 0;
    for (std::size_t i = 0; i < system->spriteRepository->GetSpriteCount(); ++i)
    {
        iconRecords += system->spriteRepository->GetSpriteInfo(static_cast<std::uint16_t>(i))->setidx == 0 ? 1 : 0;
    }
    // The two records are the icons SetUp provides. Had the first set been rendered again with its
    // icons still pending, they would be counted twice.
    EXPECT_EQ(iconRecords, 2u);
}

TEST_F(BillboardAtlasTest, APictureNamedWithoutItsFolderMakesNoPictureAtlas)
{
    // A picture of the name lies in the cast's root, where a folderless entry would look.
    AddIcon(L"", L"paw", 64, {0, 128, 255, 255});
    // The entry asks for pictures and names one but leaves pictureFolder empty. Since an image of
    // that name does exist without a folder, only a check of the folder itself can keep it out.
    IndicationSystem::IndicationEntry entry;
    entry.name = L"paw";
    entry.hasPictures = true;
    entry.pictureName = L"paw";
    system->indications->AddIndicationEntry(entry);
    system->InitializeBillboards();
    EXPECT_EQ(Id(L"", L"paw"), 0);
    std::set<std::uint16_t> pages;
    for (std::size_t i = 0; i < system->spriteRepository->GetSpriteCount(); ++i)
    {
        pages.insert(system->spriteRepository->GetSpriteInfo(static_cast<std::uint16_t>(i))->setidx);
    }
    // A picture atlas would add a third set index to these two.
    EXPECT_EQ(pages, (std::set<std::uint16_t>{0, 1}));
}
} // namespace
