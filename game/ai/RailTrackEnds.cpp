/*
 * Keeps the buffer stops and pillars at a rail piece's two ends in step with whether another piece
 * joins there. UpdateRailEnds decides for both sides; the chain, link and detach functions work
 * out the connected flags and hand over to it. Companions are recorded only as directed links, so
 * they are looked up again by flag and side each time. Links between rail pieces are read here but
 * not made, so UpdateRailEndsFromLinks gives the right ends only after the pieces have been
 * linked.
 */
#include "game/ai/RailTrackEnds.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/RailTrack.h"
#include "game/objects/AppGameObject.h"

#include <string>

using railtrack::ObjectOf;

namespace
{
bool RailEndIsJamblessRail(const GameObjectPtr& object)
{
    return object && object->TestBool(JAMBLESSRAIL);
}

// Links the companion to the piece so that the piece lists it on that side.
void RailEndLinkCompanion(const GameObjectPtr& piece, const GameObjectPtr& companion, int side)
{
    // The argument order sets the direction of the link: side 1 puts the companion first, side 0
    // the piece. FindCompanion searches by that same direction, so changing one without the other
    // would lose the companion.
    if (side == 1)
    {
        LinkObjectPtrs(companion, piece);
    }
    else
    {
        LinkObjectPtrs(piece, companion);
    }
}

void RailEndDestroyCompanion(std::uint32_t id)
{
    if (GameObjectPtr companion = ObjectOf(id))
    {
        // Unlinking comes first, while the companion can still be looked up, so that its piece is
        // not left listing a destroyed object.
        UnlinkAll(companion, true);
        AppGameObject::DestroyObject(id, false, false, false);
    }
}

GameObjectPtr RailEndCreateCompanion(const GameObjectPtr& piece, const std::wstring& name, const std::wstring& folder,
                                     int side)
{
    const Vec3f* place = FindValue<VariableMap::Vec3>(*piece, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(*piece, ROTATION);
    GameObjectPtr companion;
    // The piece's own position is only a starting place; UpdateRailEnds then moves the companion
    // to the proper end.
    AppGameObject::CreateObject(companion, name, folder, place ? *place : NiPoint3(0.0f, 0.0f, 0.0f),
                                rotation ? rotation->z : 0.0f, true, 0, 0, 0);
    if (companion)
    {
        RailEndLinkCompanion(piece, companion, side);
    }
    return companion;
}

void RailEndSetCompanionActive(const GameObjectPtr& piece, int side, bool active)
{
    if (!piece)
    {
        return;
    }
    for (const bool pillar : {false, true})
    {
        GameObjectPtr companion = ObjectOf(railends::FindCompanion(piece, pillar, side));
        // Companions already in the wanted state are skipped, so repeating the call changes
        // nothing.
        if (!companion || AppGameObject::IsActive(companion) == active)
        {
            continue;
        }
        if (active)
        {
            AppGameObject::Activate(companion, true);
        }
        else
        {
            AppGameObject::Deactivate(companion, true);
        }
    }
}
} // namespace

namespace railends
{
std::uint32_t FindCompanion(const GameObjectPtr& piece, bool pillar, int side)
{
    return FindLinkedObjectByDirection(piece, pillar ? PILLAR : RAILEND, side == 1);
}

void UpdateRailEnds(const GameObjectPtr& piece, bool frontConnected, bool backConnected)
{
    if (!RailEndIsJamblessRail(piece))
    {
        return;
    }
    for (const int side : {0, 1})
    {
        const bool connected = side == 1 ? frontConnected : backConnected;
        const std::uint32_t railEnd = FindCompanion(piece, false, side);
        const std::uint32_t pillar = FindCompanion(piece, true, side);
        if (connected)
        {
            RailEndDestroyCompanion(railEnd);
            if (GameObjectPtr kept = ObjectOf(pillar))
            {
                if (side == 1 && piece->TestBool(GROUNDFIXED))
                {
                    PlaceRailCompanion(piece, kept, side);
                }
                else
                {
                    RailEndDestroyCompanion(pillar);
                }
            }
            continue;
        }
        // An existing companion is reused, so repeated updates of an open side do not pile up
        // duplicates.
        GameObjectPtr end = ObjectOf(railEnd);
        if (!end)
        {
            end = RailEndCreateCompanion(piece, side == 1 ? L"railendfront" : L"railendback", L"special", side);
        }
        PlaceRailCompanion(piece, end, side);
        GameObjectPtr support = ObjectOf(pillar);
        const std::string* pillarName = FindValue<VariableMap::String>(*piece, RAILPILLARNAME);
        if (!support && pillarName && !pillarName->empty())
        {
            // The name is widened character by character, without any decoding, so it has to be
            // plain ASCII.
            support = RailEndCreateCompanion(piece, std::wstring(pillarName->begin(), pillarName->end()),
                                             piece->GetFolder(), side);
        }
        // The support is still empty when the piece names no pillar; PlaceRailCompanion then does
        // nothing.
        PlaceRailCompanion(piece, support, side);
    }
}

void UpdateRailEndsOfChain(const std::vector<std::uint32_t>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        GameObjectPtr piece = ObjectOf(pieces[i]);
        if (!RailEndIsJamblessRail(piece))
        {
            // A missing piece, or one that is not a jambless rail, ends the update, and the pieces
            // after it stay as they are.
            return;
        }
        // The back counts as connected for each piece, the first included. Three pieces get the
        // front flags true, true and false, so only the last has an open front.
        UpdateRailEnds(piece, i + 1 < pieces.size(), true);
    }
}

void UpdateRailEndsFromLinks(const GameObjectPtr& piece)
{
    if (!piece)
    {
        return;
    }
    UpdateRailEnds(piece, railtrack::NextPiece(piece, true) != 0, railtrack::NextPiece(piece, false) != 0);
}

void UpdateRailEndsFromLinksById(std::uint32_t pieceId)
{
    UpdateRailEndsFromLinks(ObjectOf(pieceId));
}

void RemoveRailCompanions(const GameObjectPtr& piece)
{
    if (!piece)
    {
        return;
    }
    for (const KeyId flag : {RAILEND, PILLAR})
    {
        std::vector<std::uint32_t> linked;
        // The ids are gathered in a separate list first, because destroying a companion changes
        // the links of the piece.
        CollectLinkedObjectsWithFlag(piece, flag, linked);
        for (const std::uint32_t id : linked)
        {
            if (GameObjectPtr companion = ObjectOf(id); companion && companion->TestBool(flag))
            {
                RailEndDestroyCompanion(id);
            }
        }
    }
}

void DetachRailPiece(const GameObjectPtr& piece)
{
    if (!piece)
    {
        return;
    }
    std::vector<std::uint32_t> neighbours;
    // The neighbours must be noted before UnlinkAll removes the links that name them. Their ends
    // are refreshed only after it, when NextPiece no longer finds this piece and the side reads as
    // open.
    CollectLinkedObjectsWithFlag(piece, JAMBLESSRAIL, neighbours);
    RemoveRailCompanions(piece);
    UnlinkAll(piece, true);
    for (const std::uint32_t id : neighbours)
    {
        if (id != piece->GetId())
        {
            UpdateRailEndsFromLinksById(id);
        }
    }
}

void ConnectRailsAt(int index, const std::vector<std::uint32_t>& pieces, int otherIndex)
{
    const auto inside = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < pieces.size(); };
    if (!inside(index) || !inside(otherIndex))
    {
        return;
    }
    GameObjectPtr first = ObjectOf(pieces[static_cast<std::size_t>(index)]);
    GameObjectPtr second = ObjectOf(pieces[static_cast<std::size_t>(otherIndex)]);
    if (RailEndIsJamblessRail(first) && RailEndIsJamblessRail(second))
    {
        ConnectRails(first, second);
    }
}

