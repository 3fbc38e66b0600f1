/*
 * Maps a need's text to the variable key of its satisfaction and prints floats independently of
 * the user's locale.
 */
#include "game/quests/NeedSatisfactionKey.h"

#include "base/GameObject/NeedCodes.h"

#include <locale>
#include <sstream>

KeyId NeedSatisfactionKey(const std::string& need, const NeedSpecialWord* words, std::size_t count)
{
    const NeedCode code = NeedCodes::GetCode(need);
    // The need table is asked first, so a special word counts only when its text yields code 0.
    if (code == 0)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (need == words[i].word)
            {
                return words[i].key;
            }
        }
    }
    return NeedCodes::GetKey(NeedKey::Sat, code);
}

bool IsNeedName(const std::string& need)
{
    return NeedCodes::FindByName(need) != NeedCodes::NameEnd();
}

std::wstring FloatText(float value, int precision)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    stream << value;
    return stream.str();
}
