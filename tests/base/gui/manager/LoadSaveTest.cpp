// The load-and-save dialog over a small "loadsavemenu" table of the test's own and a saves folder
// in a temporary folder, run in its nested modal loop by scripted clicks, keys and typing: the
// listing by extension, the typed name against the entries and the buttons, the overwrite and
// delete questions (pooled message boxes of the manager), cancelling, developer navigation, and
// names that do not name one entry of the folder.
#include "DialogTables.h"
#include "ModalScript.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "platform/win32/FileApi.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace gui;

namespace
{
// The dialog finds its parts by the names in this table. The list spans x 210 to 550, and the
// scroll bar pictures stand beside it at 560. The positions matter, since the scripted clicks are
// aimed at the pixel places the parts get from it.
const char* const kTable = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                           "Picture|loadsaveback||x|200|100|400|400\n"
                           "Text|captiontext||x|210|100|300|20\n"
                           "Button|exit||x|570|105|20|20\n"
                           "ScrollableContainer|scrolltext|||210|130|340|200\n"
                           "Picture|scroll_back||x|560|130|20|200\n"
                           "Picture|scroll_top||x|560|130|20|20\n"
                           "Picture|scroll_bottom||x|560|310|20|20\n"
                           "Picture|scroll_thumb||x|560|150|20|30\n"
                           "EditText|filename|||210|350|360|20\n"
                           "Button|loadbutton||x|210|400|80|30\n"
                           "Text|loadbuttontext|||210|400|80|30\n"
                           "Button|savebutton||x|300|400|80|30\n"
                           "Button|cancelbutton||x|390|400|80|30\n"
                           "Button|deletebutton||x|480|400|80|30\n";

// The texts of the Yes and No buttons and of the overwrite and delete questions. The columns after
// "textual" are left empty, but their tabs stay so that each row has as many fields as the header.
const char* const kLoadSaveLanguage = "folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                      "global\tYes\tYes\t\t\t\n"
                                      "global\tNo\tNo\t\t\t\n"
                                      "messagebox\tcaptionoverwritesave\tOverwrite\t\t\t\n"
                                      "messagebox\ttextoverwritesave\tReplace it?\t\t\t\n"
                                      "messagebox\tcaptiondeletesavegame\tDelete\t\t\t\n"
                                      "messagebox\ttextdeletesavegame\tDelete it?\t\t\t\n";

// What these keys do depends on what is in front. In a question box, Enter answers Yes and Escape
// answers No; in the dialog, Enter loads or saves and Escape cancels. The scripts below rely on
// this order of delivery.
constexpr std::int32_t kEnterKey = 13;
constexpr std::int32_t kEscapeKey = 27;

class CountCalls : public Callback<void>
{
public:
    // Keeps just the pointer, so the counter has to live for as long as the event can still fire.
    explicit CountCalls(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { Invoke(); }

private:
    int* m_count;
};

// Makes a file undeletable while it lives: immutable where the file system and the user allow
// it (root ignores permissions), else a read-only folder.
class DeleteDenial
{
public:
    DeleteDenial(const std::filesystem::path& file) : m_file(file), m_folder(file.parent_path())
    {
        m_immutable = SetImmutable(true);
        // The fallback works on the folder, not the file, because removing a file needs write
        // permission on the folder that holds it. Mode 0555 leaves reading and entering allowed,
        // so the dialog can still list the files.
        if (!m_immutable && geteuid() != 0)
        {
            m_readOnlyFolder = chmod(m_folder.c_str(), 0555) == 0;
        }
    }
    // Undoes whichever measure was taken, since the fixture could not clear away its temporary
    // folder otherwise. The folder gets mode 0755, not the mode it had before.
    ~DeleteDenial()
    {
        if (m_immutable)
        {
            SetImmutable(false);
        }
        if (m_readOnlyFolder)
        {
            chmod(m_folder.c_str(), 0755);
        }
    }
    // False means neither measure took hold, for instance for root on a file system without the
    // immutable flag. A test should then skip itself.
    bool Works() const { return m_immutable || m_readOnlyFolder; }

private:
    // Returns whether the flag was really changed. A file that cannot be opened, a file system
    // without such flags and a user without the privilege all give false, which sends the
    // constructor to its fallback.
    bool SetImmutable(bool on)
    {
        const int fd = open(m_file.c_str(), O_RDONLY);
        if (fd < 0)
        {
            return false;
        }
        int flags = 0;
        // The current flags are read first and one bit is changed in them, so the file's other
        // attributes survive.
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    std::filesystem::path m_file;
    std::filesystem::path m_folder;
    bool m_immutable = false;
    bool m_readOnlyFolder = false;
};

class LoadSaveTest : public ModalScriptTest
{
protected:
    void SetUp() override
    {
        ModalScriptTest::SetUp();
        folders.layoutFolders = {ProgramPathOf("menu")};
        // The tables and the language have to be in place before the dialog's Init below, which
        // builds the parts from them.
        WriteTable("menu/loadsavemenu.txt", kTable);
        WriteTable("menu/messagebox.txt", kMessageBoxTable);
        temp.Write("lang/en.txt", Utf16LeBytes(kLoadSaveLanguage));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
        // One file for each case of the extension filter: a match, a match in other case, a name
        // with the extension in the middle, and no extension at all. The folder "sub" made below
        // serves folder mode and navigation.
        for (const char* file : {"saves/a.sav", "saves/b.SAV", "saves/c.sav.bak", "saves/d"})
        {
            temp.Write(file, "zoo");
        }
        std::filesystem::create_directories(temp.Path() / "saves" / "sub");
        saves = ProgramPathOf("saves");

        dialog = new LoadSave(Gui());
        dialog->createDefaultControllers = false;
        ASSERT_TRUE(dialog->Init(false));
        dialog->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    }

