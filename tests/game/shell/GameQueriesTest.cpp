// The game's start options, its window icon and its small queries.
#include "TempFolder.h"

#include "base/Application/Options.h"
#include "base/data/IniFile.h"
#include "base/utils/Singleton.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/GuiLogin.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/Game.h"
#include "game/shell/StateEditor.h"
#include "game/shell/StateMainMenu.h"
#include "platform/win32/ImageObjects.h"
#include "platform/win32/WindowApi.h"
#include "tools/icongen/IconPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// The tests share process-wide singletons, so each has to start without those of the one before
// it; TearDown sees to that even when a body stops at a failed ASSERT and skips its own
// DestroySingletons.
class GameQueries : public ::testing::Test
{
protected:
    // The last argument 0 keeps a video driver that the environment already names; without one,
    // SDL draws offscreen and the tests need no display.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void TearDown() override { DestroySingletons(); }
};

// Builds an icon file that holds one picture of the given size. The size doubles as a mark: the
// width found on the window later tells which of two icon files was loaded.
std::string IconBytes(std::uint32_t size)
{
    const std::vector<std::uint8_t> bytes = EncodeIconFile({BuildGameIcon(size)});
    return std::string(bytes.begin(), bytes.end());
}

// Runs the test body with the working folder moved into the temporary folder.
class WorkingFolder
{
public:
    // The initialiser notes the old working folder before the body changes it. Declare the object
    // after the TempFolder it points into, so that it is destroyed first and the process has left
    // the folder before that goes.
    explicit WorkingFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};
} // namespace

