/*
 * Answers questions about a staff member's skills from its parallel skill lists, without changing
 * them. The two counts need only the progress list and give 0 without it; the lookup by name reads
 * all three lists and ties them together by index.
 */
#include "game/ai/StaffSkills.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>

std::int32_t CountSkills(const GameObjectPtr& staff)
{
    if (!staff || !staff->HasFloatList(SKILLPROGRESSLIST))
    {
        return 0;
    }
    return static_cast<std::int32_t>(staff->FloatListAt(SKILLPROGRESSLIST)->size());
}

std::int32_t CountCompletedSkills(const GameObjectPtr& staff)
{
    if (!staff || !staff->HasFloatList(SKILLPROGRESSLIST))
    {
        return 0;
    }
    const std::vector<float>& progress = *staff->FloatListAt(SKILLPROGRESSLIST);
    return static_cast<std::int32_t>(std::count(progress.begin(), progress.end(), 1.0f));
}

bool HasActiveSkill(const GameObjectPtr& staff, std::string_view skill)
{
    if (!staff)
    {
        return false;
    }
    const auto* names = FindValue<VariableMap::StringList>(*staff, SKILLLIST);
    const auto* progress = FindValue<VariableMap::FloatList>(*staff, SKILLPROGRESSLIST);
    const auto* active = FindValue<VariableMap::BoolList>(*staff, SKILLACTIVELIST);
    // One index runs through all three lists, so their lengths must agree before the loop.
    if (!names || !progress || !active || progress->size() != names->size() || active->size() != names->size())
    {
        return false;
    }
    for (std::size_t i = 0; i < names->size(); ++i)
    {
        // A name may occur twice: an unlearned first entry does not stop a learned, active later
        // one.
        if ((*names)[i] == skill && (*progress)[i] >= 1.0f && (*active)[i])
        {
            return true;
        }
    }
    return false;
}
