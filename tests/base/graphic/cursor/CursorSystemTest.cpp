// The cursor system over generated cast folders: ids and their files, the folder order, the
// standard cursor standing in, the hidden cursor, damaged files, release; the render cursor made
// from the graphic resource and drawn through a recording renderer; the start-up steps and the
// window procedure's hooks.
#include "OverlayTestSupport.h"
#include "TempFolder.h"
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/cursor/CursorSystemSteps.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/CursorApi.h"
#include "platform/win32/ImageObjects.h"
#include "tools/cursorgen/CursorFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace
{
// Console lines since SetUp. It is a global because the log hook is a free function that knows no
// fixture.
std::vector<std::wstring> g_cursorConsole;

void RecordCursorConsole(std::wstring line)
{
    g_cursorConsole.push_back(std::move(line));
}

// Matches a part of a line, so tests can leave out the temporary folder's path in front of it.
bool ConsoleHas(const std::wstring& text)
{
    for (const std::wstring& line : g_cursorConsole)
    {
        if (line.find(text) != std::wstring::npos)
        {
            return true;
        }
    }
    return false;
}

// The display counter of ShowCursor, left as it was.
int ShowCounter()
{
    // ShowCursor returns the counter after its change. From 0, the first call returns 1, less 1
    // gives 0, and the second call brings the counter back to 0. Windows shows the cursor while
    // the counter is 0 or above.
    const int counter = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return counter;
}

// A cursor file whose hot spot tells where it came from.
std::string CursorBytes(std::uint32_t marker, bool animated = false)
{
    CursorImage image;
    image.hotSpotX = marker;
    image.hotSpotY = marker;
    // The marker also goes into the pixels, so two files with different markers differ in picture
    // as well as in hot spot.
    image.pixels.assign(32 * 32, 0xFF000000u | marker);
    // The animated form holds the same image twice and plays it in two steps, which lets a test
    // tell it from a still cursor by its step count.
    const std::vector<std::uint8_t> bytes =
        animated ? EncodeAnimatedCursorFile({image, image}, {{0, 6}, {1, 6}}, 6) : EncodeCursorFile({image});
    return std::string(bytes.begin(), bytes.end());
}

// Gives -1 for a null cursor, a value no test uses as a marker, so a missing cursor fails a
// comparison instead of crashing.
int HotSpotOf(HCURSOR cursor)
{
    return cursor ? cursor->hotSpotX : -1;
}

// Gives a test two empty cast folders, searched in the order first, second, and a fresh cursor
// system. Tests write their files before Start, since Initialize already looks for the standard
// cursor.
class CursorSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        ERROR()->consoleEnabled = true;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordCursorConsole));
        g_cursorConsole.clear();
        first = folder.ProgramPath() + L"\\cast1";
        second = folder.ProgramPath() + L"\\cast2";
        std::filesystem::create_directories(folder.Path() / "cast1");
        std::filesystem::create_directories(folder.Path() / "cast2");
    }
    void TearDown() override
    {
        DeleteSingleton<CursorSystemImpl>();
        // The display counter belongs to the process, so a test that hid the cursor must not pass
        // that on. From -1 the first call returns 0 and ends the loop.
        while (ShowCursor(TRUE) < 0)
        {
        }
        ERROR()->SetConsoleHook(nullptr);
        g_cursorConsole.clear();
    }

    // Runs without a window. It works on the singleton, so calling it again after Release starts
    // the same object anew.
    CursorSystemImpl* Start()
    {
        CursorSystemImpl* system = CURSORSYSTEM();
        EXPECT_TRUE(system->Initialize(nullptr, {first, second}));
        return system;
    }

    testsupport::TempFolder folder;
    std::wstring first;
    std::wstring second;
};

} // namespace

