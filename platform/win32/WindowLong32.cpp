// The 32-bit window-entry read over the pointer-sized one.
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <limits>

LONG GetWindowLongW(HWND window, int index)
{
    const LONG_PTR value = GetWindowLongPtrW(window, index);
    // Styles are 32 bits of flags (WS_POPUP is the sign bit) and come back as those bits.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max())
    {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    return static_cast<LONG>(static_cast<std::uint32_t>(value));
}