    void Click(const Component* component)
    {
        // Three pixels in from the corner is still inside the smallest parts, which are 20 by 20.
        MoveMouse(component->pixelX + 3, component->pixelY + 3);
        PressKey(kKeyMouseLeft);
        ReleaseKey(kKeyMouseLeft);
    }
    // Takes the address of the dialog's button pointer, so the button is looked up when the step
    // runs and not when the script is put together.
    std::function<void()> ClickOn(Button* const* button)
    {
        return [this, button] { Click(*button); };
    }
    // The real double click of the event system over the entry of that name.
    std::function<void()> DoubleClickEntry(const std::wstring& name)
    {
        // The name is captured by value because the step runs later, inside Run. The entry is
        // searched for at that moment too, as the list may have been rebuilt since the script was
        // written.
        return [this, name]
        {
            Component* entry = Entry(name);
            ASSERT_NE(entry, nullptr) << "no entry";
            Click(entry);
            EventData event;
            event.type = evtDoubleClick;
            // The ordinary click comes first, then the double click is queued. The Update right
            // after it delivers the event within this same step, moving the clock on by just half
            // a millisecond.
            event.key = kKeyMouseLeft;
            EVENTSYSTEM()->PushEvent(event);
            EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime() + 0.0005f);
        };
    }
    // Frames of the GUI, so controllers reach their targets.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            dialog->Update();
        }
    }

    std::vector<std::wstring> Entries() const
    {
        std::vector<std::wstring> names;
        for (Component* child : dialog->fileList->children)
        {
            // The list's children also hold parts that are not entries, so IsItem filters them
            // out. The names come in child order, which lets the tests check the sorting as well.
            if (dialog->fileList->IsItem(child))
            {
                names.push_back(child->name);
            }
        }
        return names;
    }
    // The name must match exactly, case included; null when there is no such entry.
    Component* Entry(const std::wstring& name) const
    {
        for (Component* child : dialog->fileList->children)
        {
            if (dialog->fileList->IsItem(child) && child->name == name)
            {
                return child;
            }
        }
        return nullptr;
    }
    // Lists the folder the way Run does, without the modal loop.
    void Open(const std::wstring& folder, const std::wstring& extension)
    {
        dialog->folder = folder;
        dialog->extension = extension;
        // The list is filled before the buttons are updated, because whether a button is enabled
        // depends on what the folder holds.
        dialog->RefreshFileList();
        dialog->UpdateButtons();
    }

    LoadSave* dialog = nullptr;
    std::wstring saves;
};
} // namespace

TEST_F(LoadSaveTest, ListsTheFilesOfTheExtensionWithoutRegardToCase)
{
    // A folder whose name ends in the wanted extension: it must stay out of the file list and
    // appear in folder mode.
    std::filesystem::create_directories(temp.Path() / "saves" / "folder.sav");
    Open(saves, L"sav");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"a", L"b"}))
        << "c.sav.bak ends in bak, d has no extension, folders are not files";

    // Without an extension every file is listed, and under its full name. With "sav" the ending is
    // cut off, so a.sav appears as "a".
    Open(saves, L"");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"a.sav", L"b.SAV", L"c.sav.bak", L"d"}));

    Open(saves, L"\\");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"folder.sav", L"sub"})) << "folder mode lists folders";

    // A folder that does not exist gives an empty list, and with nothing to pick the load button
    // is off.
    Open(saves + L"\\missing", L"sav");
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(dialog->loadButton->enabled);
}