TEST_F(CursorSystemTest, IdsNameTheirFiles)
{
    const std::pair<std::int32_t, const wchar_t*> names[] = {
        {2, L"standard"}, {5, L"load"}, {11, L"noactionpossible"}, {13, L"moveinfluencearea"}, {19, L"grip"}};
    for (const auto& [id, name] : names)
    {
        ASSERT_NE(CursorSystemImpl::GetCursorFileName(id), nullptr) << id;
        EXPECT_STREQ(CursorSystemImpl::GetCursorFileName(id), name);
    }
    // 1 and 20 lie just outside the named ids 2 to 19; 0 is the id that hides the cursor and has
    // no file either.
    for (std::int32_t id : {-1, 0, 1, 20, 25})
    {
        EXPECT_EQ(CursorSystemImpl::GetCursorFileName(id), nullptr) << id;
    }
}

TEST_F(CursorSystemTest, StartsOnTheStandardCursorAndReadsEachIdOnce)
{
    // The standard cursor lies in the second folder alone, so finding it shows that the search
    // goes on past the first.
    folder.Write("cast2/cursor/standard.cur", CursorBytes(2));
    folder.Write("cast1/cursor/load.cur", CursorBytes(5));
    CursorSystemImpl* system = Start();
    EXPECT_EQ(system->currentId, 2);
    // 20 is the id held before a cursor has been set; choosing 2 at the start moves it to
    // previousId.
    EXPECT_EQ(system->previousId, 20);
    EXPECT_EQ(HotSpotOf(system->GetStandardCursor()), 2);
    EXPECT_EQ(GetCursor(), system->GetStandardCursor());

    system->SetCursor(5, false);
    const HCURSOR load = system->GetLoadedCursor(5);
    EXPECT_EQ(HotSpotOf(load), 5);
    EXPECT_EQ(GetCursor(), load);
    EXPECT_EQ(system->previousId, 2);
    // The same id again changes nothing; the file is not read again either.
    std::filesystem::remove(folder.Path() / "cast1" / "cursor" / "load.cur");
    system->SetCursor(5, false);
    // Had the repeated call counted as a change, previousId would now be 5.
    EXPECT_EQ(system->previousId, 2);
    // Going to 2 and back makes 5 a real change again. Its file is gone by now, so the same handle
    // can come only from the one kept in memory.
    system->SetCursor(2, false);
    system->SetCursor(5, false);
    EXPECT_EQ(GetCursor(), load);

    // A missing file maps its id to the standard cursor for the rest of the run.
    system->SetCursor(7, false);
    // The id asked for is kept although the picture shown is that of id 2.
    EXPECT_EQ(system->currentId, 7);
    EXPECT_EQ(GetCursor(), system->GetStandardCursor());
    EXPECT_EQ(system->GetLoadedCursor(7), system->GetStandardCursor());
    EXPECT_GE(ShowCounter(), 0);
    EXPECT_FALSE(ConsoleHas(L"cannot be used")) << "missing files are not reported";
}

TEST_F(CursorSystemTest, AHiddenCursorComesBackOnlyWhenForced)
{
    folder.Write("cast1/cursor/standard.cur", CursorBytes(2));
    CursorSystemImpl* system = Start();
    system->SetCursor(0, false);
    EXPECT_EQ(system->currentId, 0);
    EXPECT_LT(ShowCounter(), 0);
    // Without force the request is dropped whole: neither the id nor the display counter moves.
    system->SetCursor(2, false);
    EXPECT_EQ(system->currentId, 0);
    EXPECT_LT(ShowCounter(), 0);
    system->SetCursor(2, true);
    EXPECT_EQ(system->currentId, 2);
    EXPECT_EQ(system->previousId, 0);
    EXPECT_GE(ShowCounter(), 0);
}

TEST_F(CursorSystemTest, AnIdWithoutANameChangesOnlyThePreviousId)
{
    folder.Write("cast1/cursor/standard.cur", CursorBytes(2));
    folder.Write("cast1/cursor/sell.cur", CursorBytes(6));
    CursorSystemImpl* system = Start();
    // Leaves currentId at 6 and previousId at 2. The first id without a name then brings
    // previousId up to 6, which is how the loop can tell that it changes while the cursor stays.
    system->SetCursor(6, false);
    const HCURSOR shown = GetCursor();
    for (std::int32_t id : {25, 1, -3})
    {
        system->SetCursor(id, false);
        EXPECT_EQ(system->currentId, 6) << id;
        EXPECT_EQ(system->previousId, 6) << id;
        EXPECT_EQ(GetCursor(), shown) << id;
        EXPECT_EQ(system->GetLoadedCursor(id), nullptr) << id;
    }
}

