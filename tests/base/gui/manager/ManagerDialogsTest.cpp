// The manager's text-edit question (file-name characters refused, the dialog gone after the
// answer, 12 when it cannot be made) and its shared load-and-save window (false before
// Initialize and while it already asks), in their modal loops driven by synthetic input.
#include "DialogTables.h"
#include "ModalScript.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/EditText.h"

#include <optional>

using namespace gui;

namespace
{
// Every row keeps the header's eight cells, so an empty value still needs its bar:
// "Text|captiontext|||210|110|300|20" leaves Parent and Texture empty and puts 210 in PixelPosX.
const char* const kLoadSaveTable = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                   "Picture|loadsaveback||x|200|100|400|400\n"
                                   "Text|captiontext|||210|110|300|20\n"
                                   "Button|exit||x|570|110|20|20\n"
                                   "ScrollableContainer|scrolltext|||210|140|340|200\n"
                                   "Picture|scroll_back||x|560|140|20|200\n"
                                   "Picture|scroll_top||x|560|140|20|20\n"
                                   "Picture|scroll_bottom||x|560|320|20|20\n"
                                   "Picture|scroll_thumb||x|560|160|20|30\n"
                                   "EditText|filename|||210|360|340|20\n"
                                   "Button|loadbutton||x|210|420|80|30\n"
                                   "Text|loadbuttontext|||210|420|80|30\n"
                                   "Button|savebutton||x|300|420|80|30\n"
                                   "Text|savebuttontext|||300|420|80|30\n"
                                   "Button|cancelbutton||x|390|420|80|30\n"
                                   "Text|cancelbuttontext|||390|420|80|30\n"
                                   "Button|deletebutton||x|480|420|80|30\n"
                                   "Text|deletebuttontext|||480|420|80|30\n";

// Six tab-separated columns; each entry fills the first three and ends in three tabs for the empty
// rest.
const char* const kDialogsLanguage = "folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                     "global\tOk\tOkay\t\t\t\n"
                                     "global\tCancel\tCancel it\t\t\t\n"
                                     "messagebox\tname\tName the park\t\t\t\n";

class ManagerDialogsTest : public ModalScriptTest
{
protected:
    // Writes complete layouts for both dialogs. A test that needs a broken one overwrites the same
    // path afterwards, which works because the layout is read only when the dialog is made.
    void SetUp() override
    {
        ModalScriptTest::SetUp();
        folders.layoutFolders = {ProgramPathOf("menu")};
        WriteTable("menu/texteditdialog.txt", kTextEditDialogTable);
        WriteTable("menu/loadsavemenu.txt", kLoadSaveTable);
        temp.Write("lang/en.txt", Utf16LeBytes(kDialogsLanguage));
        // The language file must be written before this call. A failed assertion here keeps the
        // test body from running, so no dialog is asked without its texts.
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
    }

    // Counts direct children of the manager only, and a class derived from T counts as well. A
    // null entry adds nothing, since the cast of a null pointer is null.
    template <class T> std::size_t ChildrenOfType() const
    {
        std::size_t count = 0;
        for (const Component* child : Gui()->children)
        {
            count += dynamic_cast<const T*>(child) != nullptr;
        }
        return count;
    }
};
} // namespace

TEST_F(ManagerDialogsTest, TextEditRefusesFileNameCharactersAndLeavesNoDialogBehind)
{
    const std::size_t childrenBefore = Gui()->children.size();
    // Every refused character, a line feed among them, typed between two that are taken.
    Script({Type(L"P\\/:*?\"<>|.\nk"), Key(13)});
    std::wstring input = L"Zoo";
    // The call returns only when its modal loop has ended, so the script has to be set before it.
    // Return, the last step, gives the Ok answer.
    EXPECT_EQ(Gui()->ShowTextEditDialog(input, L"name", L"name", 0, 11, 2, {}, {}, {}, {}, 20, false), kMessageBoxOk);
    EXPECT_FALSE(ranOut);
    // "Zoo" is kept and typing appends to it: P is taken, the eleven characters after it are
    // dropped, k is taken.
    EXPECT_EQ(input, L"ZooPk");
    EXPECT_EQ(ChildrenOfType<TextEditDialog>(), 0u) << "deleted after the answer";
    // The total is compared too, because the count by type would miss a child of another class
    // left behind.
    EXPECT_EQ(Gui()->children.size(), childrenBefore);

    // Each question makes its own dialog; Escape answers the third button, the text as typed.
    Script({Type(L"ab"), Key(27)});
    input.clear();
    EXPECT_EQ(Gui()->ShowTextEditDialog(input, L"name", L"name", 0, 11, 2, {}, {}, {}, {}, -1, false),
              kMessageBoxCancel);
    // Cancelling still hands back the typed text, so a caller has to go by the answer and not by
    // whether the string changed.
    EXPECT_EQ(input, L"ab");
    EXPECT_EQ(Gui()->children.size(), childrenBefore);
}

