#pragma once
// The wait cursor while a screen does something that takes noticeable time (building an avatar,
// loading a user, reading a level header); every way out puts the normal cursor back.
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/utils/Singleton.h"

#include <cstdint>

class GuiWaitCursor
{
public:
    static constexpr std::int32_t kWaitCursor = 5;
    static constexpr std::int32_t kNormalCursor = 2;

    GuiWaitCursor() { Set(kWaitCursor); }
    ~GuiWaitCursor() { Set(kNormalCursor); }
    GuiWaitCursor(const GuiWaitCursor&) = delete;
    GuiWaitCursor& operator=(const GuiWaitCursor&) = delete;

private:
    static void Set(std::int32_t id)
    {
        if (SingletonExists<CursorSystemImpl>())
        {
            CURSORSYSTEM()->SetCursor(id, false);
        }
    }
};