TEST_F(CursorSystemTest, TheFirstFolderWinsWithEitherKindOfFile)
{
    folder.Write("cast1/cursor/standard.cur", CursorBytes(2));
    // grip: the animated file of the first folder beats the still one of the second.
    folder.Write("cast1/cursor/grip.ani", CursorBytes(11, true));
    folder.Write("cast2/cursor/grip.cur", CursorBytes(12));
    // target: nothing in the first folder, so the second folder's file.
    folder.Write("cast2/cursor/target.cur", CursorBytes(13));
    // drag: the still file of a folder comes before its animated one.
    folder.Write("cast1/cursor/drag.cur", CursorBytes(14));
    folder.Write("cast1/cursor/drag.ani", CursorBytes(15, true));
    CursorSystemImpl* system = Start();
    // Pairs of id and marker: 19 is grip, 15 is target and 10 is drag. The losing files carry 12
    // and 15, so a wrong choice shows up in the hot spot.
    const std::pair<std::int32_t, int> expected[] = {{19, 11}, {15, 13}, {10, 14}};
    for (const auto& [id, marker] : expected)
    {
        system->SetCursor(id, false);
        EXPECT_EQ(HotSpotOf(GetCursor()), marker) << id;
    }
    // Two steps show that the animated file was really read as an animation.
    EXPECT_EQ(system->GetLoadedCursor(19)->steps.size(), 2u);
}

TEST_F(CursorSystemTest, WithoutAnyFileTheSystemCursorStaysVisible)
{
    CursorSystemImpl* system = Start();
    EXPECT_EQ(system->GetStandardCursor(), nullptr);
    EXPECT_EQ(system->currentId, 20) << "id 2 had no file and no stand-in";
    for (std::int32_t id = 2; id <= 19; ++id)
    {
        // Lowers the counter first, so the check below also covers that SetCursor raises it again
        // when there is no cursor to show.
        ShowCursor(FALSE);
        system->SetCursor(id, false);
        EXPECT_GE(ShowCounter(), 0) << id;
        // With neither a file nor a standard cursor to fall back on, the id is not taken over,
        // unlike a missing file when the standard cursor exists.
        EXPECT_EQ(system->currentId, 20) << id;
        EXPECT_EQ(GetCursor(), nullptr) << id;
    }
}