// Each case writes a config.ini, reads it into a new Game and looks at the login fields. Only the
// keys above the first section header count, and a value is split off at the first equals sign
// alone: "userpassword=a,b=c" gives the password "a,b=c".
TEST_F(GameQueries, StartOptionsFillTheLoginFieldsAndLeaveThemForEmptyValues)
{
    struct Case
    {
        const char* file;
        const wchar_t* userName;
        const wchar_t* password;
        bool compress;
    };
    const Case cases[] = {
        {"username=Bob\nuserpassword=s3cret\n", L"Bob", L"s3cret", true},
        {"nocompression\nusername=\nuserpassword=\n", L"kept", L"kept", false},
        {"username\nuserpassword\n", L"kept", L"kept", true},
        {"userpassword=a,b=c\n", L"kept", L"a,b=c", true},
        {"[startoptions]\nusername=Section\n", L"kept", L"kept", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        testsupport::TempFolder folder;
        folder.Write("config.ini", c.file);
        {
            // The inner block ends the game before DestroySingletons runs below.
            Game game;
            // A preset that is not empty tells a field left alone from one overwritten with an
            // empty value.
            GUILOGIN()->SetUserName(L"kept");
            GUILOGIN()->SetPassword(L"kept");
            game.ReadStartOptionsFile(folder.ProgramPath() + L"\\config.ini");
            EXPECT_EQ(GUILOGIN()->GetUserName(), c.userName);
            EXPECT_EQ(GUILOGIN()->GetPassword(), c.password);
            // One star per character: "s3cret" shows six, "a,b=c" five.
            EXPECT_EQ(GUILOGIN()->GetMaskedPassword(), std::wstring(std::wcslen(c.password), L'*'));
            EXPECT_EQ(game.IsCompressing(), c.compress);
            EXPECT_EQ(LOADSAVE()->compress, c.compress);
        }
        DestroySingletons();
    }
}

TEST_F(GameQueries, SavingTheOptionsKeepsTheStartOptions)
{
    testsupport::TempFolder folder;
    folder.Write("options.ini", "[TimeScale]\nOrdner=game\nDefaultvalue=1\nGUIElement=ClearLine\n");
    folder.Write("config.ini", "nocompression\nusername=Bob\nuserpassword=a,b\n[startoptions]\ndeveloperword=zz\n");
    {
        Options options;
        ASSERT_TRUE(options.Initialize({folder.ProgramPath()}, folder.ProgramPath()));
        ASSERT_TRUE(options.SaveValues(L"config.ini"));
    }
    // Proves that the save wrote to the file; on an untouched config.ini all the checks below
    // would pass as well.
    EXPECT_TRUE(testsupport::FileContains(folder.Path() / "config.ini", "timescale=1")) << folder.Read("config.ini");
    IniFile saved(true);
    ASSERT_TRUE(saved.Open(folder.ProgramPath() + L"\\config.ini", false, true, false));
    ASSERT_TRUE(saved.SelectSection(std::string()));
    EXPECT_TRUE(saved.SelectKey("nocompression"));
    // GetValueCount also picks the key that the following GetValue calls index into, so the two
    // have to stay in this order.
    ASSERT_EQ(saved.GetValueCount("username"), 1u);
    EXPECT_EQ(saved.GetValue(0), "Bob");
    // Here the comma separates values, so "a,b" must come back as two of them.
    ASSERT_EQ(saved.GetValueCount("userpassword"), 2u);
    EXPECT_EQ(saved.GetValue(0), "a");
    EXPECT_EQ(saved.GetValue(1), "b");
    ASSERT_TRUE(saved.SelectSection("startoptions"));
    ASSERT_EQ(saved.GetValueCount("developerword"), 1u);
    EXPECT_EQ(saved.GetValue(0), "zz");
    DestroySingletons();
}

TEST_F(GameQueries, WindowIconFromTheTitleElseGameIcoElseNone)
{
    struct Case
    {
        bool titleIcon;
        bool gameIcon;
        bool result;
        int width; // of the class icon afterwards; 0: the icon before stays
    };
    const Case cases[] = {
        {true, true, true, 16},
        {false, true, true, 32},
        {false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.titleIcon << c.gameIcon);
        testsupport::TempFolder folder;
        if (c.titleIcon)
        {
            folder.Write("Menagerie.ico", IconBytes(16));
        }
        if (c.gameIcon)
        {
            folder.Write("Game.ico", IconBytes(32));
        }
        // SetWindowIcon takes no path and finds the icon files through the working folder.
        WorkingFolder working(folder.Path());
        {
            Game game;
            EXPECT_FALSE(game.SetWindowIcon()); // no window yet
            game.Create();
            ASSERT_NE(game.GetWindowHandle(), nullptr);
            const ULONG_PTR before = GetClassLongW(game.GetWindowHandle(), GCL_HICON);
            EXPECT_EQ(game.SetWindowIcon(), c.result);
            const ULONG_PTR after = GetClassLongW(game.GetWindowHandle(), GCL_HICON);
            if (c.width == 0)
            {
                EXPECT_EQ(after, before);
            }
            else
            {
                // Has to stop the test on 0, because the next line reads through the handle as a
                // pointer.
                ASSERT_NE(after, 0u);
                EXPECT_EQ(reinterpret_cast<HICON>(after)->width, c.width);
            }
            DestroyWindow(game.GetWindowHandle());
        }
        DestroySingletons();
    }
}

TEST_F(GameQueries, EditorDialogsFileChecksAndLoadSteps)
{
    {
        Game game;
        EXPECT_EQ(game.GetInitLoadSteps(), 29);
        EXPECT_FALSE(game.IsEditorDialogOpen());
        ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(21, std::make_unique<EditorDialog>()));
        // One dialog at a time: 22 is refused while 21 is open, so closing 21 leaves none.
        EXPECT_FALSE(DIALOGSYSTEM()->OpenDialog(22, std::make_unique<EditorDialog>()));
        EXPECT_TRUE(game.IsEditorDialogOpen());
        DIALOGSYSTEM()->CloseDialog(21);
        EXPECT_FALSE(game.IsEditorDialogOpen());

        // Both checks are on by default and are read before the developer flag goes in, since the
        // flag turns both off.
        EXPECT_TRUE(game.IsDataFileCheckEnabled());
        EXPECT_TRUE(game.IsCastFileCheckEnabled());
        game.AddAppFlags(kAppFlagDeveloper);
        EXPECT_FALSE(game.IsDataFileCheckEnabled());
        EXPECT_FALSE(game.IsCastFileCheckEnabled());

        EXPECT_FALSE(IsEditorState(nullptr));
        EXPECT_FALSE(IsEditorState(&game));
        game.AddApplicationStates();
        EXPECT_EQ(game.GetState("mainmenu"), STATEMAINMENU());
        EXPECT_EQ(game.GetState("editor"), STATEEDITOR());
        // The request alone does not switch; the state machine's Update makes the editor current.
        game.RequestState("editor", false);
        game.StringStateMachine::Update();
        EXPECT_TRUE(IsEditorState(&game));
    }
    DestroySingletons();
}