TEST_F(LoadSaveTest, NamesThatAreNotValidTextAreListedDecoded)
{
    // Neither name is valid UTF-8: the bytes ff and fe never occur in it, and c3 opens a two-byte
    // character that is not finished here.
    temp.Write("saves/\xff\xfe.sav", "zoo");
    temp.Write("saves/\xc3.sav", "zoo");
    Open(saves, L"sav");
    const std::vector<std::wstring> names = Entries();
    // The two ordinary files a and b and the two odd ones. An odd name must be neither dropped nor
    // allowed to stop the listing.
    ASSERT_EQ(names.size(), 4u);
    // Each entry names its file: picking it finds the file again.
    for (const std::wstring& name : names)
    {
        dialog->SetFileName(name);
        EXPECT_TRUE(dialog->loadButton->enabled) << "entry of " << name.size() << " characters";
    }
}

TEST_F(LoadSaveTest, TypingANameMarksItsEntryAndLoadReturnsItWithTheExtension)
{
    GuiColor matching{};
    GuiColor other{};
    bool loadEnabled = false;
    bool saveEnabled = false;
    // The steps run one after another inside Run's modal loop, while this function is blocked.
    // What they see goes into locals, which are checked once Run has returned.
    Script({Type(L"a"),
            [&]
            {
                // The entry's colour changes over several frames, so it is read after ten of them,
                // when it has reached its target.
                Frames(10);
                matching = Entry(L"a")->ownBackgroundColor;
                other = Entry(L"b")->ownBackgroundColor;
                loadEnabled = dialog->loadButton->enabled;
                saveEnabled = dialog->saveButton->enabled;
            },
            Key(kEnterKey)});
    std::wstring name;
    std::wstring folder = saves;
    // Name and folder are passed by reference and carry the answer back: the typed "a" returns as
    // "a.sav". Saving is allowed as well, yet Enter on an existing name loads.
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"Load a zoo", true, true, L""), LoadSave::kResultLoad);
    EXPECT_FALSE(ranOut);
    // The matching entry turns blue, the others stay clear.
    EXPECT_NEAR(matching.r, 0.0f, 1e-4f);
    EXPECT_NEAR(matching.g, 0.0f, 1e-4f);
    EXPECT_NEAR(matching.b, 1.0f, 1e-4f);
    EXPECT_NEAR(matching.a, 1.0f, 1e-4f);
    EXPECT_NEAR(other.a, 0.0f, 1e-4f);
    EXPECT_TRUE(loadEnabled);
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(name, L"a.sav");
    EXPECT_EQ(folder, saves);
    EXPECT_EQ(dialog->captionText->GetText(), L"Load a zoo");

    // A typed extension stays as it is, in any case.
    for (const wchar_t* typed : {L"a.sav", L"b.SAV"})
    {
        // The extension is not added twice: "a.sav" must not become "a.sav.sav". "b.SAV" counts as
        // having it already and keeps its capitals.
        Script({Type(typed), Key(kEnterKey)});
        EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, false, L""), LoadSave::kResultLoad);
        EXPECT_EQ(name, typed);
    }
}

TEST_F(LoadSaveTest, OverwritingAsksAndNoKeepsTheDialogOpen)
{
    bool openAfterNo = false;
    int resultAfterNo = -1;
    int saveSelected = 0;
    dialog->AddEventHandler(GuiEventSaveSelected, NewCallback<CountCalls>(&saveSelected));
    // The first Escape reaches the question box, not the dialog, so it means No. The dialog must
    // then still be open for the second click on save, and Enter answers Yes.
    Script({Type(L"a"), ClickOn(&dialog->saveButton), Key(kEscapeKey),
            [&]
            {
                openAfterNo = dialog->IsShowing() || dialog->IsShown();
                resultAfterNo = dialog->result;
            },
            ClickOn(&dialog->saveButton), Key(kEnterKey)});
    std::wstring name;
    std::wstring folder = saves;
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"Save the zoo", false, true, L""), LoadSave::kResultSave);
    EXPECT_TRUE(openAfterNo);
    // The result stays at cancel until a save is confirmed, so the refused attempt leaves no trace
    // in it.
    EXPECT_EQ(resultAfterNo, LoadSave::kResultCancel);
    EXPECT_EQ(name, L"a.sav");
    // Two clicks on save but one event: the handler hears of the save that was confirmed, not of
    // the one answered with No.
    EXPECT_EQ(saveSelected, 1);
    EXPECT_EQ(Gui()->messageBoxPool.size(), 1u) << "both questions asked by one pooled box";

    // A new name is saved without a question.
    Script({Type(L"new"), Key(kEnterKey)});
    // No file is called new.sav, so Enter cannot load and saves at once. The script has no step
    // for a question, so an unexpected one would make it run out.
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", false, true, L""), LoadSave::kResultSave);
    EXPECT_EQ(name, L"new.sav");
    EXPECT_FALSE(ranOut);
}