void ConnectRails(const GameObjectPtr& first, const GameObjectPtr& second)
{
    if (!first || !second || first == second)
    {
        return;
    }
    for (const bool pillar : {false, true})
    {
        GameObjectPtr moved = ObjectOf(FindCompanion(first, pillar, 1));
        if (!moved)
        {
            continue;
        }
        // The second piece's own front companion goes only if the first has one to replace it;
        // otherwise it stays.
        RailEndDestroyCompanion(FindCompanion(second, pillar, 1));
        UnlinkAllById(moved->GetId());
        // The first piece forgets it even when the companion keeps no link list of its own.
        RemoveLinkOneWay(moved, first);
        // The companion comes first, as for side 1 in RailEndLinkCompanion, so the second piece
        // lists it at its front.
        LinkObjects(moved->GetId(), second->GetId());
    }
    // Places the moved companions at the second piece's front, makes a missing one there, and
    // destroys those at its back, where the first piece joins.
    UpdateRailEnds(second, false, true);
}

void ActivateRailCompanions(const GameObjectPtr& piece, int side)
{
    RailEndSetCompanionActive(piece, side, true);
}

void DeactivateRailCompanions(const GameObjectPtr& piece, int side)
{
    RailEndSetCompanionActive(piece, side, false);
}

void ActivateRailCompanionsById(std::uint32_t pieceId, int side)
{
    ActivateRailCompanions(ObjectOf(pieceId), side);
}

void DeactivateRailCompanionsById(std::uint32_t pieceId, int side)
{
    DeactivateRailCompanions(ObjectOf(pieceId), side);
}

void PlaceRailCompanion(const GameObjectPtr& piece, const GameObjectPtr& companion, int side)
{
    if (!piece || !companion)
    {
        return;
    }
    const Vec3f* end = FindValue<VariableMap::Vec3>(*piece, side == 1 ? FRONTTRANSLATION : BACKTRANSLATION);
    Vec3f place = end ? *end : Vec3f(0.0f, 0.0f, 0.0f);
    if (const float* deepness = FindValue<VariableMap::Float>(*companion, DEEPNESS))
    {
        place.z -= *deepness;
    }
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(*piece, ROTATION);
    COLLISIONSYSTEM()->SetObjectTranslation(companion, place);
    COLLISIONSYSTEM()->SetObjectRotation(companion, rotation ? rotation->z : 0.0f);
    // SetObjectRotation is given only the heading, so the pitch is written straight into the rail
    // end's ROTATION afterwards. Pillars get no pitch here.
    if (piece->TestBool(RAILPITCHROTATION) && companion->TestBool(RAILEND))
    {
        const float* pitch = FindValue<VariableMap::Float>(*piece, side == 1 ? FRONTYROTATION : BACKYROTATION);
        if (Vec3f* own = FindValue<VariableMap::Vec3>(*companion, ROTATION))
        {
            own->y = pitch ? *pitch : 0.0f;
        }
    }
}
} // namespace railends
