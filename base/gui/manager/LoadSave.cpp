/*
 * Runs the modal dialog that picks a file or folder name to load, save or delete. Run stores the
 * request in members, fills the list and shows the window; the buttons, list entries and keys then
 * end in Load, Save or Cancel, which set the result and hide the window, and Run reads that result
 * once Show returns. The folder, the extension and the text of the name field are the shared state
 * from which paths, button states and the returned name are derived. Browsing into another folder
 * only requests a new list, which the next Update builds.
 */
#include "base/gui/manager/LoadSave.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

#include <vector>

namespace gui
{
namespace load_save
{
constexpr wchar_t kLayerName[] = L"loadsavemenu";
// The name AddEntry receives for the parent folder: a backslash put before the ".." that the
// directory search reports. OnNavigationDoubleClicked compares against it, so both must change
// together.
constexpr wchar_t kParentEntry[] = L"\\..";
constexpr float kHoverFadeAlpha = 0.9f;
constexpr std::uint16_t kDeleteKey = 46;
// The list's separator, and what would take a typed name out of the shown folder.
constexpr wchar_t kRefusedNameCharacters[] = L"|\\/:";
} // namespace load_save

LoadSave::LoadSave(Container* parentContainer) : GuiWindow(parentContainer, load_save::kLayerName, GuiTypeLoadSave)
{
    SetColor(1.0f, 1.0f, 1.0f, 0.0f, false);
    raisable = false;
    centerOnShow = true;
}

LoadSave::~LoadSave() = default;

// Looks up the four buttons by name, wires each to its member function and gives it its caption. A
// missing button fails the whole initialisation; a missing caption is accepted and leaves that
// button without text.
bool LoadSave::InitButtons()
{
    struct Wiring
    {
        const wchar_t* name;
        const wchar_t* captionName;
        void (LoadSave::*run)();
        // A reference to the member pointer, so assigning through a table row fills the dialog's
        // own field.
        Button*& button;
        Text*& caption;
    };
    const Wiring wirings[] = {
        {L"loadbutton", L"loadbuttontext", &LoadSave::Load, loadButton, loadButtonText},
        {L"savebutton", L"savebuttontext", &LoadSave::Save, saveButton, saveButtonText},
        {L"cancelbutton", L"cancelbuttontext", &LoadSave::Cancel, cancelButton, cancelButtonText},
        {L"deletebutton", L"deletebuttontext", &LoadSave::Delete, deleteButton, deleteButtonText},
    };
    for (const Wiring& wiring : wirings)
    {
        wiring.button = dynamic_cast<Button*>(FindChild(wiring.name, GuiTypeButton, false, false));
        if (!wiring.button)
        {
            LogConsoleFormat(LOGSOURCE(), L"Gui problem. The load and save dialog lacks #", wiring.name);
            return false;
        }
        AddStandardButtonControllers(wiring.button);
        wiring.button->AddEventHandler(GuiEventClicked, NewCallback<MethodCallback<LoadSave, void>>(this, wiring.run));
        wiring.caption = dynamic_cast<Text*>(FindChild(wiring.captionName, GuiTypeText, false, false));
        if (wiring.caption)
        {
            wiring.caption->SetAlignmentFlags(kAlignCenter | kAlignMiddle);
            wiring.caption->SetColor(1.0f, 1.0f, 1.0f, 1.0f, false);
            wiring.button->SetTextComponent(wiring.caption);
            wiring.caption->SetRectFrom(wiring.button, true);
        }
    }
    return true;
}

// Builds a working scroll bar from four plain pictures of the layout and attaches it to the file
// list. All the parts are checked before anything is created, so a failure here leaves no
// half-built scroll bar.
bool LoadSave::InitScrollBar()
{
    auto* bottom = dynamic_cast<Picture*>(FindChild(L"scroll_bottom", GuiTypePicture, false, false));
    auto* top = dynamic_cast<Picture*>(FindChild(L"scroll_top", GuiTypePicture, false, false));
    auto* back = dynamic_cast<Picture*>(FindChild(L"scroll_back", GuiTypePicture, false, false));
    auto* thumbPicture = dynamic_cast<Picture*>(FindChild(L"scroll_thumb", GuiTypePicture, false, false));
    fileList = dynamic_cast<ScrollableContainer*>(FindChild(L"scrolltext", GuiTypeScrollableContainer, false, false));
    if (!bottom || !top || !back || !thumbPicture || !fileList)
    {
        LogConsoleFormat(LOGSOURCE(), L"Gui problem. The load and save dialog lacks its list or scroll bar parts");
        // The list may have been found while another part was missing; with null here,
        // RefreshFileList returns early.
        fileList = nullptr;
        return false;
    }
    // Makes a button without a parent that covers the picture's rectangle and shows that picture.
    const auto pictureButton = [](Picture* picture)
    {
        auto* button = new Button(nullptr);
        button->SetPixelRect(picture->pixelX, picture->pixelY, picture->pixelWidth, picture->pixelHeight, true);
        button->SetPicture(picture);
        return button;
    };
    // The bottom picture becomes the button that increases the position, the top one the button
    // that decreases it.
    Button* increase = pictureButton(bottom);
    Button* decrease = pictureButton(top);

    scrollBar = new ScrollBar(nullptr);
    scrollBar->SetPixelRect(back->pixelX, back->pixelY, back->pixelWidth, back->pixelHeight, true);
    scrollBar->AssembleVertical(decrease, increase, pictureButton(thumbPicture), back);

    fileList->SetVerticalScrollBar(scrollBar);
    fileList->ChildrenChanged();
    return true;
}

// Checks the parts the dialog cannot work without, then wires them. Buttons and scroll bar report
// their own missing parts, and a false from either fails the dialog.
bool LoadSave::OnInit()
{
    auto* exit = dynamic_cast<Button*>(FindChild(L"exit", GuiTypeButton, false, false));
    captionText = dynamic_cast<Text*>(FindChild(L"captiontext", GuiTypeText, false, false));
    fileName = dynamic_cast<EditText*>(FindChild(L"filename", GuiTypeEditText, false, false));
    auto* back = dynamic_cast<Picture*>(FindChild(L"loadsaveback", GuiTypePicture, false, false));
    if (!exit || !captionText || !fileName || !back)
    {
        LogConsoleFormat(LOGSOURCE(), L"Gui problem. The load and save dialog lacks its close button, caption, "
                                      L"name field or background");
        // Both are cleared even if one was found. SetFileName, GetFileName and HasValidName test
        // the name field for null.
        captionText = nullptr;
        fileName = nullptr;
        return false;
    }
    AddStandardButtonControllers(exit);
    // Closing is cancelling: a hide alone would end the run with whatever a refused load or save
    // left behind.
    exit->AddEventHandler(GuiEventMousePressL, NewCallback<MethodCallback<LoadSave, void>>(this, &LoadSave::Cancel));

    captionText->SetColor(1.0f, 1.0f, 1.0f, 1.0f, false);
    AddDragHandlers(captionText);

    if (!InitButtons())
    {
        return false;
    }

    fileName->SetColor(1.0f, 1.0f, 1.0f, 1.0f, false);
    fileName->SetText(L"");
    fileName->SetMaxLines(1);
    fileName->AddForbiddenChars(load_save::kRefusedNameCharacters);

    SetBackground(back);

    if (!InitScrollBar())
    {
        return false;
    }

    AddDimWhenNotForemostController(this);
    AddHoverFadeControllers(this, load_save::kHoverFadeAlpha);
    // Calls the base class's update directly, because this class's own does nothing until loaded
    // is set.
    GuiWindow::Update();
    return true;
}

// Answers kResultLoad or kResultSave with the chosen name in outName, or kResultCancel with
// outName empty. The name comes without its folder, so the caller joins it with folderInOut. A
// dialog that is not loaded cancels at once and leaves folderInOut alone.
std::int32_t LoadSave::Run(std::wstring& outName, std::wstring& folderInOut, const std::wstring& extensionArg,
                           const std::wstring& caption, bool allowLoadArg, bool allowSaveArg,
                           const std::wstring& defaultName)
{
    if (!loaded)
    {
        outName.clear();
        return kResultCancel;
    }
    allowLoad = allowLoadArg;
    allowSave = allowSaveArg;
    // This also updates the buttons, still against the previous folder and extension; the
    // UpdateButtons call after the list is filled sets them for this run.
    SetFileName(defaultName);
    // Cancel is the starting answer, so a window closed without a choice counts as cancelled.
    result = kResultCancel;
    modal = true;
    folder = folderInOut;
    // Paths are built as folder + "\" + name.
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
    {
        // Takes off every trailing separator: "saves\/" becomes "saves", and a folder of
        // separators alone becomes empty.
        folder.pop_back();
    }
    extension = extensionArg;
    captionText->SetText(caption, true);
    LANGUAGE()->SelectFolder(L"global");

    scrollBar->SetPosition(0.0f);
    RefreshFileList();
    UpdateButtons();
    Update();
    // The code below depends on Show returning only when the modal dialog has closed, since the
    // result is read right after it.
    Show();

    // Written back before the result is checked, so the caller gets the last folder browsed to
    // even after a cancel.
    folderInOut = folder;
    if (result != kResultLoad && result != kResultSave)
    {
        outName.clear();
        return kResultCancel;
    }
    outName = GetFileName();
    return result;
}

// Puts the name into the field with the caret behind its last character ("slot1" gives index 5),
// gives the field the input and re-evaluates the buttons. Does nothing without a name field.
void LoadSave::SetFileName(const std::wstring& name)
{
    if (!fileName)
    {
        return;
    }
    fileName->SetText(name);
    fileName->SetCaretIndex(static_cast<std::int32_t>(name.size()));
    fileName->Activate();
    UpdateButtons();
}

// The field's text, completed with the extension when files are handled. With the extension "sav",
// "Slot1" becomes "Slot1.sav" while "Slot1.SAV" stays as typed. In folder mode, or without an
// extension, the text is returned unchanged.
std::wstring LoadSave::GetFileName() const
{
    std::wstring name = fileName ? fileName->GetText() : std::wstring();
    if (IsFolderMode() || extension.empty())
    {
        return name;
    }
    const std::wstring suffix = L"." + extension;
    // The listing matches extensions without regard to case; so does a typed one.
    if (LowerCase(name).find(LowerCase(suffix)) == std::wstring::npos)
    {
        name += suffix;
    }
    return name;
}

std::wstring LoadSave::GetFilePath() const
{
    return folder + L"\\" + GetFileName();
}

// Checks the text as typed, before GetFileName adds an extension.
bool LoadSave::HasValidName() const
{
    return fileName && IsValidFileName(fileName->GetText());
}

bool LoadSave::PathExists(const std::wstring& path) const
{
    return IsFolderMode() ? FolderExists(path) : FileExists(path);
}

// Rebuilds the list from the disk. In file mode it shows the files with the wanted extension, in
// folder mode the subfolders as choices; developer mode adds navigation entries for directories in
// both. The old entries are deleted, so this must not run from within an entry's own event.
void LoadSave::RefreshFileList()
{
    if (!loaded || !fileList)
    {
        return;
    }
    refreshRequested = false;
    fileList->SetNrColls(1);
    fileList->columnWidths.assign(1, 1.0f);
    fileList->gridLeft = 0.0f;
    fileList->gridTop = 0.0f;
    fileList->columnSpacing = 0.0f;
    fileList->rowSpacing = 0.0f;
    fileList->DeleteItems();
    fileList->ResetGrid();

    const bool folderMode = IsFolderMode();
    const bool developer = GUIMANAGER()->developerMode;
    const std::wstring wanted = LowerCase(extension);
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                // Directories matter only in folder mode or to a developer. The entry for the
                // folder itself is dropped, and so is the parent entry when there is no folder to
                // go up from.
                if ((!folderMode && !developer) || name == L"." || (name == L".." && folder.empty()))
                {
                    continue;
                }
                // The parent folder can be browsed to but never offered as a choice.
                if (folderMode && name != L"..")
                {
                    folders.push_back(name);
                }
                if (developer)
                {
                    // The leading backslash lets OnNavigationDoubleClicked append the name to the
                    // folder as it stands.
                    AddEntry(L"\\" + name, true);
                }
                continue;
            }
            if (folderMode)
            {
                continue;
            }
            if (extension.empty())
            {
                AddEntry(name, false);
                continue;
            }
            const std::size_t dot = name.rfind(L'.');
            // The search pattern takes in every file, so the extension is compared here. For
            // "Slot1.SAV" the last dot is at 5 and the length 9, leaving 3 characters, as many as
            // in "sav"; only then are the lower-case forms compared.
            if (dot == std::wstring::npos || name.size() - dot - 1 != extension.size() ||
                LowerCase(name.substr(dot + 1)) != wanted)
            {
                continue;
            }
            // Listed without its extension, which GetFileName adds again when the path is built.
            AddEntry(name.substr(0, dot), false);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Added after the search has ended, so that a developer's navigation entries stand together
    // above the folders that can be chosen.
    for (const std::wstring& name : folders)
    {
        AddEntry(name, false);
    }
    fileList->ChildrenChanged();
}

