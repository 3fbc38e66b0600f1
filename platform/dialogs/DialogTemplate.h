#pragma once
// Dialog templates: the classic DLGTEMPLATE and the extended DLGTEMPLATEEX layouts as they lie
// in memory (little-endian, UTF-16 strings, items aligned to 4 bytes from the template's start),
// read into one model and written back from it.
#include "platform/win32/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 2)
struct DLGTEMPLATE
{
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};

struct DLGITEMTEMPLATE
{
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)

namespace dialogs
{
// A name given as text or as a 16-bit ordinal (0xFFFF followed by the number in the bytes).
struct NameOrOrdinal
{
    std::wstring name;
    WORD ordinal = 0;
    bool isOrdinal = false;

    bool Empty() const { return !isOrdinal && name.empty(); }
    bool operator==(const NameOrOrdinal&) const = default;
};

struct DialogItemTemplate
{
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0; // dialog units
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD id = 0;
    NameOrOrdinal windowClass; // ordinals 0x80..0x85: button, edit, static, list box, scroll bar, combo box
    NameOrOrdinal text;
    std::vector<std::uint8_t> creationData;

    bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate
{
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0; // dialog units
    short y = 0;
    short cx = 0;
    short cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::wstring title;
    // With DS_SETFONT: the point size (0x7FFF: the message-box font, no face follows) and face.
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::wstring typeface;
    std::vector<DialogItemTemplate> items;

    bool operator==(const DialogTemplate&) const = default;
};

// Reads a template from the `size` bytes at `bytes`. A template that runs past them, claims
// more items than they can hold, lacks a string terminator or has an unknown version is
// refused with the reason; `out` is then unchanged.
bool ParseDialogTemplate(const void* bytes, std::size_t size, DialogTemplate& out, std::string* reason = nullptr);
// Writes a template in the layout its `extended` flag names (the font block only with DS_SETFONT).
std::vector<std::uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog);
} // namespace dialogs
