// Which pieces may attach to which: the connect rules over the kinds of the two objects, and
// whether a piece still has a free end for a further bridge, rail or tunnel piece.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"

#include <string>
#include <vector>

using snapsystem::Is;
using snapsystem::IsAny;

namespace
{
bool IsFenceLike(const GameObjectPtr& object)
{
    return IsAny(object, {FENCE, JAMBLESSRAIL});
}

// A gate set into a fence part or a jambless rail.
bool GateFitsInto(const GameObjectPtr& gate, const GameObjectPtr& part)
{
    // Comes before the rail test, so a part that is both RAIL and BRIDGE refuses every gate, rail
    // gates included.
    if (IsAny(part, {BRIDGE, TUNNEL}))
    {
        return false;
    }
    if (IsAny(part, {RAIL, JAMBLESSRAIL}))
    {
        return Is(gate, RAIL);
    }
    if (Is(part, CURBSTONE))
    {
        return !Is(gate, BUILDING);
    }
    return !IsAny(gate, {RAIL, BRIDGE, TUNNEL});
}
} // namespace

// The rules are chosen by the kind of a, and the first matching pair decides, so the order of the
// blocks matters. They are not symmetric: a plain jamb may attach to a plain fence part, but a
// plain fence part as a is always refused.
bool CSnapSystemImpl::CanConnect(std::uint32_t aId, std::uint32_t bId)
{
    const GameObjectPtr a = snapsystem::FindObject(aId);
    const GameObjectPtr b = snapsystem::FindObject(bId);
    if (!a || !b)
    {
        return false;
    }
    const std::string* railA = FindVariable<VariableMap::String>(a, RAILTYPE);
    const std::string* railB = FindVariable<VariableMap::String>(b, RAILTYPE);
    // Only two differing types refuse; an object without RAILTYPE passes on to the rules below.
    if (railA && railB && *railA != *railB)
    {
        return false;
    }
    if (Is(a, GATE) && IsFenceLike(b))
    {
        return GateFitsInto(a, b);
    }
    if (Is(a, JAMB) && IsFenceLike(b))
    {
        return !IsAny(a, {BRIDGE, RAIL, TUNNEL, CATWALK}) &&
               !IsAny(b, {BRIDGE, RAIL, TUNNEL, CATWALK, JAMBLESSRAIL, BRIDGEWAY});
    }
    if (Is(a, JAMB) && Is(b, JAMB))
    {
        // Two plain jambs connect without a look at free ends. Otherwise both must share RAIL,
        // BRIDGE or TUNNEL, and b must have a free end; sharing only CATWALK is not enough.
        if (!IsAny(b, {RAIL, BRIDGE, TUNNEL, CATWALK}))
        {
            return !IsAny(a, {RAIL, BRIDGE, TUNNEL, CATWALK});
        }
        const bool sameKind =
            (Is(a, RAIL) && Is(b, RAIL)) || (Is(a, BRIDGE) && Is(b, BRIDGE)) || (Is(a, TUNNEL) && Is(b, TUNNEL));
        return sameKind && HasFreeEnd(b);
    }
    if (IsFenceLike(a))
    {
        // Pieces are continued only by pieces of the same name, so two different rail models never
        // join here.
        if (a->GetName() != b->GetName())
        {
            return false;
        }
        if (Is(a, JAMBLESSRAIL))
        {
            return !Is(b, BUILDING) && Is(b, JAMBLESSRAIL);
        }
        return Is(a, BRIDGEWAY) && !Is(b, BUILDING) && Is(b, BRIDGEWAY);
    }
    return false;
}

bool CSnapSystemImpl::HasFreeEnd(const GameObjectPtr& object)
{
    if (!IsAny(object, {FENCE, JAMBLESSRAIL, BUILDING}))
    {
        return true;
    }
    const std::vector<std::uint32_t>* links = FindVariable<VariableMap::ULongList>(object, LINKEDOBJECTS);
    if (!links)
    {
        return true;
    }
    int carried = 0;
    for (const std::uint32_t id : *links)
    {
        const GameObjectPtr linked = snapsystem::FindObject(id);
        // The count rises only after both kind tests pass. Links to a rail fence, a plain jamb and
        // a bridge building count 1, 1, 2, and the last gives false.
        if (IsAny(linked, {FENCE, JAMBLESSRAIL, BUILDING}) && IsAny(linked, {BRIDGE, RAIL, TUNNEL}) && ++carried >= 2)
        {
            return false;
        }
    }
    return true;
}

bool CSnapSystemImpl::HasFreeEndById(std::uint32_t id)
{
    const GameObjectPtr object = snapsystem::FindObject(id);
    return !object || HasFreeEnd(object);
}
