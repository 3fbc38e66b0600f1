#include "game/quests/QuestObjectTypes.h"

#include "base/data/DataObjectRef.h"

bool QuestTypeExists(const std::wstring& name, const std::wstring& folder)
{
    return !name.empty() && static_cast<bool>(DataObjectRef(name, folder));
}
