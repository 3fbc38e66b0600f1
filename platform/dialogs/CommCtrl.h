#pragma once
// The common controls the dialogs use: the trackbar ("msctls_trackbar32"), the WM_NOTIFY header
// and the custom-draw notification trackbars send when they are drawn.
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowPaint.h"

inline const wchar_t* const TRACKBAR_CLASSW = L"msctls_trackbar32";

// Registers the control classes; nothing else is needed here.
void InitCommonControls();

struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

struct NMCUSTOMDRAW
{
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    ULONG_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};

constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr DWORD CDDS_PREPAINT = 0x1;
constexpr DWORD CDDS_POSTPAINT = 0x2;
constexpr DWORD CDDS_ITEM = 0x10000;
constexpr LRESULT CDRF_DODEFAULT = 0x0;

// Trackbar styles.
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_VERT = 0x2;
constexpr DWORD TBS_HORZ = 0x0;
constexpr DWORD TBS_TOP = 0x4;
constexpr DWORD TBS_BOTTOM = 0x0;
constexpr DWORD TBS_LEFT = 0x4;
constexpr DWORD TBS_RIGHT = 0x0;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;
constexpr DWORD TBS_ENABLESELRANGE = 0x20;
constexpr DWORD TBS_FIXEDLENGTH = 0x40;
constexpr DWORD TBS_NOTHUMB = 0x80;
constexpr DWORD TBS_REVERSED = 0x200;

// Trackbar messages. TBM_SETRANGE packs the limits as two signed 16-bit words; TBM_SETPOS and
// the range messages take a redraw flag in wParam, and positions are kept inside the range.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;

// Trackbar scroll codes of WM_HSCROLL and WM_VSCROLL (low word of wParam; the high word carries
// the position for TB_THUMBTRACK and TB_THUMBPOSITION; lParam is the trackbar).
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;
