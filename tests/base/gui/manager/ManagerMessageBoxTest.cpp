// The manager's message boxes: the pool that grows only while every pooled box is on screen,
// and the system box that stands in before the GUI is initialised, driven by a scripted answer.
#include "DialogTables.h"
#include "ModalScript.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "platform/win32/MessageBox.h"

#include <optional>

using namespace gui;

namespace
{
// Runs the manager's ShowMessageBox and the error reporter's functions against small tables
// written for each test. Pooled GUI boxes are answered by Script steps, which must be queued
// before the call because it returns only with an answer. The system box is replaced by a recorder
// joined to the tests by two globals: g_systemAnswer goes in before a call, and g_systemBoxes is
// read after it. SetUp empties the record but leaves the answer alone, so a test that reaches the
// system box sets its own.
const char* const kManagerMessageBoxLanguage = "folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                               "global\tOk\tOkay\t\t\t\n"
                                               "global\tCancel\tCancel it\t\t\t\n"
                                               "global\tYes\tYes please\t\t\t\n"
                                               "global\tNo\tNo thanks\t\t\t\n"
                                               "global\tsell\tSell all\t\t\t\n"
                                               "messagebox\tfirst\tFirst question\t\t\t\n"
                                               "messagebox\tsecond\tSecond question\t\t\t\n"
                                               "messagebox\tthird\tThird question\t\t\t\n";

// What the system box was asked, and the scripted button id it answers.
struct SystemBoxCall
{
    UINT style = 0;
    std::wstring caption;
    std::wstring text;
};
std::vector<SystemBoxCall> g_systemBoxes;
int g_systemAnswer = 0;

// The parameters bring the text before the caption, while SystemBoxCall stores the caption first.
// Both are wide strings, so a swap in the braces below would still compile and show up only in the
// caption and text checks.
int ScriptedSystemBox(HWND, const std::wstring& text, const std::wstring& caption, UINT type)
{
    g_systemBoxes.push_back({type, caption, text});
    return g_systemAnswer;
}

class ManagerMessageBoxTest : public ModalScriptTest
{
protected:
    void SetUp() override
    {
        ModalScriptTest::SetUp();
        folders.layoutFolders = {ProgramPathOf("menu")};
        WriteTable("menu/messagebox.txt", kMessageBoxTable);
        temp.Write("lang/en.txt", Utf16LeBytes(kManagerMessageBoxLanguage));
        // The table must be on disk before this call reads it. A failure here leaves SetUp early,
        // and GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
        g_systemBoxes.clear();
        win32::SetMessageBoxPresenter(&ScriptedSystemBox);
    }
    void TearDown() override
    {
        // The presenter is set through a free function and not kept in the fixture, so it is reset
        // here to keep the recorder from serving tests that come later in the same process.
        win32::SetMessageBoxPresenter(nullptr);
        ModalScriptTest::TearDown();
    }
};
} // namespace

TEST_F(ManagerMessageBoxTest, PoolGrowsOnlyWhileEveryBoxIsOnScreen)
{
    std::optional<int> nestedAnswer;
    std::size_t poolDuringNested = 0;
    // The steps run nested. The first one stays inside the second question until Key(13) answers
    // it Yes, and only then does Key(27) reach the first question and cancel it. The pool size is
    // therefore read after the second answer but while the first box is still open.
    Script({[&]
            {
                // A handler of the first question asks a second one: the first box is on screen.
                nestedAnswer = Gui()->ShowMessageBox(L"second", L"second", 3, 4, 11);
                poolDuringNested = Gui()->messageBoxPool.size();
            },
            Key(13), Key(27)});
    EXPECT_EQ(Gui()->ShowMessageBox(L"first", L"first", 0, 11, 2), kMessageBoxCancel) << "Escape on the first";
    EXPECT_EQ(nestedAnswer, std::optional<int>(kMessageBoxYes)) << "Enter went to the front box";
    EXPECT_FALSE(ranOut);
    // Fatal on a mismatch, because the next lines index both entries.
    ASSERT_EQ(Gui()->messageBoxPool.size(), 2u);
    EXPECT_EQ(poolDuringNested, 2u);
    gui::GuiMessageBox* first = Gui()->messageBoxPool[0];
    gui::GuiMessageBox* second = Gui()->messageBoxPool[1];
    EXPECT_EQ(first->parent, Gui());
    EXPECT_EQ(second->captionText->GetText(), L"Second question");
    EXPECT_EQ(first->relWidth, 1.0f) << "stretched over the screen";

    // Both closed: the next question takes the first pooled box, and its custom labels.
    Script({Key(13)});
    // Kind 8 takes its label from the extra argument: "sell" is found under "global" and shows as
    // "Sell all", and Enter returns kMessageBoxCustom1. Kind 11 leaves the other two button places
    // empty.
    EXPECT_EQ(Gui()->ShowMessageBox(L"third", L"third", 8, 11, 11, L"sell"), kMessageBoxCustom1);
    EXPECT_EQ(Gui()->messageBoxPool.size(), 2u);
    EXPECT_EQ(first->captionText->GetText(), L"Third question");
    EXPECT_EQ(first->button1Text->GetText(), L"Sell all");
    EXPECT_EQ(second->captionText->GetText(), L"Second question") << "the second box was not asked";
    EXPECT_TRUE(g_systemBoxes.empty());

    // A pooled box deleted with the manager's children leaves the pool.
    Gui()->RemoveChildEntries(second);
    delete second;
    EXPECT_EQ(Gui()->messageBoxPool, std::vector<gui::GuiMessageBox*>{first});
}

