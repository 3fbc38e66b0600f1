/*
 * Checks the file and colour choosers of the common dialog library in three ways: with nobody to
 * answer, with a presenter callback that supplies the answer, and with the built-in dialogs driven
 * by a script. The fixture fills a temporary folder, prepares an open or save request that points
 * into it, and confirms after a test that the working folder has not moved. Requests hold bare
 * pointers to strings and a result buffer in the fixture, so one request at a time is prepared and
 * used. A presenter or script has to be installed before the chooser is called, since it runs
 * inside that call.
 */
#include "DialogFixture.h"

#include "TempFolder.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/PathResolver.h"

#include <cwchar>
#include <filesystem>
#include <unistd.h>

using namespace dialogtest;

namespace
{
class Chooser : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
        // Remembered before any chooser runs, so that TearDown can compare against it.
        workingFolder = buffer;
        // Two matching files, one of them in a subfolder, and one text file that the "*.xml"
        // filter should hide.
        folder.Write("colours.xml", "<colorsettings/>");
        folder.Write("notes.txt", "x");
        folder.Write("Sub/inner.xml", "<x/>");
    }
    void TearDown() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
        EXPECT_EQ(std::string(buffer), workingFolder) << "the choosers never change the working folder";
        DialogTest::TearDown();
    }
    // The editor's file browser: one "<name> files" filter, "*.<extension>" as the start name.
    OPENFILENAMEW Request(bool save)
    {
        // The filter is a list of name and pattern pairs, each string ended by a NUL and the list
        // by one more. The NULs are appended one by one, because a literal with embedded NULs
        // would be cut at the first. The text is kept in a member since the request stores just a
        // pointer to it.
        filter = std::wstring(L"color settings files") + L'\0' + L"*.xml" + L'\0' + L'\0';
        // The same buffer carries the start name in and the chosen path out, so calling Request
        // again wipes an earlier result.
        std::wcscpy(file, L"*.xml");
        initialFolder = folder.ProgramPath();
        OPENFILENAMEW request{};
        request.lStructSize = sizeof(request);
        request.lpstrFilter = filter.c_str();
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        // Counted in characters, and has to match the length of the file array, as this is the
        // limit the chooser works with when it writes the path.
        request.nMaxFile = 512;
        request.lpstrInitialDir = initialFolder.c_str();
        request.lpstrDefExt = L"xml";
        request.lpstrTitle = save ? L"Save xml file" : L"Load xml file";
        request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : 0);
        return request;
    }
    // Gives the path as the choosers should report it, from a host name relative to the temporary
    // folder such as "Sub/inner.xml".
    std::wstring Expected(const char* name) { return win32::ToProgramPath((folder.Path() / name).string()); }

    testsupport::TempFolder folder;
    std::string workingFolder;
    std::wstring filter;
    std::wstring initialFolder;
    wchar_t file[512] = {};
};