TEST_F(ManagerDialogsTest, TextEditAnswersTwelveWhenItsDialogCannotBeMade)
{
    // No edit in the layout: the dialog's initialisation fails.
    WriteTable("menu/texteditdialog.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                          "Text|text||x|250|180|300|60\n");
    const std::size_t childrenBefore = Gui()->children.size();
    Script({});
    std::wstring input = L"kept";
    EXPECT_EQ(Gui()->ShowTextEditDialog(input, L"name", L"name", 0, 11, 2, {}, {}, {}, {}, 20, false),
              Manager::kTextEditDialogFailed);
    EXPECT_EQ(input, L"kept");
    EXPECT_EQ(next, 0u) << "no loop ran";
    // A dialog that failed half-way must not stay among the manager's children either.
    EXPECT_EQ(Gui()->children.size(), childrenBefore);
}

TEST_F(ManagerDialogsTest, LoadSaveRunsTheSharedWindowOnceAtATime)
{
    temp.Write("saves/a.sav", "park");
    temp.Write("saves/b.SAV", "park");
    std::wstring folder = ProgramPathOf("saves");
    std::wstring name = L"unchanged";

    // Before Initialize nothing is asked.
    Gui()->loaded = false;
    // No script is set yet, so this call has to return without entering a loop.
    EXPECT_FALSE(Gui()->ShowLoadSaveDialog(true, name, folder, L"sav", L"Load", L"c:\\parks\\A.sav"));
    EXPECT_EQ(Gui()->loadSaveWindow, nullptr);
    // The flag was lowered by hand on a manager that is already set up; it has to be raised again
    // before the real questions below.
    Gui()->loaded = true;

    // Load mode: the default path's title in lower case names a listed save; Return loads it.
    std::optional<bool> nested;
    std::wstring nestedName = L"untouched";
    // The first step runs inside the outer question's loop, so its call comes while the window is
    // on screen. The captured locals outlive the script because the outer call returns before they
    // go out of scope.
    Script({[&]
            {
                // A copy, so the nested call cannot alter the folder the outer question is using.
                std::wstring otherFolder = folder;
                nested = Gui()->ShowLoadSaveDialog(false, nestedName, otherFolder, L"sav", L"Save", L"");
            },
            Key(13)});
    EXPECT_TRUE(Gui()->ShowLoadSaveDialog(true, name, folder, L"sav", L"Load", L"c:\\parks\\A.sav"));
    EXPECT_FALSE(ranOut);
    // Only the file title of the default path counts: "c:\parks\A.sav" becomes "a.sav", found in
    // the saves folder although the path names another directory.
    EXPECT_EQ(name, L"a.sav");
    // The optional tells a refusal from a step that never ran: an empty value fails here just as
    // true would.
    EXPECT_EQ(nested, std::optional<bool>(false)) << "asked again while it was on screen";
    EXPECT_EQ(nestedName, L"untouched");
    LoadSave* window = Gui()->loadSaveWindow;
    // Unlike the text-edit dialog, the window outlives its answer. The assertion is fatal because
    // the lines below dereference the pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent, Gui());
    EXPECT_FALSE(window->saveButton->visible) << "load mode offers no saving";
    EXPECT_EQ(window->relWidth, 1.0f);

    // The same window asks again; Escape cancels.
    Script({Key(27)});
    EXPECT_FALSE(Gui()->ShowLoadSaveDialog(false, name, folder, L"sav", L"Save", L""));
    // The name held "a.sav" from the load before, so a cancelled question does not leave the
    // earlier choice in it.
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(Gui()->loadSaveWindow, window);
    // The same pointer and a count of one together show that the window was reused and no second
    // one was added.
    EXPECT_EQ(ChildrenOfType<LoadSave>(), 1u);
}

TEST_F(ManagerDialogsTest, LoadSaveWithoutItsListAnswersFalseAndKeepsNoWindow)
{
    WriteTable("menu/loadsavemenu.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                        "Text|captiontext|||210|110|300|20\n");
    Script({});
    std::wstring folder = ProgramPathOf("saves");
    std::wstring name = L"unchanged";
    EXPECT_FALSE(Gui()->ShowLoadSaveDialog(true, name, folder, L"sav", L"Load", L""));
    EXPECT_EQ(next, 0u) << "no loop ran";
    // The pointer must be null as well as the child gone, or a later question could take up a
    // window that failed to initialise.
    EXPECT_EQ(Gui()->loadSaveWindow, nullptr);
    EXPECT_EQ(ChildrenOfType<LoadSave>(), 0u);
}