TEST_F(ManagerMessageBoxTest, SystemBoxStandsInBeforeInitialize)
{
    struct Case
    {
        const char* name;
        std::int32_t kinds[3];
        bool fullScreen;
        int answer;
        bool shown;
        UINT style;
        int result;
    };
    // The three kinds are reduced to one Win32 style. Kinds 3 and 4 give MB_YESNO, and 0 with 2
    // gives MB_OKCANCEL. In the last row, 1 alone would give MB_ABORTRETRYIGNORE (2), but 6 brings
    // MB_RETRYCANCEL (5) and the larger value wins. Custom kinds 8 to 10 have no system
    // counterpart and fall back to MB_OK, answered as kMessageBoxOk.
    const Case cases[] = {
        {"yes/no answered yes", {3, 4, 11}, false, IDYES, true, MB_YESNO, kMessageBoxYes},
        {"yes/no answered no", {3, 4, 11}, false, IDNO, true, MB_YESNO, kMessageBoxNo},
        {"yes/no closed", {3, 4, 11}, false, IDCANCEL, true, MB_YESNO, kMessageBoxCancel},
        {"full screen: the first kind at once", {3, 4, 11}, true, IDNO, false, 0, kMessageBoxYes},
        {"custom labels: a plain box", {8, 9, 10}, false, IDOK, true, MB_OK, kMessageBoxOk},
        {"ok/cancel", {0, 11, 2}, false, IDCANCEL, true, MB_OKCANCEL, kMessageBoxCancel},
        {"ignore: abort, retry, ignore", {1, 11, 11}, false, IDIGNORE, true, MB_ABORTRETRYIGNORE, kMessageBoxIgnore},
        {"abort answered", {1, 11, 11}, false, IDABORT, true, MB_ABORTRETRYIGNORE, kMessageBoxAbort},
        {"abort and ignore: the larger style", {6, 11, 1}, false, IDRETRY, true, MB_RETRYCANCEL, kMessageBoxRetry},
    };
    // Clearing this flag is enough to put the manager back in its state before Initialize.
    Gui()->loaded = false;
    for (const Case& c : cases)
    {
        g_systemBoxes.clear();
        g_systemAnswer = c.answer;
        // In the full-screen row the scripted answer is IDNO yet the result is Yes, which shows
        // that the answer comes from the first kind, 3, and not from a box.
        Gui()->fullScreen = c.fullScreen;
        EXPECT_EQ(Gui()->ShowMessageBox(L"Caption", L"Text", c.kinds[0], c.kinds[1], c.kinds[2]), c.result) << c.name;
        ASSERT_EQ(g_systemBoxes.size(), c.shown ? 1u : 0u) << c.name;
        if (c.shown)
        {
            EXPECT_EQ(g_systemBoxes[0].style, c.style) << c.name;
            EXPECT_EQ(g_systemBoxes[0].caption, L"Caption") << c.name;
            EXPECT_EQ(g_systemBoxes[0].text, L"Text") << c.name;
        }
    }
    EXPECT_TRUE(Gui()->messageBoxPool.empty()) << "no GUI box before Initialize";
}

TEST_F(ManagerMessageBoxTest, ErrorReporterBoxesGoThroughTheManager)
{
    const int codes[3] = {11, 0, 11};
    Gui()->loaded = false;
    EXPECT_EQ(ShowErrorReporterBox(L"ERROR", L"text", codes), -1) << "the reporter's own box before the GUI";
    g_systemAnswer = IDOK;
    EXPECT_EQ(ShowErrorReporterSystemBox(L"Config file", L"Error", codes), kMessageBoxOk);
    // One entry for two calls: ShowErrorReporterBox returned -1 without opening a system box, and
    // only the second call reached the presenter.
    ASSERT_EQ(g_systemBoxes.size(), 1u);
    EXPECT_EQ(g_systemBoxes[0].style, MB_OK);
    EXPECT_EQ(g_systemBoxes[0].caption, L"Config file");
}

TEST_F(ManagerMessageBoxTest, ErrorReporterGuiBoxLooksItsTextsUpInMessagebox)
{
    // A caption or text that is a label of "messagebox" shows its text; a line without a label
    // there shows as written.
    const int codes[3] = {11, 0, 11};
    // Enter answers Ok although kind 0 sits in the middle place and the first is empty.
    Script({Key(13)});
    EXPECT_EQ(ShowErrorReporterGuiBox(*Gui(), L"first", L"Lost the park", codes), kMessageBoxOk);
    ASSERT_EQ(Gui()->messageBoxPool.size(), 1u);
    EXPECT_EQ(Gui()->messageBoxPool[0]->captionText->GetText(), L"First question");
    EXPECT_EQ(Gui()->messageBoxPool[0]->text->GetText(), L"Lost the park");
    EXPECT_TRUE(g_systemBoxes.empty());
}