TEST_F(LoadSaveTest, EscapeAndTheCloseButtonCancelWithAnEmptyName)
{
    std::wstring name = L"before";
    std::wstring folder = saves;
    Script({Type(L"a"), Key(kEscapeKey)});
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L"b"), LoadSave::kResultCancel);
    // Neither the caller's old "before" nor the typed "a" comes back, so a caller cannot mistake a
    // cancelled dialog for a choice.
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(ranOut);

    // A load refused for an empty name must not linger as the answer of a later close.
    Script({[this] { dialog->Load(); }, [this] { Click(dialog->FindChild(L"exit", GuiTypeButton, false, false)); }});
    name = L"before";
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L""), LoadSave::kResultCancel);
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(ranOut);
}

TEST_F(LoadSaveTest, WithoutSavingTheSaveButtonIsHiddenAndReturnOnlyLoads)
{
    bool saveVisible = true;
    // No file matches "zz" and no step closes the dialog, so the script is meant to run out. This
    // is the one test here that expects ranOut to be true.
    Script({[&] { saveVisible = dialog->saveButton->visible; }, Type(L"zz"), Key(kEnterKey)});
    std::wstring name;
    std::wstring folder = saves;
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, false, L""), LoadSave::kResultCancel);
    EXPECT_FALSE(saveVisible);
    EXPECT_TRUE(ranOut) << "Return found nothing to load and did not save";
}

TEST_F(LoadSaveTest, DeveloperModeMovesThroughFolders)
{
    Gui()->developerMode = true;
    temp.Write("saves/sub/deep.sav", "zoo");
    std::vector<std::wstring> inSaves;
    std::vector<std::wstring> backInSub;
    // The list is rebuilt on the update after the double click (the entry is still delivering).
    Script({DoubleClickEntry(L"\\.."),
            [&]
            {
                dialog->Update();
                inSaves = Entries();
            },
            DoubleClickEntry(L"\\sub"),
            [&]
            {
                dialog->Update();
                backInSub = Entries();
            },
            Key(kEscapeKey)});
    std::wstring name;
    // The start folder ends in a separator on purpose. Going up must lead to "saves" and not to
    // the same folder again, and the folder handed back has no separator at the end.
    std::wstring folder = saves + L"\\sub\\";
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L"deep"), LoadSave::kResultCancel);
    EXPECT_FALSE(ranOut);
    // The way up comes first, then files and folders sorted together by name. The leading
    // backslash marks the folders and tells "\sub" from a file called "sub".
    EXPECT_EQ(inSaves, (std::vector<std::wstring>{L"\\..", L"a", L"b", L"\\sub"}));
    EXPECT_EQ(backInSub, (std::vector<std::wstring>{L"\\..", L"deep"}));
    // The folder is handed back even though the dialog was cancelled.
    EXPECT_EQ(folder, saves + L"\\sub") << "the folder the player ended in";

    // A folder without a separator goes up to the empty folder, where ".." is not listed.
    const std::filesystem::path before = std::filesystem::current_path();
    // The relative folder "saves" is looked up from the working directory, so that is moved to the
    // temporary folder for this run and put back before the checks.
    std::filesystem::current_path(temp.Path());
    std::vector<std::wstring> top;
    // Starts as a value the dialog would not give, so an empty string afterwards proves that the
    // step really ran.
    std::wstring topFolder = L"-";
    Script({DoubleClickEntry(L"\\.."),
            [&]
            {
                dialog->Update();
                top = Entries();
                topFolder = dialog->folder;
            },
            Key(kEscapeKey)});
    folder = L"saves";
    dialog->Run(name, folder, L"sav", L"", true, true, L"");
    std::filesystem::current_path(before);
    EXPECT_TRUE(topFolder.empty());
    EXPECT_EQ(std::count(top.begin(), top.end(), L"\\.."), 0);
}

