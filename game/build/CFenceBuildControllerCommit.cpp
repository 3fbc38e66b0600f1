// The fence controller's end of a piece: commit (joining the ends, clearing plants, booking,
// linking), cancel, the preview's removal, door refreshes and the joint angles of rail pieces.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace
{
constexpr float kCommitPi = std::numbers::pi_v<float>;
// A point this close (in the sum of its axis distances) to an object stands on it.
constexpr float kCommitOnObjectDistance = 1.0f;
// How far a point may lie off a fence part's centre line and still stand on it.
constexpr float kCommitOnLineTolerance = 0.1f;

// The object's cell position, when it has one.
bool CommitPositionOf(const GameObjectPtr& object, cPosition& out)
{
    if (const cPosition* position = FindVariable<VariableMap::Position>(object, POSITION))
    {
        out = *position;
        return true;
    }
    return false;
}

// The object's float of the key, added (0) when it has none.
float& CommitFloatVariable(const GameObjectPtr& object, KeyId key, const char* name)
{
    if (float* value = FindVariable<VariableMap::Float>(object, key))
    {
        return *value;
    }
    object->AddFloat(name, 0.0f);
    return *object->FloatAt(key);
}

// A preview object leaves with its descendants.
void CommitRemovePreviewObject(std::uint32_t id)
{
    if (id == 0)
    {
        return;
    }
    BUILDSYSTEM()->DropPreviewDescendants(id);
    GAMEOBJECTMANAGER()->RemoveObject(id);
}

// The plants that the object overlaps where it stands (it is registered for the question only).
void CommitCollectPlantsUnder(const GameObjectPtr& object, std::set<std::uint32_t>& plants)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->AddGameObject(object);
    CollisionSystemImpl::IdSet overlapping;
    collision->FindOverlappingObjects(object, overlapping, false, true);
    collision->RemoveGameObject(object->GetId());
    for (const std::uint32_t id : overlapping)
    {
        if (id != object->GetId() && snapsystem::Is(snapsystem::FindObject(id), PLANT))
        {
            plants.insert(id);
        }
    }
}
} // namespace