// Adds one row: a button with a caption laid over its rectangle. The button's name carries the
// file or folder name, and the handlers read it from there. A navigation row reacts to a double
// click only, so a single click on it does not change the name field.
void LoadSave::AddEntry(const std::wstring& name, bool navigation)
{
    auto* entry = new Button(nullptr);
    entry->name = name;
    entry->drawsBackground = true;
    fileList->AddToGrid(entry, false, false);

    auto* caption = new Text(nullptr);
    caption->name = name;
    ApplyTextStyle(caption);
    caption->SetText(name, false);
    caption->linked = fileName;
    entry->SetTextComponent(caption);
    caption->SetRectFrom(entry, true);
    AddListEntryControllers(entry);

    if (navigation)
    {
        entry->AddEventHandlerWithSender(
            GuiEventMouseDoubleClickL,
            NewCallback<MethodCallback1Param<LoadSave, void, Component*>>(this, &LoadSave::OnNavigationDoubleClicked));
        return;
    }
    entry->AddEventHandlerWithSender(GuiEventClicked, NewCallback<MethodCallback1Param<LoadSave, void, Component*>>(
                                                          this, &LoadSave::OnEntryClicked));
    entry->AddEventHandlerWithSender(
        GuiEventMouseDoubleClickL,
        NewCallback<MethodCallback1Param<LoadSave, void, Component*>>(this, &LoadSave::OnEntryDoubleClicked));
}

