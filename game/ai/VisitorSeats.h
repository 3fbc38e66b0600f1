#pragma once
// What boarding, riding and the seats share about mount nodes, seat counts, waiting lists and the
// flags of rides and stations. Not for other files.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/VariableTypes.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace visitor_seats
{
inline GameObjectPtr ObjectById(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// The n-th linked object whose flag is true; null when there is none.
inline GameObjectPtr LinkedWith(const GameObjectPtr& object, KeyId flag, std::uint32_t n = 0)
{
    return object ? ObjectById(FindLinkedObjectWithFlag(object, flag, n)) : GameObjectPtr();
}

// The animation an actor plays while mounted on the object (ANIMMOUNTED, typed as a number in the
// data, or an animation code); 0 without one.
inline AnimCode MountedAnimationOf(GameObject& object)
{
    if (const AnimCode* code = FindValue<VariableMap::AnimCode>(object, ANIMMOUNTED))
    {
        return *code;
    }
    const std::uint32_t* code = FindValue<VariableMap::ULong>(object, ANIMMOUNTED);
    return code ? static_cast<AnimCode>(*code) : 0;
}

// Open unless OPEN says otherwise.
inline bool IsOpen(const GameObject& object)
{
    return !object.HasBool(OPEN) || object.TestBool(OPEN);
}

// A count saved below 0 counts as 0: a place is never freed twice over.
inline void RaiseCount(GameObject& object, KeyId key)
{
    if (std::int32_t* count = FindValue<VariableMap::Long>(object, key))
    {
        *count = std::max(*count, 0) + 1;
    }
}

inline void LowerCount(GameObject& object, KeyId key)
{
    if (std::int32_t* count = FindValue<VariableMap::Long>(object, key))
    {
        *count = std::max(*count - 1, 0);
    }
}

// The object has both the counts and the names of its mount nodes.
inline bool HasMountNodes(const GameObject& object)
{
    return object.HasLongList(MOUNTNODECOUNTLIST) && object.HasStringList(MOUNTNODENAMELIST);
}

// The mount node the visitor occupies; empty when none.
inline std::string NodeNameOf(GameObject& visitor)
{
    const std::string* name = FindValue<VariableMap::String>(visitor, INTERACTORNODENAME);
    return name ? *name : std::string();
}

// No node: beyond every count list.
inline constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);

// The index of the named node in the object's names; kNoNode when it is not there.
inline std::size_t NodeIndex(GameObject& object, const std::string& name)
{
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(object, MOUNTNODENAMELIST);
    if (!names || std::find(names->begin(), names->end(), name) == names->end())
    {
        return kNoNode;
    }
    return static_cast<std::size_t>(std::find(names->begin(), names->end(), name) - names->begin());
}

// Damaged data: more counts than names (or the other way round). Only the nodes that have both are
// used; the object is named in the error log so that its data can be mended.
inline void ReportUnequalNodeLists(GameObject& object)
{
    const std::vector<std::int32_t>* counts = FindValue<VariableMap::LongList>(object, MOUNTNODECOUNTLIST);
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(object, MOUNTNODENAMELIST);
    if (counts && names && counts->size() != names->size())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Object # has # mount node counts and # names; only named nodes are used",
                       object.GetId(), static_cast<std::uint32_t>(counts->size()),
                       static_cast<std::uint32_t>(names->size()));
    }
}

// The node's count rises (a negative one from a damaged save from 0); nothing beyond the list.
inline void RaiseNode(GameObject& object, std::size_t index)
{
    std::vector<std::int32_t>* counts = FindValue<VariableMap::LongList>(object, MOUNTNODECOUNTLIST);
    if (counts && index < counts->size())
    {
        (*counts)[index] = std::max((*counts)[index], 0) + 1;
    }
}

inline void LowerNode(GameObject& object, std::size_t index)
{
    std::vector<std::int32_t>* counts = FindValue<VariableMap::LongList>(object, MOUNTNODECOUNTLIST);
    if (counts && index < counts->size())
    {
        (*counts)[index] = std::max((*counts)[index] - 1, 0);
    }
}

// The visitor's id leaves the object's WAITLIST.
inline void LeaveWaitList(GameObject& object, std::uint32_t visitorId)
{
    if (std::vector<std::uint32_t>* waiting = FindValue<VariableMap::ULongList>(object, WAITLIST))
    {
        waiting->erase(std::remove(waiting->begin(), waiting->end(), visitorId), waiting->end());
    }
}

// The object has the need's "offer" variable.
inline bool HasOffer(GameObject& object, NeedCode need)
{
    return FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Offer, need)) != nullptr;
}

// A ride station or vehicle: it offers ride (39) or entertainment (405).
inline bool OffersRideOrEntertainment(GameObject& object)
{
    return HasOffer(object, 39) || HasOffer(object, 405);
}

// The visitor wants the need: it has its satisfaction, at or below the seek threshold.
inline bool WantsNeed(GameObject& visitor, NeedCode need)
{
    const float* satisfaction = FindValue<VariableMap::Float>(visitor, NeedCodes::GetKey(NeedKey::Sat, need));
    return satisfaction && *satisfaction <= NeedCodes::GetThreshold(need);
}

// The kind of ride joins the visitor's USEDRIDELIST once (only when the visitor keeps the list).
inline void RecordUsedRide(GameObject& visitor, GameObject& ride)
{
    const std::string* kind = FindValue<VariableMap::String>(ride, KIND);
    std::vector<std::string>* used = FindValue<VariableMap::StringList>(visitor, USEDRIDELIST);
    if (kind && used && std::find(used->begin(), used->end(), *kind) == used->end())
    {
        used->push_back(*kind);
    }
}
} // namespace visitor_seats
