// GetOpenFileNameW and GetSaveFileNameW: a modal chooser over the program's "Z:\" view of the
// file system (through the path resolver), with the request's filters, initial folder and
// default extension, and the checks of OFN_FILEMUSTEXIST and OFN_OVERWRITEPROMPT. The working
// folder is read at most, never changed.
#include "platform/dialogs/ChooserCommon.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace dialogs
{
namespace
{
constexpr int kFolderField = 1001;
constexpr int kUpButton = 1002;
constexpr int kList = 1120;
constexpr int kNameField = 1152;
constexpr int kTypeCombo = 1136;
// Kind of a list entry, stored as its item data. Code goes by this and not by the brackets in the
// text, because a file's own name may have brackets too.
constexpr LPARAM kFileEntry = 0;
constexpr LPARAM kFolderEntry = 1;
constexpr LPARAM kParentEntry = 2;

// Holds the replaceable presenter, created on first use. It is returned by reference so that
// SetFileChooserPresenter can assign to it.
FileChooserPresenter& FilePresenter()
{
    static FileChooserPresenter presenter;
    return presenter;
}

struct Filter
{
    std::wstring label;
    std::vector<std::wstring> patterns;
};

// State of one request, shared by the dialog procedure and its helpers. It sits on the stack of
// Choose, and the dialog keeps a plain pointer to it; that holds because Choose does not return
// before the modal dialog has ended.
struct FileSession
{
    const OPENFILENAMEW* request = nullptr;
    bool save = false;
    std::vector<Filter> filters;
    // Counts from 1, as in OPENFILENAMEW, while the combo box and the filters vector count from 0.
    DWORD filterIndex = 1;
    std::wstring pattern; // a pattern typed as the name overrides the filter's
    std::wstring initialName;
    std::wstring folder; // "Z:\..." without a trailing separator, except at the root
    // Stays empty until Confirm has accepted a name.
    std::wstring chosen;
};

// Splits at semicolons, dropping leading spaces and empty parts: "*.txt; *.log;" gives "*.txt" and
// "*.log". After a final semicolon start equals the size, which substr still allows, and the empty
// rest is skipped.
std::vector<std::wstring> SplitPatterns(const std::wstring& text)
{
    std::vector<std::wstring> patterns;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = text.find(L';', start);
        std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        part.erase(0, part.find_first_not_of(L' '));
        if (!part.empty())
        {
            patterns.push_back(part);
        }
        if (end == std::wstring::npos)
        {
            break;
        }
        start = end + 1;
    }
    return patterns;
}

// Label and pattern pairs, each ending in a null, the list ending in an empty string.
std::vector<Filter> ReadFilters(const wchar_t* filter)
{
    std::vector<Filter> filters;
    if (!filter)
    {
        return filters;
    }
    // A filter list is short; a missing final terminator must not run through memory.
    constexpr int kMostFilters = 64;
    while (*filter && static_cast<int>(filters.size()) < kMostFilters)
    {
        Filter entry;
        entry.label = filter;
        // Steps over the label and its null: for "Text" that is 5 characters, on to the patterns.
        filter += entry.label.size() + 1;
        // A label without patterns ends the list and is not added.
        if (!*filter)
        {
            break;
        }
        const std::wstring patterns = filter;
        filter += patterns.size() + 1;
        entry.patterns = SplitPatterns(patterns);
        filters.push_back(std::move(entry));
    }
    return filters;
}

bool HasWildcard(const std::wstring& text)
{
    return text.find_first_of(L"*?") != std::wstring::npos;
}

// A leading slash or backslash counts as absolute as well as a drive, so such names are not joined
// to the current folder.
bool IsAbsolute(const std::wstring& path)
{
    return (path.size() >= 2 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

// Adds a separator only where the folder lacks one: the root "Z:\" already ends in it, "Z:\docs"
// does not.
std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty())
    {
        return name;
    }
    return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// Brings a folder to the form FileSession keeps: "Z:/docs//" becomes "Z:\docs" and "Z:" becomes
// "Z:\". The loop stops at three characters so that the root keeps its backslash.
std::wstring Normalised(std::wstring folder)
{
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    while (folder.size() > 3 && folder.back() == L'\\')
    {
        folder.pop_back();
    }
    if (folder.size() == 2 && folder[1] == L':')
    {
        folder += L'\\';
    }
    return folder;
}

// Keeps the text up to the last backslash and normalises it, so "Z:\docs\old" gives "Z:\docs" and
// "Z:\docs" gives "Z:\". The root gives itself, so going up from there is harmless. Accept also
// uses this to find the folder of a file.
std::wstring Parent(const std::wstring& folder)
{
    const std::size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos)
    {
        return folder;
    }
    return Normalised(folder.substr(0, cut + 1));
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// False for a missing path as well as for a folder, so it is not the opposite of IsFolder.
bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring CurrentFolder()
{
    // With no buffer the call returns the size including the null; the second call returns the
    // length without it. For "Z:\docs" these are 8 and 7, and the resize drops the spare
    // character.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(needed, L'\0');
    folder.resize(GetCurrentDirectoryW(needed, folder.data()));
    return Normalised(folder);
}

// A typed pattern comes first, then the selected filter. An index outside the filters, which
// includes index 1 with no filters at all, falls back to "*.*".
std::vector<std::wstring> ActivePatterns(const FileSession& session)
{
    if (!session.pattern.empty())
    {
        return SplitPatterns(session.pattern);
    }
    if (session.filterIndex >= 1 && session.filterIndex <= session.filters.size())
    {
        return session.filters[session.filterIndex - 1].patterns;
    }
    return {L"*.*"};
}

// Rebuilds the list from session.folder and the active patterns; callers change the session first
// and then call this. The names are collected before they are added, so that the parent entry
// comes first, then the folders, then the files.
void Fill(HWND dialog, FileSession& session)
{
    SetDlgItemTextW(dialog, kFolderField, session.folder.c_str());
    HWND list = GetDlgItem(dialog, kList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The root "Z:\" is three characters long and has no parent to offer.
    if (session.folder.size() > 3)
    {
        const int at = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"[..]")));
        SendMessageW(list, LB_SETITEMDATA, at, kParentEntry);
    }
    const std::vector<std::wstring> patterns = ActivePatterns(session);
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    // Asks for everything and filters below, because folders are shown whatever the pattern says.
    HANDLE find = FindFirstFileW(Join(session.folder, L"*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L".." || name.empty() || name[0] == L'.')
            {
                // In a do-while loop this jumps to the FindNextFileW test, so the search still
                // moves on.
                continue;
            }
            // Names the resolver cannot lead back to (text it could not decode) are left out.
            const std::wstring path = Join(session.folder, name);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                if (IsFolder(path))
                {
                    folders.push_back(name);
                }
            }
            else if (IsFile(path) &&
                     std::any_of(patterns.begin(), patterns.end(),
                                 [&](const std::wstring& pattern) { return win32::MatchesPattern(name, pattern); }))
            {
                files.push_back(name);
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    for (const std::wstring& name : folders)
    {
        const std::wstring entry = L"[" + name + L"]";
        const int at = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str())));
        SendMessageW(list, LB_SETITEMDATA, at, kFolderEntry);
    }
    for (const std::wstring& name : files)
    {
        const int at = static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
        SendMessageW(list, LB_SETITEMDATA, at, kFileEntry);
    }
}

