#pragma once
// Why a display-mode change failed, as the console log tells it.
#include "platform/win32/Win32Types.h"

// The text of a failed change's result; empty for a failure without a name (and for success).
const wchar_t* DisplayChangeFailureText(LONG result);
