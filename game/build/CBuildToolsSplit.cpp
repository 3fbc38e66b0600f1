// Splitting a fence part that stands in the park at a jamb or a gate: new jambs on its axis, two
// new sides from its ends to them, the links rewired and the old part destroyed.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
void SplitSetVec3(const GameObjectPtr& object, const char* name, KeyId key, const NiPoint3& value)
{
    if (Vec3f* own = FindVariable<VariableMap::Vec3>(object, key))
    {
        *own = value;
        return;
    }
    object->AddVec3(name, value);
}

// The fence's own type of the part's name: up to its last "_", or without its last two
// characters when it has none.
std::wstring SplitFenceBaseName(const std::wstring& partName)
{
    const std::size_t underscore = partName.rfind(L'_');
    if (underscore != std::wstring::npos)
    {
        return partName.substr(0, underscore);
    }
    return partName.size() >= 2 ? partName.substr(0, partName.size() - 2) : std::wstring();
}

// Where the fence's own jamb type of the part lives: beside the part, or, for a wall whose parts
// lie in their own folders, with the wall's build object in the tool's folder.
std::wstring SplitJambFolder(const std::wstring& jambName, const GameObjectPtr& part, const std::wstring& toolFolder)
{
    const bool besidePart = BuildTypeExists(jambName, part->GetFolder());
    return besidePart || toolFolder.empty() ? part->GetFolder() : toolFolder;
}

// The DIMENSION z of a type, read from a throw-away object; false when the store lacks the type.
bool SplitTypeHeight(const std::wstring& name, const std::wstring& folder, float& height)
{
    if (!BuildTypeExists(name, folder))
    {
        return false;
    }
    GameObjectPtr probe;
    GAMEOBJECTMANAGER()->CreateObject(probe, name, folder, 0);
    if (!probe)
    {
        return false;
    }
    height = CFenceBuildController::HeightOf(probe);
    GAMEOBJECTMANAGER()->RemoveObject(probe->GetId());
    return true;
}

// The jamb linked to the part that stands nearest the point (horizontally); 0 when none is.
std::uint32_t SplitLinkedJambNearest(const GameObjectPtr& part, const NiPoint3& point)
{
    std::uint32_t nearest = 0;
    float best = 0.0f;
    const std::vector<std::uint32_t>* links = FindVariable<VariableMap::ULongList>(part, LINKEDOBJECTS);
    for (const std::uint32_t id : links ? *links : std::vector<std::uint32_t>())
    {
        const GameObjectPtr linked = snapsystem::FindObject(id);
        if (!snapsystem::Is(linked, JAMB))
        {
            continue;
        }
        const float distance = snapsystem::HorizontalDistance(Vec3Or0(linked, TRANSLATION), point);
        if (nearest == 0 || distance < best)
        {
            nearest = id;
            best = distance;
        }
    }
    return nearest;
}

// Of the two objects at the part's ends, which one stands at its back end: the nearer one to
// BACKTRANSLATION where both stand and the part has its ends, else the side that the first one's
// heading says (the part lying ahead of it puts it at the front).
bool SplitFirstIsAtBack(const GameObjectPtr& part, const GameObjectPtr& first, const GameObjectPtr& second)
{
    const Vec3f* back = FindVariable<VariableMap::Vec3>(part, BACKTRANSLATION);
    if (first && second && back)
    {
        return snapsystem::HorizontalDistance(Vec3Or0(first, TRANSLATION), *back) <=
               snapsystem::HorizontalDistance(Vec3Or0(second, TRANSLATION), *back);
    }
    return !(first && snapsystem::LiesAhead(first, part));
}
} // namespace

