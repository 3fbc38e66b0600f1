/*
 * Provides the small steps that walks along a track are built from: finding a neighbour, measuring
 * a piece and carrying a point from piece to piece; it also clears ride peaks. A track exists only
 * as links and end positions on its objects, so the functions keep no state and read them afresh
 * on each call. A missing link, object or end position comes back as 0 or an empty pointer.
 */
#include "game/ai/RailTrack.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/economy/Inventory.h"

#include <cmath>
#include <vector>

namespace railtrack
{
GameObjectPtr ObjectOf(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

std::uint32_t NextPiece(const GameObjectPtr& piece, bool forward)
{
    return FindLinkedObjectByDirection(piece, JAMBLESSRAIL, forward);
}

PieceLinks ScanPieceLinks(GameObject& piece, bool forward)
{
    PieceLinks found;
    const std::vector<std::uint32_t>* links = FindValue<VariableMap::ULongList>(piece, LINKEDOBJECTS);
    const std::vector<bool>* directions = FindValue<VariableMap::BoolList>(piece, LINKEDDIRECTIONS);
    if (!links)
    {
        return found;
    }
    // Directions that do not pair with the links name no neighbour (as the link search answers).
    const bool paired = directions && directions->size() == links->size();
    // The scan ends once both answers are found. Without paired directions only a station can be
    // found, so it then ends at the first one.
    for (std::size_t i = 0; i < links->size() && (found.station == 0 || (paired && !found.nextObject)); ++i)
    {
        GameObjectPtr linked = ObjectOf((*links)[i]);
        if (!linked)
        {
            continue;
        }
        if (found.station == 0 && linked->TestBool(BUILDING))
        {
            found.station = linked->GetId();
        }
        if (paired && !found.nextObject && (*directions)[i] == forward && linked->TestBool(JAMBLESSRAIL))
        {
            found.next = linked->GetId();
            found.nextObject = linked;
        }
    }
    return found;
}

float PieceLength(GameObject& piece)
{
    const Vec3f* front = FindValue<VariableMap::Vec3>(piece, FRONTTRANSLATION);
    const Vec3f* back = FindValue<VariableMap::Vec3>(piece, BACKTRANSLATION);
    // A piece lacking either end counts as length 0, so a sum over the track simply goes on past
    // it.
    return front && back ? (*front - *back).Length() : 0.0f;
}

std::uint32_t MoveAlongLinkedRail(std::uint32_t pieceId, float distance, Vec3f& point)
{
    if (distance == 0.0f || !std::isfinite(distance))
    {
        return 0;
    }
    GameObjectPtr current = ObjectOf(pieceId);
    Vec3f position = point;
    for (int step = 0; step < kMaxWalkPieces && current; ++step)
    {
        const Vec3f* front = FindValue<VariableMap::Vec3>(*current, FRONTTRANSLATION);
        const Vec3f* back = FindValue<VariableMap::Vec3>(*current, BACKTRANSLATION);
        if (!front || !back)
        {
            return 0;
        }
        Vec3f along = *front - *back;
        const float length = along.Length();
        // A piece with almost no length gets a zero direction instead of a division by zero; t is
        // then just the remaining distance, which passes on practically whole to the neighbour.
        along = length > 1e-6f ? along * (1.0f / length) : Vec3f(0.0f, 0.0f, 0.0f);
        // t is the target's distance from the back end. On a piece 100 long, a point at 80 moved
        // by 50 gives t = 130, so the walk goes on from the front with 30 left. Moved by -100 it
        // gives -20, which is carried backwards from the back end.
        const float t = along * (position - *back) + distance;
        if (t >= 0.0f && t <= length)
        {
            point = *back + along * t;
            return current->GetId();
        }
        if (t > length)
        {
            position = *front;
            distance = t - length;
            current = ObjectOf(NextPiece(current, true));
        }
        else
        {
            position = *back;
            distance = t;
            current = ObjectOf(NextPiece(current, false));
        }
    }
    return 0;
}

float FlatDistance(const Vec3f& a, const Vec3f& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void ResetHomeRidePeaks(const GameObjectPtr& home)
{
    if (!home)
    {
        return;
    }
    const auto clear = [](GameObject& object)
    {
        // Only existing peaks are zeroed; an object without the variable does not gain one.
        if (float* speed = FindValue<VariableMap::Float>(object, MAXMOUNTEDVELOCITY))
        {
            *speed = 0.0f;
        }
        if (float* acceleration = FindValue<VariableMap::Float>(object, MAXMOUNTEDACCELERATION))
        {
            *acceleration = 0.0f;
        }
    };
    clear(*home);
    for (const std::uint32_t id : Inventory::GetItems(home->GetId()))
    {
        if (GameObjectPtr item = ObjectOf(id); item && item->TestBool(VEHICLE))
        {
            clear(*item);
        }
    }
}
} // namespace railtrack