TEST_F(LoadSaveTest, DeleteAsksAndRemovesTheFile)
{
    bool deleteEnabled = false;
    // Enter answers Yes in the question box, and the Escape after it closes the dialog, which
    // stays open after a delete. The typed "b" has to find the file b.SAV despite the capitals.
    Script({Type(L"b"), [&] { deleteEnabled = dialog->deleteButton->enabled; }, ClickOn(&dialog->deleteButton),
            Key(kEnterKey), Key(kEscapeKey)});
    std::wstring name;
    std::wstring folder = saves;
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L""), LoadSave::kResultCancel);
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(deleteEnabled);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "saves" / "b.SAV"));
    // The list is read after Run has returned, so it shows that the dialog refreshed it after
    // deleting.
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"a"});
    EXPECT_TRUE(dialog->fileName->GetText().empty());

    // Answered No, nothing goes.
    Script({Type(L"a"), ClickOn(&dialog->deleteButton), Key(kEscapeKey), Key(kEscapeKey)});
    // Two Escapes are needed: the first says No to the question, the second cancels the dialog.
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L""), LoadSave::kResultCancel);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "saves" / "a.sav"));

    // Folder mode: Yes removes the named folder with its files.
    temp.Write("saves/sub/one.sav", "zoo");
    // The folder is not empty, so a plain removal of the directory would fail; its content has to
    // go with it. In folder mode "sub" was the sole entry, which leaves the list empty.
    Script({Type(L"sub"), ClickOn(&dialog->deleteButton), Key(kEnterKey), Key(kEscapeKey)});
    EXPECT_EQ(dialog->Run(name, folder, L"\\", L"", true, true, L""), LoadSave::kResultCancel);
    EXPECT_FALSE(ranOut);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "saves" / "sub"));
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "saves" / "a.sav"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(LoadSaveTest, ADeniedDeleteKeepsTheFileListed)
{
    // Declared in the test body so that its destructor runs before the fixture's TearDown, which
    // can then remove the temporary folder.
    DeleteDenial denial(temp.Path() / "saves" / "a.sav");
    if (!denial.Works())
    {
        GTEST_SKIP() << "this file system lets every delete through";
    }
    Script({Type(L"a"), ClickOn(&dialog->deleteButton), Key(kEnterKey), Key(kEscapeKey)});
    std::wstring name;
    std::wstring folder = saves;
    EXPECT_EQ(dialog->Run(name, folder, L"sav", L"", true, true, L""), LoadSave::kResultCancel);
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "saves" / "a.sav"));
    // The keys are those of a delete that works, Yes included. The list must follow what is on
    // disk and not assume that the file has gone.
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(LoadSaveTest, NamesOutsideTheFolderAreNeitherLoadedSavedNorDeleted)
{
    // Folder mode: an empty name would name the shown folder itself, ".." its parent.
    temp.Write("saves/sub/keep.sav", "zoo");
    Open(saves, L"\\");
    for (const wchar_t* typed : {L"", L".", L".."})
    {
        dialog->SetFileName(typed);
        EXPECT_FALSE(dialog->deleteButton->enabled) << "typed of " << std::wcslen(typed) << " characters";
        EXPECT_FALSE(dialog->loadButton->enabled);
        EXPECT_FALSE(dialog->saveButton->enabled);
        dialog->fileName->Deactivate();
        // The three methods are called directly, going past the disabled buttons, so each of them
        // has to refuse the name by itself.
        dialog->Delete();
        dialog->Load();
        dialog->Save();
    }
    // Had the empty name been accepted, Delete would have removed "saves" with everything in it.
    // This file, one level further down, would have gone too.
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "saves" / "sub" / "keep.sav"));
    EXPECT_EQ(dialog->result, LoadSave::kResultCancel);
    EXPECT_TRUE(Gui()->messageBoxPool.empty()) << "nothing was asked";

    // Separators cannot be typed: "a/b" and "a\b" arrive as "ab".
    Open(saves, L"sav");
    for (const wchar_t* typed : {L"a/b", L"a\\b", L"c:d", L"x|y"})
    {
        // The field is cleared first, or the characters of one name would be added to those of the
        // last. They are then fed in singly, as typing would do, since that is where separators
        // are dropped.
        dialog->SetFileName(L"");
        for (const wchar_t* c = typed; *c; ++c)
        {
            dialog->fileName->KeyPressChar(static_cast<std::uint16_t>(*c), false);
        }
        // Each name has three characters, one of them forbidden: "c:d" arrives as "cd" and "x|y"
        // as "xy".
        EXPECT_EQ(dialog->fileName->GetText().size(), 2u);
    }
}
