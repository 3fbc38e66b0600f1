#include "game/ai/StaffSkills.h"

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

bool HasActiveSkill(const GameObjectPtr&, std::string_view)
{
    // placeholder: b154c replaces this
    return false;
}
