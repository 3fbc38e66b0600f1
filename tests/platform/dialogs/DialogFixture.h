#pragma once
// Shared by the dialog tests: an offscreen display, templates written in code, and a dialog
// procedure that records what reaches it.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogApi.h"
#include "platform/dialogs/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialogtest
{
// One message as the dialog procedure saw it; WM_COMMAND and WM_NOTIFY keep their id and code.
struct Seen
{
    UINT message = 0;
    int id = 0;
    int code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool operator==(const Seen& other) const
    {
        return message == other.message && id == other.id && code == other.code;
    }
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);

Seen Command(int id, int code);
Seen Notify(int id, UINT code);

dialogs::DialogItemTemplate Item(const wchar_t* windowClass, DWORD id, DWORD style, short x, short y, short cx,
                                 short cy, const std::wstring& text = L"");
dialogs::DialogTemplate Dialog(std::vector<dialogs::DialogItemTemplate> items, const std::wstring& title = L"Test");

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A modeless dialog from the template whose procedure records into `seen` and runs
    // `handler` (when set) first; its answer is the procedure's.
    HWND Open(const dialogs::DialogTemplate& dialogTemplate);
    std::vector<Seen> Commands() const;
    std::vector<Seen> Of(UINT message) const;

    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<Seen> seen;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
    HWND dialog = nullptr;
};
} // namespace dialogtest
