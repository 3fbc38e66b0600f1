// Rail chains (a jamb-less rail piece with the pieces joined to it up to a building or a pillar)
// and starting a new rail or fence from a placed piece.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"

#include <unordered_set>

namespace
{
// Whether the chain may go on from cur to a piece in direction d; the piece's id, 0 when the
// chain ends there.
std::uint32_t NextRailPiece(std::uint32_t cur, bool d)
{
    if (FindLinkedObjectByDirectionById(cur, PILLAR, d) != 0)
    {
        return 0;
    }
    const std::uint32_t next = FindLinkedObjectByDirectionById(cur, JAMBLESSRAIL, d);
    if (next == 0 || FindLinkedObjectIdWithFlag(next, BUILDING) != 0 ||
        FindLinkedObjectByDirectionById(next, PILLAR, !d) != 0)
    {
        return 0;
    }
    return next;
}

bool AddFromObject(BuildSystemImpl& build, const GameObjectPtr& obj, KeyId point)
{
    build.SelectBuildObject(obj);
    if (obj)
    {
        // The build tools' pointer move takes the point with the piece under it: a fence-like
        // tool's start jamb is caught by the piece, and the click that follows builds from there.
        BUILDTOOLS()->OnMouseMove(build.buildObjectId, Vec3Or0(obj, point), obj);
        if (build.PlaceObject(obj))
        {
            return true;
        }
    }
    build.StopTool();
    return false;
}
} // namespace

std::vector<std::uint32_t> CollectRailChain(const GameObjectPtr& obj)
{
    std::vector<std::uint32_t> chain;
    if (!obj || !obj->TestBool(JAMBLESSRAIL))
    {
        return chain;
    }
    chain.push_back(obj->GetId());
    // A closed ring of rails comes back to pieces already taken: each is listed once.
    std::unordered_set<std::uint32_t> taken{obj->GetId()};
    for (const bool d : {true, false})
    {
        std::uint32_t cur = obj->GetId();
        for (int step = 0; step < kMaxRailChainStep; ++step)
        {
            const std::uint32_t next = NextRailPiece(cur, d);
            if (next == 0 || !taken.insert(next).second)
            {
                break;
            }
            chain.push_back(next);
            cur = next;
        }
    }
    return chain;
}

bool BuildSystemImpl::AddRailFromObject(const GameObjectPtr& obj)
{
    return AddFromObject(*this, obj, FRONTTRANSLATION);
}

bool BuildSystemImpl::AddFenceFromObject(const GameObjectPtr& obj)
{
    return AddFromObject(*this, obj, TRANSLATION);
}