bool CFenceBuildController::Commit(GameObjectPtr obj)
{
    CSnapSystemImpl* snap = SNAPSYSTEM();
    FOCUSSYSTEM()->ClearFocus();
    const std::uint32_t startId = snap->startObjectId;
    const std::uint32_t endId = snap->endObjectId;
    const GameObjectPtr startObject = snapsystem::FindObject(startId);
    const GameObjectPtr endObject = snapsystem::FindObject(endId);

    // From an object back to the same object: nothing to build.
    if (startId != 0 && startId == endId)
    {
        CommitPositionOf(startObject, startPosition);
        DestroyPreviewList(jambIds);
        DestroyPreviewList(partIds);
        return true;
    }
    if (!CheckCosts(obj))
    {
        return false;
    }

    // The end side: a new end, the end object's jamb reused or replaced, or its part split.
    bool dropEnd = false;
    bool replaceEnd = false;
    const GameObjectPtr lastJamb = jambIds.empty() ? GameObjectPtr() : snapsystem::FindObject(jambIds.back());
    std::uint32_t endAttachment = endId;
    if (lastJamb)
    {
        const std::uint32_t lastId = lastJamb->GetId();
        if (endId == 0 || !endObject)
        {
            // An end object that went away meanwhile counts as none: the new jamb is the end.
            if (endId != 0)
            {
                CommitPositionOf(snapsystem::FindObject(cursorJambId), startPosition);
            }
            endAttachment = lastId;
        }
        else
        {
            CommitPositionOf(snapsystem::FindObject(cursorJambId), startPosition);
            if (!LiesOnObject(lastJamb, endObject))
            {
                endAttachment = lastId;
                CommitPositionOf(lastJamb, startPosition);
            }
            else if (endObject->TestBool(FENCE))
            {
                BUILDTOOLS()->InsertJambIntoFence(nullptr, lastJamb, endObject);
                endAttachment = snap->startObjectId;
                dropEnd = endAttachment != 0;
                // A part that could not be split keeps the new jamb as the end.
                if (!dropEnd)
                {
                    endAttachment = lastId;
                }
            }
            else if (HeightOf(lastJamb) > HeightOf(endObject))
            {
                replaceEnd = true;
                endAttachment = lastId;
            }
            else
            {
                dropEnd = true;
            }
        }
    }

    // The start side: the start object's jamb reused or replaced, or its part split.
    bool dropStart = false;
    bool replaceStart = false;
    const std::uint32_t firstId = jambIds.empty() ? 0 : jambIds.front();
    const GameObjectPtr firstJamb = snapsystem::FindObject(firstId);
    // A start object that went away meanwhile counts as none: the first jamb is the start.
    std::uint32_t startAttachment = startObject ? startId : 0;
    if (startObject && firstJamb)
    {
        if (startObject->TestBool(JAMB))
        {
            if (HeightOf(firstJamb) > HeightOf(startObject))
            {
                startAttachment = 0;
                replaceStart = true;
            }
            else
            {
                dropStart = true;
            }
        }
        else
        {
            std::vector<std::uint32_t> created;
            BUILDTOOLS()->InsertJambIntoFence(&created, firstJamb, startObject);
            if (!created.empty())
            {
                dropStart = true;
                startAttachment = created.front();
            }
            else
            {
                // Nothing was split: the first jamb stays the start.
                startAttachment = 0;
            }
        }
    }

    snap->startObjectId = startAttachment;
    snap->endObjectId = endAttachment;
    LinkParts();
    snap->startObjectId = endAttachment;
    snap->endObjectId = 0;

    if (dropEnd && !jambIds.empty())
    {
        const std::uint32_t last = jambIds.back();
        TransferLinksById(last, endAttachment);
        CommitRemovePreviewObject(last);
        jambIds.pop_back();
    }
    if (dropStart && !jambIds.empty() && jambIds.front() == firstId)
    {
        TransferLinksById(firstId, startAttachment);
        AppGameObject::DeactivateById(firstId, true);
        GAMEOBJECTMANAGER()->RemoveObject(firstId);
        jambIds.erase(jambIds.begin());
    }

    // Plants under the new fence go, sold.
    std::set<std::uint32_t> plants;
    for (const std::vector<std::uint32_t>* list : {&partIds, &jambIds})
    {
        for (const std::uint32_t id : *list)
        {
            if (const GameObjectPtr object = snapsystem::FindObject(id))
            {
                CommitCollectPlantsUnder(object, plants);
            }
        }
    }
    for (const std::uint32_t plant : plants)
    {
        AppGameObject::DestroyObject(plant, true, false, true);
    }

    BookList(jambIds);
    jambIds.clear();
    BookList(partIds);
    partIds.clear();

    if (replaceStart && !dropStart && startObject)
    {
        TransferLinksById(startObject->GetId(), firstId);
        AppGameObject::DestroyObject(startObject->GetId(), false, false, true);
    }
    if (replaceEnd && !dropEnd && endObject)
    {
        TransferLinks(endObject, lastJamb, false);
        AppGameObject::DestroyObject(endObject->GetId(), false, false, true);
    }

    if (const GameObjectPtr next = snapsystem::FindObject(snap->startObjectId); next && obj)
    {
        COLLISIONSYSTEM()->SetObjectRotation(obj, snapsystem::HeadingOf(next));
    }
    if (!snap->HasFreeEndById(snap->startObjectId))
    {
        if (IsActive() || dragStarted)
        {
            Cancel();
            dragStarted = false;
        }
        BUILDSYSTEM()->StopTool();
    }
    // The piece is one undo step; the next one records into a fresh step.
    EndUndoStep();
    BeginUndoStep();
    decideBend = true;
    return true;
}

bool CFenceBuildController::Cancel()
{
    const GameObjectPtr start = snapsystem::FindObject(SNAPSYSTEM()->startObjectId);
    if (snapsystem::Is(start, CATWALK))
    {
        std::set<std::uint32_t> visited;
        RefreshDoors(start, visited);
    }
    if (collider)
    {
        if (Color4f* colour = FindVariable<VariableMap::Color4>(collider, COLORFORTEXSET0))
        {
            *colour = savedColliderColour;
        }
        collider = GameObjectPtr();
    }
    DropPreview();
    return true;
}

void CFenceBuildController::DropPreview()
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->pathBuilding = false;
    CommitRemovePreviewObject(cursorJambId);
    cursorJambId = 0;
    DestroyPreviewList(partIds);
    DestroyPreviewList(jambIds);
    CSnapSystemImpl* snap = SNAPSYSTEM();
    snap->startObjectId = 0;
    snap->endObjectId = 0;
    BuildCostDisplayCallback(0.0f);
}