std::uint32_t CreateFenceJamb(const std::wstring& name, const std::wstring& folder, const GameObjectPtr& part,
                              const NiPoint3& point, float offset)
{
    const GameObjectPtr jamb = NewBuildObjectOfType(name, folder);
    if (!jamb)
    {
        return 0;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    float heading = snapsystem::HeadingOf(part);
    if (BUILDSYSTEM()->snapRotation90)
    {
        heading = RoundToQuarterTurn(heading);
    }
    collision->SetObjectRotation(jamb, heading);

    NiPoint3 at = point;
    if (offset != 0.0f)
    {
        // Along the part's axis from its back end; a point at the back end itself (or a part of
        // no length) has no direction, and the offset moves nothing.
        const NiPoint3 back = Vec3Or0(part, BACKTRANSLATION);
        const NiPoint3 centre = Vec3Or0(part, TRANSLATION);
        const NiPoint3 axis = snapsystem::NormalizedOrZero(NiPoint3(centre.x - back.x, centre.y - back.y, 0.0f));
        const float along = (point.x - back.x) * axis.x + (point.y - back.y) * axis.y;
        const NiPoint3 toProjection(axis.x * along, axis.y * along, 0.0f);
        const float distance = std::sqrt(toProjection.x * toProjection.x + toProjection.y * toProjection.y);
        const NiPoint3 direction = snapsystem::NormalizedOrZero(toProjection);
        at = NiPoint3(back.x + direction.x * (distance + offset), back.y + direction.y * (distance + offset), point.z);
    }
    float ground = at.z;
    snapsystem::GroundHeightAt(at.x, at.y, ground);
    at.z = ground;
    collision->SetObjectTranslation(jamb, at);
    AppGameObject::Activate(jamb, true);
    RecordCreation(jamb, false, true);
    return jamb->GetId();
}

void CBuildToolsImpl::InsertJambIntoFence(std::vector<std::uint32_t>* createdJambs, const GameObjectPtr& obj,
                                          const GameObjectPtr& part)
{
    if (!obj || !part)
    {
        return;
    }
    const bool isJamb = obj->TestBool(JAMB);
    const std::wstring& partName = part->GetName();
    std::wstring jambName;
    std::wstring jambFolder = part->GetFolder();
    if (isJamb)
    {
        if (CFenceBuildController::HeightOf(part) >= CFenceBuildController::HeightOf(obj))
        {
            jambName = SplitFenceBaseName(partName) + L"_j";
            jambFolder = SplitJambFolder(jambName, part, toolFolder);
        }
        else
        {
            jambName = obj->GetName();
            jambFolder = obj->GetFolder();
        }
    }
    else
    {
        jambName = (partName.size() >= 2 ? partName.substr(0, partName.size() - 2) : std::wstring()) + L"_j";
        jambFolder = SplitJambFolder(jambName, part, toolFolder);
        const std::vector<std::string>* targets = FindVariable<VariableMap::StringList>(obj, EMITTERTARGET);
        const std::vector<std::string>* folders = FindVariable<VariableMap::StringList>(obj, EMITTERFOLDER);
        if (targets && folders && !targets->empty() && !folders->empty())
        {
            const std::wstring emitterName = ToWide(targets->front());
            const std::wstring emitterFolder = ToWide(folders->front());
            float emitterHeight = 0.0f;
            if ((emitterName != jambName || emitterFolder != jambFolder) &&
                SplitTypeHeight(emitterName, emitterFolder, emitterHeight))
            {
                float ownHeight = 0.0f;
                // A fence without its own jamb type takes the emitter's.
                if (!SplitTypeHeight(jambName, jambFolder, ownHeight) || ownHeight <= emitterHeight)
                {
                    jambName = emitterName;
                    jambFolder = emitterFolder;
                }
            }
        }
    }
    const float offset = Vec3Or0(obj, DIMENSION).x + Vec3Or0(obj, EMITTEROFFSET).x;
    const NiPoint3 at = Vec3Or0(obj, TRANSLATION);

    std::uint32_t backJamb = 0;
    std::uint32_t frontJamb = 0;
    if (isJamb)
    {
        backJamb = CreateFenceJamb(jambName, jambFolder, part, at, 0.0f);
        frontJamb = backJamb;
        if (createdJambs && backJamb != 0)
        {
            createdJambs->push_back(backJamb);
        }
        SNAPSYSTEM()->startObjectId = backJamb;
    }
    else
    {
        backJamb = CreateFenceJamb(jambName, jambFolder, part, at, -offset);
        frontJamb = backJamb != 0 ? CreateFenceJamb(jambName, jambFolder, part, at, offset) : 0;
        // Without both jambs the part stays whole: sides ending at no jamb would stand loose.
        if (frontJamb == 0 && backJamb != 0)
        {
            AppGameObject::DestroyObject(backJamb, false, false, true);
            backJamb = 0;
        }
        if (createdJambs)
        {
            for (const std::uint32_t id : {backJamb, frontJamb})
            {
                if (id != 0)
                {
                    createdJambs->push_back(id);
                }
            }
        }
        SNAPSYSTEM()->startObjectId = 0;
    }

    if (backJamb == 0)
    {
        // No jamb of the type could be made (logged): the part is left as it stands.
        return;
    }
    const std::uint32_t backSide = BuildFenceSide(part, backJamb, true);
    const std::uint32_t frontSide = BuildFenceSide(part, frontJamb, false);
    // A side or jamb that could not be made is linked to nothing: links name only what stands.
    const auto link = [](std::uint32_t a, std::uint32_t b)
    {
        if (a != 0 && b != 0)
        {
            LinkObjects(a, b);
        }
    };
    if (isJamb)
    {
        link(backJamb, backSide);
        link(backJamb, frontSide);
    }
    else
    {
        link(backJamb, backSide);
        link(frontJamb, frontSide);
        link(obj->GetId(), frontJamb);
        link(obj->GetId(), backJamb);
    }

    // A wall's sides are rows of steps that already hold the jambs at both their ends.
    if (!part->TestBool(FENCEPART) && GetLinkCount(part) >= 2)
    {
        const std::uint32_t first = GetLinkedObjectIdById(part->GetId(), 0);
        const std::uint32_t second = GetLinkedObjectIdById(part->GetId(), 1);
        const GameObjectPtr firstObject = snapsystem::FindObject(first);
        const GameObjectPtr secondObject = snapsystem::FindObject(second);
        const bool firstAtBack = SplitFirstIsAtBack(part, firstObject, secondObject);
        const std::uint32_t atBack = firstAtBack ? first : second;
        const std::uint32_t atFront = firstAtBack ? second : first;
        // A vanished end object is not linked to: a link to nothing would outlive the fence.
        if (snapsystem::FindObject(atBack))
        {
            link(backSide, atBack);
        }
        if (snapsystem::FindObject(atFront))
        {
            link(frontSide, atFront);
        }
    }
    AppGameObject::DestroyObject(part->GetId(), false, false, true);
}

std::uint32_t CBuildToolsImpl::BuildFenceSide(const GameObjectPtr& part, std::uint32_t jambId, bool fromBack)
{
    const GameObjectPtr jamb = snapsystem::FindObject(jambId);
    if (!part || !jamb)
    {
        return 0;
    }
    const NiPoint3 j = Vec3Or0(jamb, TRANSLATION);
    const NiPoint3 a = fromBack ? Vec3Or0(part, BACKTRANSLATION) : j;
    const NiPoint3 b = fromBack ? j : Vec3Or0(part, FRONTTRANSLATION);
    if (part->TestBool(FENCEPART))
    {
        return BuildSteppedFenceSide(part, jambId, fromBack, a, b);
    }

    const GameObjectPtr side = NewBuildObjectOfType(part->GetName(), part->GetFolder());
    if (!side)
    {
        return 0;
    }
    // Its thickness from its model's size.
    InitGraphicVariables(*side);
    const NiPoint3 middle((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f);
    const float halfLength = snapsystem::HorizontalDistance(a, b) / 2.0f;
    SplitSetVec3(side, "backtranslation", BACKTRANSLATION, a);
    SplitSetVec3(side, "fronttranslation", FRONTTRANSLATION, b);
    SplitSetVec3(side, "translation", TRANSLATION, middle);
    NiPoint3 dimension = Vec3Or0(side, DIMENSION);
    dimension.x = halfLength;
    SplitSetVec3(side, "dimension", DIMENSION, dimension);
    // A side no longer than the part is thick is left out.
    if (dimension.y >= halfLength)
    {
        GAMEOBJECTMANAGER()->RemoveObject(side->GetId());
        return 0;
    }
    dimension.z = CFenceBuildController::HeightOf(part);
    SplitSetVec3(side, "dimension", DIMENSION, dimension);
    COLLISIONSYSTEM()->SetObjectRotation(side, snapsystem::HeadingOf(part));
    COLLISIONSYSTEM()->SetObjectTranslation(side, middle);
    UpdateBoundingSphere(*side);
    AppGameObject::Activate(side, true);
    RecordCreation(side, false, true);
    return side->GetId();
}

std::uint32_t CBuildToolsImpl::BuildSteppedFenceSide(const GameObjectPtr& part, std::uint32_t jambId, bool fromBack,
                                                     const NiPoint3& a, const NiPoint3& b)
{
    // The part's own end jambs by where they stand: the link directions of a fence part do not
    // tell its ends apart (every jamb is linked to its parts the same way).
    const std::uint32_t firstEnd = fromBack ? SplitLinkedJambNearest(part, a) : jambId;
    const std::uint32_t lastEnd = fromBack ? jambId : SplitLinkedJambNearest(part, b);

    const std::wstring wallName = SplitFenceBaseName(part->GetName());
    GameObjectPtr wall;
    if (BuildTypeExists(wallName, toolFolder))
    {
        GAMEOBJECTMANAGER()->CreateObject(wall, wallName, toolFolder, 0);
    }
    if (!wall)
    {
        LogDebugFormat(LOGSOURCE(), L"could not create fencetool! #/#", wallName, toolFolder);
        return 0;
    }
    // The wall's build object serves only to choose the parts.
    struct WallRemover
    {
        std::uint32_t id;
        ~WallRemover() { GAMEOBJECTMANAGER()->RemoveObject(id); }
    } const removeWall{wall->GetId()};
    const std::vector<float>* steps = FindVariable<VariableMap::FloatList>(wall, FENCESTEPSIZELIST);
    if (!steps)
    {
        LogDebugFormat(LOGSOURCE(), L"Fencetool #/# has no steps defined", wallName, toolFolder);
        return 0;
    }
    const float* maxHeightChange = FindVariable<VariableMap::Float>(wall, MAXHEIGHTCHANGE);
    std::vector<NiPoint3> stretch{a, b};
    std::vector<NiPoint3> points;
    if (!COLLISIONSYSTEM()->DrapePolyline(stretch, points, maxHeightChange ? *maxHeightChange : 50.0f, *steps, false) ||
        points.size() < 2)
    {
        points = {a, b};
    }

    // The preview operations of the fence controller lay the wall out.
    CFenceBuildController layout;
    std::vector<std::uint32_t> parts;
    layout.ResizeSteppedParts(points, parts, wall);
    parts.erase(std::remove(parts.begin(), parts.end(), 0u), parts.end());
    if (parts.empty())
    {
        LogDebugFormat(LOGSOURCE(), L"No walls created!?");
        return 0;
    }
    std::vector<std::uint32_t> newJambs;
    if (points.size() > 2)
    {
        layout.ResizePreviewList(wallName, newJambs, points.size() - 2,
                                 SplitJambFolder(wallName + L"_j", part, toolFolder), false, false);
    }
    std::vector<std::uint32_t> jambs{firstEnd};
    jambs.insert(jambs.end(), newJambs.begin(), newJambs.end());
    jambs.push_back(lastEnd);
    layout.PlaceJambs(jambs, points);
    layout.PlaceParts(parts, jambs, points);
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i + 1 < jambs.size())
        {
            LinkObjects(jambs[i], parts[i]);
            LinkObjects(jambs[i + 1], parts[i]);
        }
    }

    const bool graphics = SingletonExists<GraphicSystemImpl>();
    const auto standUp = [graphics](std::uint32_t id, bool record)
    {
        const GameObjectPtr object = snapsystem::FindObject(id);
        if (!object)
        {
            return;
        }
        if (graphics && GRAPHICSYSTEM()->HasObject(object))
        {
            GRAPHICSYSTEM()->RemoveObject(id);
        }
        AppGameObject::Activate(object, true);
        if (record)
        {
            RecordCreation(object, false, true);
        }
    };
    for (const std::uint32_t id : parts)
    {
        standUp(id, true);
    }
    for (const std::uint32_t id : jambs)
    {
        const bool made = std::find(newJambs.begin(), newJambs.end(), id) != newJambs.end();
        standUp(id, made);
    }
    // The part nearest the new jamb: the last from the back end, the first towards the front.
    return fromBack ? parts.back() : parts.front();
}
