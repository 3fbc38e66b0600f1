/*
 * Reports a failed key access on the console and passes the outcome through, so that calls can be
 * chained in a condition.
 */
#include "game/quests/QuestKeyed.h"

#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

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

bool KeyedText(XMLDocument& document, const char* key, std::wstring& value, const wchar_t* failure,
               std::source_location where)
{
    std::string text;
    // The caller's position is handed on explicitly; the default argument would name this line
    // instead.
    if (!Keyed(document.GetString(key, text), failure, where))
    {
        return false;
    }
    value = ToWide(text);
    return true;
}