void CFenceBuildController::DestroyPreviewList(std::vector<std::uint32_t>& ids)
{
    for (const std::uint32_t id : ids)
    {
        const GameObjectPtr object = snapsystem::FindObject(id);
        if (!object)
        {
            continue;
        }
        if (std::vector<std::uint32_t>* children = FindVariable<VariableMap::ULongList>(object, CHILDIDLIST))
        {
            // A copy: removing a child may touch the list.
            const std::vector<std::uint32_t> childIds = *children;
            for (const std::uint32_t child : childIds)
            {
                CommitRemovePreviewObject(child);
            }
            if (std::vector<std::uint32_t>* still = FindVariable<VariableMap::ULongList>(object, CHILDIDLIST))
            {
                still->clear();
            }
        }
    }
    for (const std::uint32_t id : ids)
    {
        CommitRemovePreviewObject(id);
    }
    ids.clear();
}

void CFenceBuildController::BookList(const std::vector<std::uint32_t>& ids)
{
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    {
        if (const GameObjectPtr object = snapsystem::FindObject(*it))
        {
            BookParts(object);
        }
    }
}

void CFenceBuildController::BookParts(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (object->TestBool(FENCE) || object->TestBool(JAMBLESSRAIL))
    {
        if (Vec3f* dimension = FindVariable<VariableMap::Vec3>(object, DIMENSION))
        {
            dimension->x = std::max(dimension->x, 1.0f);
            dimension->y = std::max(dimension->y, 1.0f);
        }
    }
    // The subordinates the undo step records without their price: the object's own children,
    // limbs and layers.
    std::vector<std::uint32_t> subordinates;
    for (const KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
    {
        if (const std::vector<std::uint32_t>* ids = FindVariable<VariableMap::ULongList>(object, list))
        {
            subordinates.insert(subordinates.end(), ids->begin(), ids->end());
        }
    }
    if (SingletonExists<GraphicSystemImpl>())
    {
        GraphicSystemImpl* graphics = GRAPHICSYSTEM();
        for (const KeyId list : {CHILDIDLIST, LAYERIDLIST})
        {
            if (const std::vector<std::uint32_t>* ids = FindVariable<VariableMap::ULongList>(object, list))
            {
                for (const std::uint32_t id : *ids)
                {
                    graphics->RemoveObject(id);
                }
            }
        }
        graphics->RemoveObject(object->GetId());
    }
    AppGameObject::Activate(object, true);
    // The object alone is paid for: recorded with its children, these would be refunded too.
    RecordCreation(object, true, false);
    for (const std::uint32_t id : subordinates)
    {
        if (const GameObjectPtr child = snapsystem::FindObject(id))
        {
            RecordCreation(child, false, true);
        }
    }
    ECOSIM()->BookObjectValue(object, "construction", 1.0f, true, false, false);
}

void CFenceBuildController::RefreshDoors(const GameObjectPtr& object, std::set<std::uint32_t>& visited)
{
    // Walked with a stack in the order a recursion would take: a long structure does not nest
    // one call per piece.
    std::vector<GameObjectPtr> pending{object};
    CSnapSystemImpl* snap = SNAPSYSTEM();
    while (!pending.empty())
    {
        const GameObjectPtr current = pending.back();
        pending.pop_back();
        if (!current || current->TestBool(DOOR) || !visited.insert(current->GetId()).second)
        {
            continue;
        }
        AppGameObject::DestroyDoors(current);
        if (!current->TestBool(JAMB) || snap->HasFreeEnd(current))
        {
            AppGameObject::CreateDoors(current, true);
        }
        if (const std::vector<std::uint32_t>* links = FindVariable<VariableMap::ULongList>(current, LINKEDOBJECTS))
        {
            for (auto it = links->rbegin(); it != links->rend(); ++it)
            {
                if (const GameObjectPtr linked = snapsystem::FindObject(*it))
                {
                    pending.push_back(linked);
                }
            }
        }
    }
}

bool CFenceBuildController::CheckCosts(GameObjectPtr)
{
    // The build system's check asks only whether "construction" is blocked; the length and the
    // jambs that the price would weigh are the booking's business.
    return BUILDSYSTEM()->CheckConstructionAccount();
}

void CFenceBuildController::LinkParts()
{
    if (jambIds.empty())
    {
        return;
    }
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    const std::uint32_t start = snap->startObjectId;
    const std::uint32_t end = snap->endObjectId;
    const std::size_t count = partIds.size();
    const auto jamb = [this](std::size_t index) -> std::uint32_t
    { return index < jambIds.size() ? jambIds[index] : 0; };
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t part = partIds[i];
        if (i == 0)
        {
            if (start != 0)
            {
                LinkObjects(part, start);
            }
            else
            {
                LinkObjects(jamb(0), part);
            }
            LinkObjects(jamb(1), part);
        }
        else if (i + 1 < count)
        {
            LinkObjects(jamb(i), part);
            LinkObjects(jamb(i + 1), part);
        }
        else
        {
            LinkObjects(jamb(i), part);
            LinkObjects(end != 0 ? end : jamb(i + 1), part);
        }
    }
}

