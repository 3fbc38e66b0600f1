#include "game/quests/QuestKeyed.h"

#include "base/utils/LogFormat.h"

#include <cstdint>

bool Keyed(bool done, const wchar_t* failure, std::source_location where)
{
    if (!done)
    {
        ERROR()->SetSource(where.file_name(), static_cast<std::uint32_t>(where.line()));
        LogConsoleFormat(ERROR(), failure);
    }
    return done;
}
