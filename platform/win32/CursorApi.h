#pragma once
// The mouse cursor of the program's windows: cursors loaded from files (LoadImageW with
// IMAGE_CURSOR, platform/win32/ImageLoader.h), the one that is set, and their end. With a video
// driver the set cursor becomes the host's cursor, and an animated cursor steps through its
// frames while the host events are pumped; without one only the state is kept.
#include "platform/win32/WindowApi.h"

constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTSIZE = 0x40;

// Makes the cursor the current one and answers the previous one. Null takes the cursor off the
// screen until a cursor is set again. A handle that is not a live cursor changes nothing and
// answers null.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Frees a cursor from LoadImageW; the current cursor may be destroyed (the host's default arrow
// then shows). FALSE for null, for a handle that is no live cursor, and the second time.
BOOL DestroyCursor(HCURSOR cursor);

namespace win32
{
// LoadImageW's cursors join the live ones here.
void AddLiveCursor(HCURSOR cursor);
// Shows the step of the current animated cursor that is due; the host event pump calls it.
void AnimateHostCursor();
// Whether the host cursor shows: ShowCursor's counter is not negative and no null cursor is set.
void ApplyHostCursorVisibility(int showCounter);
} // namespace win32