bool CFenceBuildController::LiesOnObject(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return false;
    }
    const NiPoint3 at = Vec3Or0(a, TRANSLATION);
    if (b->TestBool(FENCE))
    {
        const NiPoint3 front = Vec3Or0(b, FRONTTRANSLATION);
        const NiPoint3 v = at - front;
        const NiPoint3 w = Vec3Or0(b, BACKTRANSLATION) - front;
        const float length = w.Length();
        // A part of no length has no line: only its end itself lies on it.
        const float along = snapsystem::NormalizedOrZero(w) * v;
        return std::fabs(along - v.Length()) < kCommitOnLineTolerance && length >= along;
    }
    const NiPoint3 other = Vec3Or0(b, TRANSLATION);
    return std::fabs(at.x - other.x) + std::fabs(at.y - other.y) + std::fabs(at.z - other.z) <= kCommitOnObjectDistance;
}

float CFenceBuildController::HeightOf(const GameObjectPtr& object)
{
    if (const Vec3f* dimension = FindVariable<VariableMap::Vec3>(object, DIMENSION))
    {
        return dimension->z;
    }
    return object && object->HasVec3ByName("size") ? object->Vec3AtByName("size")->z / 2.0f : 0.0f;
}

void CFenceBuildController::UpdateJointRotation(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return;
    }
    const int touching = FindTouchingEnds(a, b);
    if (touching == 0)
    {
        return;
    }
    const bool front = touching == 1 || touching == 2;
    const bool flipped = touching == 2 || touching == 4;
    constexpr float kFullTurn = 2.0f * kCommitPi;
    constexpr float kQuarterTurn = kCommitPi / 2.0f;

    float& rotation = front ? CommitFloatVariable(a, FRONTROTATION, "frontrotation")
                            : CommitFloatVariable(a, BACKROTATION, "backrotation");
    if (!(std::fabs(rotation) <= kFullTurn))
    {
        LogDebugFormat(LOGSOURCE(), L"FRONTROTATION or BACKROTATION is out of range objectid=#", a->GetId());
        rotation = 0.0f;
    }
    float turned = (snapsystem::HeadingOf(b) - snapsystem::HeadingOf(a)) / 2.0f;
    if (turned > kQuarterTurn)
    {
        turned -= kCommitPi;
    }
    if (turned < -kQuarterTurn)
    {
        turned += kCommitPi;
    }
    if (flipped)
    {
        turned -= kQuarterTurn;
    }
    if (!(std::fabs(turned) <= kFullTurn))
    {
        LogDebugFormat(LOGSOURCE(), L"new FRONTROTATION or BACKROTATION is out of range objectid=#", a->GetId());
        turned = 0.0f;
    }
    rotation = turned;

    float* pitch = FindVariable<VariableMap::Float>(a, front ? FRONTYROTATION : BACKYROTATION);
    if (!pitch || !a->TestBool(RAILPITCHROTATION))
    {
        return;
    }
    const NiPoint3 da = Vec3Or0(a, FRONTTRANSLATION) - Vec3Or0(a, BACKTRANSLATION);
    const NiPoint3 db = Vec3Or0(b, FRONTTRANSLATION) - Vec3Or0(b, BACKTRANSLATION);
    const NiPoint3 d = da * db > 0.0f ? db + da : da - db;
    if (!(std::fabs(*pitch) <= kFullTurn))
    {
        LogDebugFormat(LOGSOURCE(), L"FRONTYROTATION or BACKYROTATION is out of range objectid=#", a->GetId());
        *pitch = 0.0f;
    }
    float newPitch = 0.0f;
    if (d.z != 0.0f && !flipped)
    {
        // A vertical joint has no horizontal direction: the zero vector meets d at a right angle.
        const NiPoint3 horizontal = snapsystem::NormalizedOrZero(NiPoint3(d.x, d.y, 0.0f));
        const float cosine = std::clamp(horizontal * snapsystem::NormalizedOrZero(d), -1.0f, 1.0f);
        const float angle = std::acos(cosine);
        newPitch = d.z > 0.0f ? -angle : angle;
    }
    if (!(std::fabs(newPitch) <= kFullTurn))
    {
        LogDebugFormat(LOGSOURCE(), L"new FRONTYROTATION or BACKYROTATION is out of range objectid=#", a->GetId());
        newPitch = 0.0f;
    }
    if (BUILDSYSTEM()->snapRotation90)
    {
        newPitch = RoundToQuarterTurn(newPitch);
    }
    *pitch = newPitch;
}