// Gives the plain name of a list entry, or an empty string when the index is not valid.
std::wstring EntryName(HWND list, int index)
{
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length < 0)
    {
        return {};
    }
    // LB_GETTEXTLEN leaves out the null that LB_GETTEXT writes, hence one extra character, cut off
    // again below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    if (SendMessageW(list, LB_GETITEMDATA, index, 0) != kFileEntry && text.size() >= 2)
    {
        // Takes off the brackets Fill put around folders: "[old]" has 5 characters, and the 3 from
        // position 1 are "old".
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// The checks a typed name goes through: a full path or a name in the folder, the default
// extension, a file that must exist, a file that may be replaced.
bool Accept(FileSession& session, HWND owner, const std::wstring& typed, std::wstring& full)
{
    std::wstring name = typed;
    // A name of nothing but spaces is erased whole here, as the search returns npos, and is then
    // refused without a message.
    name.erase(0, name.find_first_not_of(L' '));
    while (!name.empty() && name.back() == L' ')
    {
        name.pop_back();
    }
    if (name.empty())
    {
        return false;
    }
    // Written even when a later check refuses the name; callers use it only after a true result.
    full = IsAbsolute(name) ? name : Join(session.folder, name);
    std::replace(full.begin(), full.end(), L'/', L'\\');
    const OPENFILENAMEW& request = *session.request;
    // Without a backslash npos + 1 wraps to 0, so the whole text is the name.
    const std::size_t nameStart = full.find_last_of(L'\\') + 1;
    const std::wstring title = request.lpstrTitle ? request.lpstrTitle : (session.save ? L"Save As" : L"Open");
    // The dot is looked for in the name alone: with the extension "txt", "Z:\v1.2\notes" becomes
    // "Z:\v1.2\notes.txt" despite the dot in the folder. This comes before the checks below so
    // that they test the name that will be returned.
    if (request.lpstrDefExt && *request.lpstrDefExt && full.find(L'.', nameStart) == std::wstring::npos)
    {
        full += L'.';
        full += request.lpstrDefExt;
    }
    // OFN_FILEMUSTEXIST brings in the folder check too, so a wrong folder is reported as such and
    // not as a missing file.
    if ((request.Flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST)) && !IsFolder(Parent(full)))
    {
        MessageBoxW(owner, (Parent(full) + L"\nPath does not exist.").c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if ((request.Flags & OFN_FILEMUSTEXIST) && !IsFile(full))
    {
        MessageBoxW(owner, (full.substr(nameStart) + L"\nFile not found.\nCheck the file name and try again.").c_str(),
                    title.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (session.save && (request.Flags & OFN_OVERWRITEPROMPT) && IsFile(full))
    {
        const std::wstring question = full.substr(nameStart) + L" already exists.\nDo you want to replace it?";
        // Any answer but Yes refuses the name; in the dialog this leaves the user free to type
        // another.
        if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
        {
            return false;
        }
    }
    return true;
}

// OK on what the name field holds: a pattern filters, a folder is entered, a name is checked.
void Confirm(HWND dialog, FileSession& session)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    GetDlgItemTextW(dialog, kNameField, buffer, static_cast<int>(std::size(buffer)));
    const std::wstring typed = buffer;
    if (HasWildcard(typed))
    {
        // Stays in force, also in other folders, until another type is picked in the combo box.
        session.pattern = typed;
        SetDlgItemTextW(dialog, kNameField, L"");
        Fill(dialog, session);
        return;
    }
    const std::wstring candidate = IsAbsolute(typed) ? typed : Join(session.folder, typed);
    // Joining an empty name gives the current folder itself, so without the first test OK on an
    // empty field would merely reload the list.
    if (!typed.empty() && IsFolder(candidate))
    {
        session.folder = Normalised(candidate);
        SetDlgItemTextW(dialog, kNameField, L"");
        Fill(dialog, session);
        return;
    }
    std::wstring full;
    // When the name is refused the dialog stays open and keeps the typed text.
    if (Accept(session, dialog, typed, full))
    {
        session.chosen = full;
        EndDialog(dialog, IDOK);
    }
}

// Acts on a double-clicked entry. Folders are entered at once; a file goes through the name field
// and Confirm, so it meets the same checks as a typed name.
void OpenEntry(HWND dialog, FileSession& session, int index)
{
    HWND list = GetDlgItem(dialog, kList);
    const LRESULT kind = SendMessageW(list, LB_GETITEMDATA, index, 0);
    if (kind == LB_ERR)
    {
        return;
    }
    if (kind == kParentEntry)
    {
        session.folder = Parent(session.folder);
        Fill(dialog, session);
    }
    else if (kind == kFolderEntry)
    {
        // The name is read before Fill empties the list it comes from.
        session.folder = Normalised(Join(session.folder, EntryName(list, index)));
        Fill(dialog, session);
    }
    else
    {
        SetDlgItemTextW(dialog, kNameField, EntryName(list, index).c_str());
        Confirm(dialog, session);
    }
}

INT_PTR FileChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, so earlier messages are left unhandled
    // below.
    auto* session = reinterpret_cast<FileSession*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG)
    {
        session = reinterpret_cast<FileSession*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND types = GetDlgItem(dialog, kTypeCombo);
        for (const Filter& filter : session->filters)
        {
            SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.label.c_str()));
        }
        // From the session's count from 1 to the combo box's count from 0.
        SendMessageW(types, CB_SETCURSEL, session->filterIndex - 1, 0);
        SetDlgItemTextW(dialog, kNameField, session->initialName.c_str());
        Fill(dialog, *session);
        return TRUE;
    }
    if (!session || message != WM_COMMAND)
    {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id)
    {
    case IDOK:
        Confirm(dialog, *session);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kUpButton:
        session->folder = Parent(session->folder);
        Fill(dialog, *session);
        return TRUE;
    case kList:
    {
        HWND list = GetDlgItem(dialog, kList);
        const int index = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL returns a negative value when nothing is selected.
        if (index < 0)
        {
            return TRUE;
        }
        if (code == LBN_DBLCLK)
        {
            OpenEntry(dialog, *session, index);
        }
        else if (code == LBN_SELCHANGE && SendMessageW(list, LB_GETITEMDATA, index, 0) == kFileEntry)
        {
            SetDlgItemTextW(dialog, kNameField, EntryName(list, index).c_str());
        }
        return TRUE;
    }
    case kTypeCombo:
        if (code == CBN_SELCHANGE)
        {
            session->filterIndex = static_cast<DWORD>(SendDlgItemMessageW(dialog, kTypeCombo, CB_GETCURSEL, 0, 0) + 1);
            // A typed pattern would otherwise go on overriding the newly picked type.
            session->pattern.clear();
            Fill(dialog, *session);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Lays out the dialog for this request; the save flag changes the default caption and the text of
// the OK button. The ids must match those FileChooserProc and Fill use. The labels share 0xFFFF,
// since no code here addresses them.
DialogTemplate FileChooserTemplate(const FileSession& session)
{
    const OPENFILENAMEW& request = *session.request;
    DialogTemplate dialog =
        MakeChooserTemplate(request.lpstrTitle ? request.lpstrTitle : (session.save ? L"Save As" : L"Open"), 280, 190);
    const DWORD tab = WS_TABSTOP;
    dialog.items = {
        MakeItem(L"STATIC", L"Look in:", 0xFFFF, 6, 8, 40, 8, SS_LEFT),
        MakeItem(L"EDIT", L"", kFolderField, 50, 6, 180, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER),
        MakeItem(L"BUTTON", L"Up", kUpButton, 234, 5, 40, 14, BS_PUSHBUTTON | tab),
        MakeItem(L"LISTBOX", L"", kList, 6, 24, 268, 106, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | tab),
        MakeItem(L"STATIC", L"File name:", 0xFFFF, 6, 139, 60, 8, SS_LEFT),
        MakeItem(L"EDIT", L"", kNameField, 70, 137, 150, 12, ES_AUTOHSCROLL | WS_BORDER | tab),
        MakeItem(L"STATIC", L"Files of type:", 0xFFFF, 6, 157, 60, 8, SS_LEFT),
        MakeItem(L"COMBOBOX", L"", kTypeCombo, 70, 155, 150, 80, CBS_DROPDOWNLIST | WS_VSCROLL | tab),
        MakeItem(L"BUTTON", session.save ? L"Save" : L"Open", IDOK, 226, 136, 48, 14, BS_DEFPUSHBUTTON | tab),
        MakeItem(L"BUTTON", L"Cancel", IDCANCEL, 226, 154, 48, 14, BS_PUSHBUTTON | tab),
    };
    return dialog;
}

// Writes the accepted path and its offsets into the caller's structure. The path must fit with its
// null; otherwise the call fails and the first character of the buffer carries the size needed, so
// a path of 29 characters with nMaxFile 20 stores 30.
BOOL Finish(OPENFILENAMEW& request, const std::wstring& path)
{
    if (path.size() + 1 > request.nMaxFile)
    {
        if (request.nMaxFile >= 1)
        {
            request.lpstrFile[0] = static_cast<wchar_t>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
        }
        SetChooserError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::wmemcpy(request.lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t nameStart = path.find_last_of(L'\\') + 1;
    // The last dot of the path counts only if the name has one, so a dot in a folder is not taken
    // for the extension. For "Z:\v1.2\notes.txt" the name starts at 8, the dot is at 13 and the
    // extension at 14. Without a dot the extension offset is the path's length, where the null
    // stands.
    const std::size_t dot =
        path.find(L'.', nameStart) == std::wstring::npos ? std::wstring::npos : path.find_last_of(L'.');
    request.nFileOffset = static_cast<WORD>(std::min<std::size_t>(nameStart, 0xFFFF));
    request.nFileExtension =
        static_cast<WORD>(std::min<std::size_t>(dot == std::wstring::npos ? path.size() : dot + 1, 0xFFFF));
    if (request.lpstrFileTitle && request.nMaxFileTitle > 0)
    {
        const std::wstring title = path.substr(nameStart);
        // A long title is cut to leave room for the null; the test above for a size over 0 keeps
        // the subtraction from wrapping.
        const std::size_t count = std::min<std::size_t>(title.size(), request.nMaxFileTitle - 1);
        std::wmemcpy(request.lpstrFileTitle, title.c_str(), count);
        request.lpstrFileTitle[count] = 0;
    }
    return TRUE;
}

// Common path of both entry points: check the request, build the session, get a name from the
// presenter or the dialog, then let Finish write the result. Both ways pass through Accept, so the
// request's flags bind them alike.
BOOL Choose(OPENFILENAMEW* request, bool save)
{
    // Clears the error of an earlier call, so that a plain cancel returns FALSE with no error left
    // over.
    SetChooserError(0);
    if (!request || request->lStructSize < sizeof(OPENFILENAMEW))
    {
        SetChooserError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!request->lpstrFile || request->nMaxFile == 0)
    {
        SetChooserError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileSession session;
    session.request = request;
    session.save = save;
    session.filters = ReadFilters(request->lpstrFilter);
    // An index of 0 or past the last filter becomes 1.
    session.filterIndex =
        request->nFilterIndex >= 1 && request->nFilterIndex <= session.filters.size() ? request->nFilterIndex : 1;
    // The initial name is read within the buffer the caller gave, whatever it holds.
    const std::wstring initial(request->lpstrFile,
                               std::find(request->lpstrFile, request->lpstrFile + request->nMaxFile, L'\0'));
    if (HasWildcard(initial))
    {
        // A wildcard in the caller's buffer is an opening filter, not a name, so the name field
        // starts empty.
        session.pattern = initial;
    }
    else
    {
        session.initialName = initial;
    }
    session.folder = request->lpstrInitialDir && IsFolder(request->lpstrInitialDir)
                         ? Normalised(request->lpstrInitialDir)
                         : CurrentFolder();
    // Works on a local copy, so a presenter that replaces itself during the call does not disturb
    // the one running.
    if (const FileChooserPresenter presenter = FilePresenter())
    {
        const FileChooserAnswer answer = presenter(*request, save);
        std::wstring full;
        if (!answer.chosen || !Accept(session, request->hwndOwner, answer.name, full))
        {
            return FALSE;
        }
        // Zero from the presenter leaves the caller's filter index as it was.
        if (answer.filterIndex != 0)
        {
            request->nFilterIndex = answer.filterIndex;
        }
        return Finish(*request, full);
    }
    if (!ChooserCanRun())
    {
        return FALSE;
    }
    EnsureDialogLayer();
    // The session's address arrives as lParam of WM_INITDIALOG, where FileChooserProc stores it.
    const INT_PTR result = RunModalDialog(FileChooserTemplate(session), nullptr, request->hwndOwner, &FileChooserProc,
                                          reinterpret_cast<LPARAM>(&session), save ? "save chooser" : "open chooser");
    if (result != IDOK || session.chosen.empty())
    {
        return FALSE;
    }
    // Reached only after OK, so a cancelled dialog leaves the caller's index alone.
    request->nFilterIndex = session.filterIndex;
    return Finish(*request, session.chosen);
}
} // namespace

void SetFileChooserPresenter(FileChooserPresenter presenter)
{
    FilePresenter() = std::move(presenter);
}
} // namespace dialogs

BOOL GetOpenFileNameW(OPENFILENAMEW* request)
{
    return dialogs::Choose(request, false);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* request)
{
    return dialogs::Choose(request, true);
}
