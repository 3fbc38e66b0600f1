/*
 * Shows a message box through the installed presenter, or prints it to stderr and picks the
 * default answer. The narrow form converts its text and joins the wide one.
 */
#include "platform/win32/MessageBox.h"

#include "platform/win32/TextEncoding.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<win32::MessageBoxPresenter> g_presenter{nullptr};

int FirstButton(UINT type)
{
    // The low four bits hold the button set, the icon sits above: MB_YESNO with MB_ICONQUESTION is
    // 0x24, leaving 4 and so IDYES.
    switch (type & 0xF)
    {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}
} // namespace

namespace win32
{
void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    g_presenter.store(presenter);
}
} // namespace win32

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    const std::wstring body = text ? text : L"";
    const std::wstring title = caption ? caption : L"";
    // Loaded once, so the pointer tested is the pointer called.
    if (auto presenter = g_presenter.load())
    {
        if (int answer = presenter(owner, body, title, type); answer != 0)
        {
            return answer;
        }
    }
    std::fprintf(stderr, "[%s] %s\n", win32::WideToUtf8(title).c_str(), win32::WideToUtf8(body).c_str());
    std::fflush(stderr);
    return FirstButton(type);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    // The converted strings are temporaries that live until the call returns.
    return MessageBoxW(owner, win32::Cp1252ToWide(text ? text : "").c_str(),
                       win32::Cp1252ToWide(caption ? caption : "").c_str(), type);
}