TEST_F(Chooser, WithoutADisplayOrAnAnswerTheyCancelAtOnce)
{
    OPENFILENAMEW request = Request(false);
    EXPECT_FALSE(GetOpenFileNameW(&request));
    // A FALSE result alone does not tell a cancel from an error. An extended error of 0 means that
    // the dialog was simply cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetSaveFileNameW(&request));
    COLORREF custom[16] = {};
    CHOOSECOLORW colour{};
    colour.lStructSize = sizeof(colour);
    colour.lpCustColors = custom;
    colour.rgbResult = RGB(1, 2, 3);
    colour.Flags = CC_RGBINIT | CC_FULLOPEN;
    EXPECT_FALSE(ChooseColorW(&colour));
    // A cancelled colour chooser leaves the colour that was passed in as it was.
    EXPECT_EQ(colour.rgbResult, RGB(1, 2, 3));
    // Requests that cannot be served are errors, not cancels.
    request.nMaxFile = 0;
    // With room for 0 characters no path could ever be returned. The same request was merely
    // cancelled a moment ago, so the size is what turns it into an error.
    EXPECT_FALSE(GetOpenFileNameW(&request));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    colour.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorW(&colour));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(Chooser, PresentersAnswerThroughTheSameChecks)
{
    std::wstring askedTitle;
    std::wstring answer;
    // The callback reads the answer by reference, so the loop can change it without installing a
    // new presenter. An empty answer counts as a cancel.
    dialogs::SetFileChooserPresenter(
        [&](const OPENFILENAMEW& request, bool)
        {
            askedTitle = request.lpstrTitle;
            return dialogs::FileChooserAnswer{!answer.empty(), answer, 0};
        });
    struct Case
    {
        bool save;
        const wchar_t* typed;
        BOOL chosen;
        const char* path; // relative to the folder
    };
    const Case cases[] = {
        {false, L"colours", TRUE, "colours.xml"}, // the default extension is added
        {false, L"missing.xml", FALSE, nullptr},  // must exist to be loaded
        {false, L"Sub\\inner.xml", TRUE, "Sub/inner.xml"},
        {true, L"new", TRUE, "new.xml"},             // a new file may be saved
        {true, L"colours.xml", TRUE, "colours.xml"}, // replacing is asked, and the console says yes
        {false, L"", FALSE, nullptr},                // cancelled
    };
    for (const Case& c : cases)
    {
        answer = c.typed;
        OPENFILENAMEW request = Request(c.save);
        // Saving drops the flag that demands an existing file, otherwise "new" would be refused.
        // Loading uses a mask of all ones, which leaves the flags unchanged.
        request.Flags &= c.save ? ~static_cast<DWORD>(OFN_FILEMUSTEXIST) : ~0u;
        // The call may print to the console, for instance when it asks about replacing a file.
        // That text is captured and dropped to keep it out of the test output.
        testing::internal::CaptureStderr();
        const BOOL chosen = c.save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(chosen, c.chosen) << std::string(c.typed, c.typed + std::wcslen(c.typed));
        if (chosen)
        {
            EXPECT_EQ(std::wstring(file), Expected(c.path));
            // The two offsets are indexes into the returned path: one to the first character of
            // the file name, the other to the first character after the dot. For "Sub/inner.xml"
            // they lead to "inner.xml" and "xml".
            EXPECT_EQ(std::wstring(file + request.nFileOffset), std::filesystem::path(c.path).filename().wstring());
            EXPECT_EQ(std::wstring(file + request.nFileExtension), L"xml");
        }
    }
    // The title is overwritten on every call, and the last case is a load, so the load title
    // remains.
    EXPECT_EQ(askedTitle, L"Load xml file");

    // A buffer too small for the path gets the needed length.
    answer = L"colours.xml";
    OPENFILENAMEW small = Request(false);
    small.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameW(&small));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // With 8 characters available the path does not fit, so the first element of the buffer holds
    // the length needed, including the closing NUL.
    EXPECT_EQ(static_cast<std::size_t>(file[0]), Expected("colours.xml").size() + 1);

    dialogs::SetColourChooserPresenter(
        [](const CHOOSECOLORW& request) {
            // Inverts the colour it is given, which proves that the initial colour reached the
            // presenter: 16, 32, 48 become 239, 223, 207.
            return dialogs::ColourChooserAnswer{true, request.rgbResult ^ 0xFFFFFF};
        });
    COLORREF custom[16] = {};
    CHOOSECOLORW colour{sizeof(CHOOSECOLORW), nullptr, nullptr, RGB(16, 32, 48), custom,
                        CC_RGBINIT,           0,       nullptr, nullptr};
    EXPECT_TRUE(ChooseColorW(&colour));
    EXPECT_EQ(colour.rgbResult, RGB(239, 223, 207));
}