void LoadSave::OnEntryClicked(Component* entry)
{
    SetFileName(entry->name);
    UpdateButtons();
}

// The click handler runs first, because Load and Save take the name from the field and not from
// the entry. Loading goes before saving when both are allowed.
void LoadSave::OnEntryDoubleClicked(Component* entry)
{
    OnEntryClicked(entry);
    if (allowLoad)
    {
        Load();
    }
    else if (allowSave)
    {
        Save();
    }
}

void LoadSave::OnNavigationDoubleClicked(Component* entry)
{
    // The typed name belonged to the folder being left.
    SetFileName(L"");
    if (entry->name == load_save::kParentEntry && !folder.empty())
    {
        // Cuts the last path part: in "C:\games\saves" the last backslash is at 8, which leaves
        // "C:\games". A folder without a backslash becomes empty.
        const std::size_t cut = folder.rfind(L'\\');
        folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut);
    }
    else
    {
        // The entry's name brings its own separator: "saves" and "\old" give "saves\old".
        folder += entry->name;
    }
    // The list is rebuilt on the next update: this entry is still delivering its event.
    refreshRequested = true;
}

// Loading and deleting need an existing target, while saving needs only a valid name, since it may
// create a new one. The null checks cover calls that come before all the buttons have been found,
// such as from ChildrenChanged.
void LoadSave::UpdateButtons()
{
    if (!loaded || !loadButton || !saveButton || !cancelButton || !deleteButton)
    {
        return;
    }
    const bool valid = HasValidName();
    // The disk is asked only about valid names.
    const bool exists = valid && PathExists(GetFilePath());
    loadButton->SetVisible(allowLoad);
    loadButton->SetEnabled(allowLoad && exists);
    saveButton->SetVisible(allowSave);
    saveButton->SetEnabled(allowSave && valid);
    deleteButton->SetEnabled(exists);
}