TEST_F(CursorSystemTest, ADamagedFileIsReportedAndTheNextOneUsed)
{
    folder.Write("cast1/cursor/standard.cur", "damaged");
    // The first 100 bytes of a still cursor under the animated name: the wrong kind of file and
    // cut short. Both files of the first folder must fail before the second folder's is tried.
    folder.Write("cast1/cursor/standard.ani", CursorBytes(3).substr(0, 100));
    folder.Write("cast2/cursor/standard.cur", CursorBytes(2));
    CursorSystemImpl* system = Start();
    EXPECT_EQ(HotSpotOf(system->GetStandardCursor()), 2);
    EXPECT_TRUE(ConsoleHas(L"cast1\\cursor\\standard.cur cannot be used: not a cursor file"));
    EXPECT_TRUE(ConsoleHas(L"cast1\\cursor\\standard.ani cannot be used"));

    // A file that cannot be read is reported too (not when the tests run with rights to read it).
    const auto locked = folder.Write("cast1/cursor/over.cur", CursorBytes(3));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (std::FILE* probe = std::fopen(locked.c_str(), "rb"))
    {
        std::fclose(probe);
    }
    else
    {
        system->SetCursor(3, false);
        EXPECT_TRUE(ConsoleHas(L"cast1\\cursor\\over.cur cannot be used: the file cannot be read"));
        EXPECT_EQ(GetCursor(), system->GetStandardCursor());
    }
    // Gives the rights back whichever branch ran, so the file can be handled normally again.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(CursorSystemTest, ReleaseDestroysEveryCursorOnceAndForgetsThem)
{
    folder.Write("cast1/cursor/standard.cur", CursorBytes(2));
    folder.Write("cast1/cursor/over.cur", CursorBytes(3));
    CursorSystemImpl* system = Start();
    system->SetCursor(3, false);
    system->SetCursor(7, false); // shares the standard cursor's handle
    // Both handles are fetched before Release, because afterwards the getters return null.
    const HCURSOR standard = system->GetStandardCursor();
    const HCURSOR over = system->GetLoadedCursor(3);
    system->Release();
    EXPECT_TRUE(system->GetFolders().empty());
    EXPECT_EQ(system->GetLoadedCursor(2), nullptr);
    EXPECT_EQ(system->GetLoadedCursor(7), nullptr);
    EXPECT_EQ(system->GetStandardCursor(), nullptr);
    // DestroyCursor fails for a handle that is already gone, so a false result shows that Release
    // destroyed it. Ids 2 and 7 share this handle, and it must be destroyed once, not once per id.
    EXPECT_FALSE(DestroyCursor(standard)) << "already destroyed";
    EXPECT_FALSE(DestroyCursor(over));

    // A new start reads the files again.
    Start();
    EXPECT_NE(system->GetStandardCursor(), nullptr);
    EXPECT_EQ(HotSpotOf(system->GetStandardCursor()), 2);
}

TEST_F(CursorSystemTest, InitializeTakesTheWindowClassCursorAway)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = L"CursorSystemTest";
    // A non-null class cursor, so that there is something for Initialize to take away; the check
    // before Initialize confirms that it is there.
    windowClass.hCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32512));
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window =
        CreateWindowExW(0, L"CursorSystemTest", L"cursor", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(GetClassLongW(window, GCL_HCURSOR), 0u);
    EXPECT_TRUE(CURSORSYSTEM()->Initialize(window, {first}));
    // Windows puts a class cursor back when the mouse moves over the window, which would undo what
    // the cursor system sets.
    EXPECT_EQ(GetClassLongW(window, GCL_HCURSOR), 0u);
    // The window goes first, since a class cannot be unregistered while one of its windows exists.
    DestroyWindow(window);
    UnregisterClassW(L"CursorSystemTest", nullptr);
}

namespace
{
// The path LookUpPicture answers with; empty makes the lookup fail. SetUp does not reset it, so
// the tests that set it clear it at their end.
std::wstring g_cursorPicture;

// Knows the one resource system/cursor and leaves the output untouched when it returns false.
bool LookUpPicture(const std::wstring& folder, const std::wstring& name, std::wstring& file)
{
    if (folder != L"system" || name != L"cursor" || g_cursorPicture.empty())
    {
        return false;
    }
    file = g_cursorPicture;
    return true;
}
} // namespace

TEST_F(CursorSystemTest, TheRenderCursorIsMadeOnceFromTheGraphicResourceAndDrawnWhileOn)
{
    RecordingRenderer* renderer = new RecordingRenderer(800, 600);
    CurrentRenderer current(renderer);
    CursorSystemImpl* system = Start();
    system->SetGraphicFileLookup(&LookUpPicture);

    g_cursorPicture.clear();
    // The arguments are width, renderer, height. This failure is not remembered: the same call
    // succeeds below once the lookup has a path.
    EXPECT_FALSE(system->InitializeRenderCursor(800, renderer, 600));
    EXPECT_TRUE(ConsoleHas(L"graphic resource not found (system/cursor)"));
    EXPECT_EQ(system->GetRenderCursor(), nullptr);

    g_cursorPicture = L"cast\\system\\cursor.tga";
    ASSERT_TRUE(system->InitializeRenderCursor(800, renderer, 600));
    NiCursor* cursor = system->GetRenderCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_STREQ(cursor->GetTexture()->GetFileName(), "cast\\system\\cursor.tga");
    // The cursor starts at 320, 240, which is not the middle of this 800 x 600 screen (400, 300).
    EXPECT_EQ(cursor->GetX(), 320);
    EXPECT_EQ(cursor->GetY(), 240);
    // Made once: a second call keeps the same cursor.
    ASSERT_TRUE(system->InitializeRenderCursor(800, renderer, 600));
    EXPECT_EQ(system->GetRenderCursor(), cursor);

    // Drops the events recorded while the cursor was made, so what is checked next comes from
    // RenderCursor alone.
    renderer->m_kEvents.clear();
    system->RenderCursor(10, 20);
    EXPECT_TRUE(renderer->Kinds().empty()) << "off until a replay switches it on";

    system->SetRenderCursorOn(true);
    system->RenderCursor(10, 20);
    EXPECT_EQ(renderer->Kinds(), (std::vector<std::string>{"open", "triangles", "close"}));
    EXPECT_EQ(cursor->GetX(), 10);
    EXPECT_EQ(cursor->GetY(), 20);
    // A position off the screen keeps the last one.
    system->RenderCursor(900, 30);
    // The axes are judged separately: 900 is beyond the width of 800, so x stays 10, while 30 is
    // within the height of 600 and is taken.
    EXPECT_EQ(cursor->GetX(), 10);
    EXPECT_EQ(cursor->GetY(), 30);

    system->Release();
    EXPECT_EQ(system->GetRenderCursor(), nullptr);
    renderer->m_kEvents.clear();
    // The test never switched the cursor off, so the missing draw is the work of Release.
    system->RenderCursor(10, 20);
    EXPECT_TRUE(renderer->Kinds().empty());
    g_cursorPicture.clear();
}

