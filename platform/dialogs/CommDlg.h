#pragma once
// The common file and colour choosers: modal, each with a loop of its own, drawn like the
// dialogs. They never change the working folder (other threads resolve relative paths
// meanwhile). Folders are browsed through the path resolver as "Z:\" paths. Without a display
// they answer as cancelled at once, unless a presenter installed by a test answers (as
// platform/win32 lets tests answer message boxes).
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowPaint.h"

#include <functional>
#include <string>

struct OPENFILENAMEW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const wchar_t* lpstrFilter; // pairs of label and patterns ("*.a;*.b"), each ending in a null, then a null
    wchar_t* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based
    wchar_t* lpstrFile; // in: the name to start with (a pattern filters the list); out: the full path
    DWORD nMaxFile;
    wchar_t* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const wchar_t* lpstrInitialDir;
    const wchar_t* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const wchar_t* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const wchar_t* lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_NOVALIDATE = 0x100;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_EXPLORER = 0x80000;

struct CHOOSECOLORW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors; // 16 colours, kept across calls by the caller
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    const wchar_t* lpTemplateName;
};

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
constexpr DWORD CC_SOLIDCOLOR = 0x80;
constexpr DWORD CC_ANYCOLOR = 0x100;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// FALSE when the user cancels or the call fails (CommDlgExtendedError tells which: 0 for a
// cancel). A buffer too small for the chosen path gets the needed length in its first unit.
BOOL GetOpenFileNameW(OPENFILENAMEW* request);
BOOL GetSaveFileNameW(OPENFILENAMEW* request);
BOOL ChooseColorW(CHOOSECOLORW* request);
DWORD CommDlgExtendedError();

namespace dialogs
{
// What a user typed into the name field and pressed OK on (a name in the initial folder or a
// full path), or a cancel. It goes through the same checks as the chooser's own dialog.
struct FileChooserAnswer
{
    bool chosen = false;
    std::wstring name;
    DWORD filterIndex = 0; // 0 keeps the request's
};
using FileChooserPresenter = std::function<FileChooserAnswer(const OPENFILENAMEW& request, bool save)>;
void SetFileChooserPresenter(FileChooserPresenter presenter);

struct ColourChooserAnswer
{
    bool chosen = false;
    COLORREF colour = 0;
};
using ColourChooserPresenter = std::function<ColourChooserAnswer(const CHOOSECOLORW& request)>;
void SetColourChooserPresenter(ColourChooserPresenter presenter);
} // namespace dialogs