// Accepts the name and closes the dialog. It checks only that the name is valid, not that the
// target exists; that check lies in the enabled state UpdateButtons gives the load button.
void LoadSave::Load()
{
    if (!loaded)
    {
        return;
    }
    fileName->Deactivate();
    if (!HasValidName())
    {
        return;
    }
    // Set before the event is posted and the window hidden, so that Run finds the answer when Show
    // returns.
    result = kResultLoad;
    PostEvent(GuiEventLoadSelected);
    Hide();
}

void LoadSave::Save()
{
    if (!loaded)
    {
        return;
    }
    fileName->Deactivate();
    if (!HasValidName())
    {
        return;
    }
    // The question is asked only when the target exists; a new name is saved without one.
    if (PathExists(GetFilePath()) && !Confirm(L"captionoverwritesave", L"textoverwritesave"))
    {
        // A declined overwrite leaves the dialog open. Resetting the result keeps a later close
        // from being taken for a save.
        result = kResultCancel;
        return;
    }
    result = kResultSave;
    PostEvent(GuiEventSaveSelected);
    Hide();
}

void LoadSave::Cancel()
{
    if (!loaded)
    {
        return;
    }
    result = kResultCancel;
    fileName->Deactivate();
    Hide();
}

// Deletes the named file, or in folder mode the folder with the files found in it, after a
// confirmation. The dialog stays open, and the result is not touched.
void LoadSave::Delete()
{
    if (!loaded || !HasValidName())
    {
        return;
    }
    // Taken before the name field is emptied below, because the path is built from that field.
    const std::wstring path = GetFilePath();
    if (!PathExists(path) || !Confirm(L"captiondeletesavegame", L"textdeletesavegame"))
    {
        return;
    }
    SetFileName(L"");
    // A delete the system refuses leaves the entry listed; the refreshed list shows what is there.
    if (IsFolderMode())
    {
        // RemoveDirectoryW removes only an empty folder, so its files go first. A folder that
        // still holds something stays on the disk and in the list.
        std::vector<std::wstring> files;
        FindFilesByExtension(path, L"", false, files, false);
        for (const std::wstring& file : files)
        {
            DeleteFileW(file.c_str());
        }
        RemoveDirectoryW(path.c_str());
    }
    else
    {
        DeleteFileW(path.c_str());
    }
    RefreshFileList();
    UpdateButtons();
}