TEST_F(CursorSystemTest, ARefusedPictureOrAMissingRendererMakesNoRenderCursor)
{
    RecordingRenderer* renderer = new RecordingRenderer(800, 600);
    CurrentRenderer current(renderer);
    CursorSystemImpl* system = Start();
    system->SetGraphicFileLookup(&LookUpPicture);
    g_cursorPicture = L"cast\\system\\cursor.tga";
    EXPECT_FALSE(system->InitializeRenderCursor(800, nullptr, 600));
    renderer->m_bRefuseTextures = true;
    EXPECT_FALSE(system->InitializeRenderCursor(800, renderer, 600));
    EXPECT_TRUE(ConsoleHas(L"cannot be used"));
    // The loader takes narrow file names, and this Cyrillic letter does not fit into one. Textures
    // are accepted again on the next line, so the name is the sole reason left to fail.
    g_cursorPicture = L"cast\\system\\\u0416.tga";
    renderer->m_bRefuseTextures = false;
    EXPECT_FALSE(system->InitializeRenderCursor(800, renderer, 600));
    EXPECT_TRUE(ConsoleHas(L"has a name the texture loader cannot take"));
    EXPECT_EQ(system->GetRenderCursor(), nullptr);
    g_cursorPicture.clear();
}

TEST_F(CursorSystemTest, TheCastSearchFindsTheFirstPictureInImageOrder)
{
    // The first folder has to win over the second, and within it tga over dds. The one-letter
    // contents are no real pictures, so the search goes by file name.
    folder.Write("cast2/system/cursor.bmp", "b");
    folder.Write("cast1/system/cursor.dds", "d");
    folder.Write("cast1/system/cursor.tga", "t");
    Start();
    std::wstring file;
    ASSERT_TRUE(FindCastGraphicFile(L"system", L"cursor", file));
    EXPECT_EQ(file, first + L"\\system\\cursor.tga");
    EXPECT_FALSE(FindCastGraphicFile(L"system", L"missing", file));
}

TEST_F(CursorSystemTest, TheWindowHooksReachTheCursorSystem)
{
    folder.Write("cast1/cursor/standard.cur", CursorBytes(2));
    folder.Write("cast1/cursor/pressed.cur", CursorBytes(4));
    CursorSystemImpl* system = Start();
    WindowProcHooks hooks;
    // The hooks are given no cursor system; they reach the one that Start set up through the
    // singleton.
    AddCursorWindowHooks(hooks);

    hooks.setCursor(4, true);
    EXPECT_EQ(system->currentId, 4);
    hooks.setCursorReplay(true);
    EXPECT_TRUE(system->IsRenderCursorOn());
    hooks.setCursorReplay(false);
    EXPECT_FALSE(system->IsRenderCursorOn());
}
