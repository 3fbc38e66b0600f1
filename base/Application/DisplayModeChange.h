#pragma once
// Why a display-mode change failed, as the console log tells it.
#include "platform/win32/Win32Types.h"

// How long a changed display mode is given before anything is shown on it.
inline constexpr DWORD kDisplaySettleMilliseconds = 1000;

// The text of a failed change's result; empty for a failure without a name (and for success).
const wchar_t* DisplayChangeFailureText(LONG result);