// Only an explicit Yes confirms; every other answer of the box counts as a refusal.
bool LoadSave::Confirm(const wchar_t* captionLabel, const wchar_t* textLabel)
{
    return GUIMANAGER()->ShowMessageBox(captionLabel, textLabel, kMessageBoxYes, kMessageBoxNoButton, kMessageBoxNo,
                                        L"", L"", L"", L"") == kMessageBoxYes;
}

// Escape and Enter are handled before the name field sees the key, so they work while a name is
// being typed. Keys already handled elsewhere, or arriving while the dialog is hidden, are left
// alone.
bool LoadSave::KeyPress(std::uint16_t key, bool handled)
{
    if (!loaded || !visible || handled)
    {
        return false;
    }
    switch (key)
    {
    case GuiMessageBox::kEscapeKey:
        Cancel();
        return true;
    case GuiMessageBox::kEnterKey:
        // The buttons' enabled flags decide. With both actions allowed, Enter loads a name that
        // exists and saves a valid one that does not. The key is reported as not handled in either
        // case.
        if (allowLoad && loadButton->enabled)
        {
            Load();
        }
        else if (allowSave && saveButton->enabled)
        {
            Save();
        }
        return false;
    default:
        break;
    }
    // An active field takes every remaining key. The delete key therefore edits the text during
    // typing and deletes the chosen file only when the field is inactive.
    if (fileName->active)
    {
        fileName->KeyPress(key, false);
        return true;
    }
    if (key == load_save::kDeleteKey)
    {
        Delete();
        return true;
    }
    return false;
}

void LoadSave::Update()
{
    if (!loaded)
    {
        return;
    }
    GuiWindow::Update();
    // Comes after the base update; RefreshFileList clears the flag, so one request leads to one
    // rebuild.
    if (refreshRequested)
    {
        RefreshFileList();
        UpdateButtons();
    }
}

void LoadSave::ChildrenChanged()
{
    if (!loaded)
    {
        return;
    }
    // Done before the base class reacts, so that it works with the buttons' current visibility.
    UpdateButtons();
    GuiWindow::ChildrenChanged();
}
} // namespace gui