TEST_F(Chooser, TheirOwnDialogsBrowseFoldersAndPickFiles)
{
    // Driven as a user would: enter "Sub", pick the file there, press OK.
    std::vector<std::wstring> listed;
    // The script runs while GetOpenFileNameW is waiting in its modal dialog. It notes the list
    // before it enters the subfolder, so the names collected are those of the start folder.
    dialogs::driver::SetModalScript(
        [&](HWND modal)
        {
            HWND list = GetDlgItem(modal, 1120);
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i)
            {
                wchar_t text[260] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                listed.emplace_back(text);
            }
            const auto sub =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"[Sub]"));
            dialogs::driver::DoubleClickListItem(list, static_cast<int>(sub));
            // Has to be looked up after the double click, because entering "Sub" fills the list
            // anew and earlier indexes no longer apply. The start index of -1 searches the list
            // from its beginning.
            const auto inner =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"inner.xml"));
            dialogs::driver::ClickListItem(list, static_cast<int>(inner));
            dialogs::driver::Click(GetDlgItem(modal, IDOK));
        });
    OPENFILENAMEW request = Request(false);
    ASSERT_TRUE(GetOpenFileNameW(&request));
    EXPECT_EQ(std::wstring(file), Expected("Sub/inner.xml"));
    // The start name "*.xml" filtered the list: the text file is not offered.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"[..]", L"[Sub]", L"colours.xml"}));

    // The colour chooser: a basic colour, then green set by typing its number.
    dialogs::driver::SetModalScript(
        [](HWND modal)
        {
            dialogs::driver::Click(GetDlgItem(modal, 209)); // red
            // Three backspaces clear the field, as a colour component has at most three digits.
            // Together with the red chosen before, this makes 255, 128, 0.
            dialogs::driver::Type(GetDlgItem(modal, 421), L"\b\b\b128");
            dialogs::driver::Click(GetDlgItem(modal, 430)); // into the custom colours
            dialogs::driver::PressKey(GetDlgItem(modal, 421), VK_RETURN);
        });
    COLORREF custom[16] = {};
    CHOOSECOLORW colour{sizeof(CHOOSECOLORW), nullptr, nullptr, 0, custom, CC_FULLOPEN, 0, nullptr, nullptr};
    ASSERT_TRUE(ChooseColorW(&colour));
    EXPECT_EQ(colour.rgbResult, RGB(255, 128, 0));
    // The custom colour is written to the caller's own array through lpCustColors, so it stays
    // available after the dialog has closed.
    EXPECT_EQ(custom[0], RGB(255, 128, 0));

    // Cancelled by the script: nothing is written.
    dialogs::driver::SetModalScript([](HWND modal) { dialogs::driver::Click(GetDlgItem(modal, IDCANCEL)); });
    std::wcscpy(file, L"unchanged");
    OPENFILENAMEW cancelled = Request(true);
    // Request has just put "*.xml" into this buffer, so the marker must be written after it for
    // the check below to mean anything.
    std::wcscpy(file, L"unchanged");
    EXPECT_FALSE(GetSaveFileNameW(&cancelled));
    EXPECT_EQ(std::wstring(file), L"unchanged");
}

TEST_F(Chooser, NamesThatAreNotTextAreListedAsTheResolverReadsThemOrLeftOut)
{
    // A host file name that is not UTF-8 text.
    folder.Write("bad\xff\xfe.xml", "x");
    // The byte 0xFF never occurs in UTF-8, so the name written above has no direct reading as
    // text. Listing it and leaving it out are both accepted, provided that the result agrees with
    // what was listed.
    std::vector<std::wstring> listed;
    dialogs::driver::SetModalScript(
        [&](HWND modal)
        {
            HWND list = GetDlgItem(modal, 1120);
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i)
            {
                wchar_t text[260] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                listed.emplace_back(text);
            }
            const auto bad =
                SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"bad"));
            // If the name was left out, the script does nothing and the request is expected to
            // come back without a choice.
            if (bad != LB_ERR)
            {
                dialogs::driver::DoubleClickListItem(list, static_cast<int>(bad));
            }
        });
    OPENFILENAMEW request = Request(false);
    const BOOL chosen = GetOpenFileNameW(&request);
    const bool offered =
        std::any_of(listed.begin(), listed.end(), [](const std::wstring& name) { return name.rfind(L"bad", 0) == 0; });
    // Ties the two outcomes together: a listed name must be selectable, and without one nothing
    // may be chosen.
    EXPECT_EQ(chosen != FALSE, offered);
    if (chosen)
    {
        // What was offered can be opened through the resolver.
        std::FILE* opened = _wfopen(file, L"rb");
        ASSERT_NE(opened, nullptr);
        std::fclose(opened);
    }
}
} // namespace
