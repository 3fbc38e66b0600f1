// The fence's preview objects: one jamb per post point and one part between each pair of
// neighbouring jambs (for a stepped wall a part chosen by its segment's length), kept in line with
// the post points on every mouse move, placed, turned and stretched, then checked against what
// stands around them. Objects are made and dropped here on the main thread only; the graphic
// system merely queues them for the render thread.
#include "game/build/CFenceBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/objects/AppGameObject.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPreviewPi = std::numbers::pi_v<float>;
// Below this a length counts as none.
constexpr float kPreviewTinyLength = 1e-6f;
// A stepped segment takes the first step size within this of its length.
constexpr float kStepSizeReach = 10.0f;
// A part keeps its full half-length unless it is longer than its connection distance by this.
constexpr float kConnectionSlack = 10.0f;
// The default limit of the smooth-join test, in degrees.
constexpr float kDefaultJoinLimitDegrees = 90.0f;

// Height is left out, so the jamb gap and the step choice go by ground distance even on a slope.
float PreviewHorizontalDistance(const NiPoint3& a, const NiPoint3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The heading of a piece running from a to b.
float PreviewHeadingBetween(const NiPoint3& a, const NiPoint3& b)
{
    // With x first in atan2 and a quarter turn taken off, a run along +x gives 0 and one along +y
    // gives -pi/2. Results lie between -3pi/2 and pi/2, so a caller that needs a value within one
    // turn must wrap it.
    return std::atan2(b.x - a.x, b.y - a.y) - kPreviewPi / 2.0f;
}

// A type of the data store: the object manager would make a bare object of any name.
GameObjectPtr CreatePreviewObject(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr made;
    // The lookup uses lower-case names, while the object is made with the spelling given. An
    // unknown type leaves the pointer null, and the callers test for that.
    if (BuildTypeExists(LowerCase(name), LowerCase(folder)))
    {
        GAMEOBJECTMANAGER()->CreateObject(made, name, folder, 0);
    }
    return made;
}

void ShowPreviewObject(const GameObjectPtr& object)
{
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->AddObject(object);
    }
    BUILDSYSTEM()->CreateDefaultAttachments(object);
}

// Deactivated, its descendants detached and dropped, then removed from the manager.
void RemovePreviewObject(std::uint32_t id)
{
    AppGameObject::DeactivateById(id, true);
    BUILDSYSTEM()->DropPreviewDescendants(id);
    GAMEOBJECTMANAGER()->RemoveObject(id);
}

// Hands back a reference into the object's own variable, adding a zero vector first if there is
// none. The key and the name must stand for the same variable, because the value is added by name
// and then found again by key.
Vec3f& Vec3Variable(GameObject& object, KeyId key, const char* name)
{
    if (Vec3f* value = FindValue<VariableMap::Vec3>(object, key))
    {
        return *value;
    }
    object.AddVec3(name, Vec3f(0.0f, 0.0f, 0.0f));
    return *FindValue<VariableMap::Vec3>(object, key);
}

float FloatOr0(const GameObjectPtr& object, KeyId key)
{
    const float* value = FindVariable<VariableMap::Float>(object, key);
    return value ? *value : 0.0f;
}

// Makes the default child its DEFAULTCHILD names and hangs it under the owner.
void CreatePreviewChild(const GameObjectPtr& owner)
{
    const std::string* path = FindVariable<VariableMap::String>(owner, DEFAULTCHILD);
    if (!path)
    {
        return;
    }
    const std::wstring widePath = ToWide(*path);
    const GameObjectPtr child =
        CreatePreviewObject(StripPath(widePath), CFenceBuildController::PathFolderPart(widePath));
    if (!child)
    {
        return;
    }
    AdoptDefaultChild(owner, child);
    ShowPreviewObject(child);
}
} // namespace

// obj is only tested for null; the work is done on buildObject, which has to be set anew before
// each call because a successful one clears it. The order matters: the lists are brought to size
// first, then the jambs are placed, and the parts come last because they read their ends off the
// placed jambs.
bool CFenceBuildController::ShowPreview(GameObjectPtr obj)
{
    if (!obj || !buildObject)
    {
        return false;
    }
    // The result is not used here: a failed join clears pathValid, and the preview is still drawn.
    // The negative limit makes the test take its limit from the object.
    if (SNAPSYSTEM()->endObjectId != 0 && buildObject->TestBool(SMOOTHPATH))
    {
        CheckSmoothJoin(buildObject, false, -1.0f);
    }
    SyncPreviewObjects(pathPoints, buildObject);
    PlaceJambs(jambIds, pathPoints);
    PlaceParts(partIds, jambIds, pathPoints);
    BuildCostDisplayCallback(GetPartLength());
    if (!jambIds.empty())
    {
        if (const GameObjectPtr last = GAMEOBJECTMANAGER()->ObjectOrNull(jambIds.back()))
        {
            BUILDSYSTEM()->FocusObject(last, false, last->TestBool(OBSTACLE), true);
        }
    }
    const Vec3f* size = FindVariable<VariableMap::Vec3>(buildObject, KEYREGISTRY()->GetKeyId("size"));
    CheckBlockingObjects(buildObject->GetId(), size ? size->z : 0.0f);
    buildObject = nullptr;
    return true;
}

// Brings both lists to the length the points call for: n jambs and, for a plain fence, one part
// fewer. Entries that still fit are kept, so a mouse move need not remake them.
void CFenceBuildController::SyncPreviewObjects(const std::vector<NiPoint3>& points, GameObjectPtr obj)
{
    if (!obj)
    {
        return;
    }
    std::size_t n = points.size();
    if (n > 1)
    {
        // A first segment narrower than a jamb has room for no part: one post fewer.
        const float width = 2.0f * jambDimension.x;
        const float gap = PreviewHorizontalDistance(points[0], points[1]);
        // Only the first gap is tested. With jambDimension.x at 10 the width is 20: a gap of 15
        // drops a post, while a gap of exactly 20 keeps it. With two points that leaves one jamb
        // and no part.
        if (width * width > gap * gap)
        {
            --n;
        }
    }
    const std::wstring& name = obj->GetName();
    const std::wstring& folder = obj->GetFolder();
    ResizePreviewList(name, jambIds, n, folder, false, hasEndJambType);
    if (jambIds.size() < 2)
    {
        DestroyPreviewList(partIds);
    }
    else if (obj->HasFloatList(FENCESTEPSIZELIST))
    {
        ResizeSteppedParts(points, partIds, obj);
    }
    else
    {
        ResizePreviewList(name, partIds, jambIds.size() - 1, folder, true, false);
    }
}

// Grows or shrinks the list at its tail only, so the entries before it keep their objects. For the
// name "wall" a part is of type wall_f, a jamb wall_j and an end jamb wallend_j.
void CFenceBuildController::ResizePreviewList(const std::wstring& name, std::vector<std::uint32_t>& ids,
                                              std::size_t count, const std::wstring& folder, bool parts,
                                              bool useEndType)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const std::size_t oldSize = ids.size();
    // The rail ends of jambless rail pieces move from the old last entry to the new one once the
    // rail controller exists; fence parts and jambs have none.
    while (ids.size() > count)
    {
        const std::uint32_t id = ids.back();
        if (const GameObjectPtr object = manager->ObjectOrNull(id))
        {
            if (object->HasString(DEFAULTCHILD) && object->HasULongList(CHILDIDLIST))
            {
                const std::vector<std::uint32_t> children = *object->ULongListAt(CHILDIDLIST);
                for (const std::uint32_t child : children)
                {
                    RemovePreviewObject(child);
                }
            }
            RemovePreviewObject(id);
        }
        ids.pop_back();
    }
    if (ids.size() >= count)
    {
        return;
    }
    std::wstring type = name + (parts ? L"_f" : L"_j");
    // The end type is used only when a single jamb joins a list that already has one: growing from
    // 1 to 2 makes an end jamb, while growing from 0 to 3 in one step makes three ordinary ones.
    if (useEndType && !parts && count >= 2 && count == oldSize + 1)
    {
        type = name + L"end" + L"_j";
    }
    while (ids.size() < count)
    {
        const GameObjectPtr made = CreatePreviewObject(type, folder);
        // Leaving at once matters: the list would never reach count with a type that can't be
        // made, and the loop would not end. The list then stays shorter than asked, so its users
        // go by its real size.
        if (!made)
        {
            LogDebugFormat(LOGSOURCE(), L"# in # not found", type, folder);
            return;
        }
        CreatePreviewChild(made);
        ShowPreviewObject(made);
        ids.push_back(made->GetId());
    }
}

// The index in parts is the index of the segment from points[j] to points[j + 1], and an id of 0
// marks a segment without a part. A part is replaced only when the segment's length calls for
// another type.
void CFenceBuildController::ResizeSteppedParts(const std::vector<NiPoint3>& points, std::vector<std::uint32_t>& parts,
                                               GameObjectPtr obj)
{
    if (!obj)
    {
        return;
    }
    const std::vector<std::string>* names = FindVariable<VariableMap::StringList>(obj, FENCEPARTLIST);
    if (!names)
    {
        LogConsoleFormat(LOGSOURCE(), L"No fence part data given?!");
        return;
    }
    const std::vector<float>* steps = FindVariable<VariableMap::FloatList>(obj, FENCESTEPSIZELIST);
    if (!steps)
    {
        LogConsoleFormat(LOGSOURCE(), L"No fence step data given?!");
        return;
    }
    while (!parts.empty() && parts.size() >= points.size())
    {
        if (parts.back() != 0)
        {
            RemovePreviewObject(parts.back());
        }
        parts.pop_back();
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::size_t j = 0; j + 1 < points.size(); ++j)
    {
        const float length = PreviewHorizontalDistance(points[j], points[j + 1]);
        // Index 0 also serves a segment too short for the first step. With steps of 50, 100 and
        // 150, a length of 30 takes the first part, 108 takes the second because 100 lies within
        // 10 of it, and 125 fits none and is skipped.
        std::size_t k = 0;
        const auto within = std::find_if(
            steps->begin(), steps->end(),
            [&](float step) { return step <= length + kStepSizeReach && step >= length - kStepSizeReach; });
        if (within != steps->end())
        {
            k = static_cast<std::size_t>(within - steps->begin());
        }
        else if (steps->empty() || !(steps->front() > length))
        {
            LogConsoleFormat(LOGSOURCE(), L"no suitable part found for stepped fence build?");
            // Nothing has been touched yet, so a part made earlier for this segment stays.
            continue;
        }
        // The schema pairs each step with a part; a list cut short has no part for this step.
        if (k >= names->size())
        {
            LogConsoleFormat(LOGSOURCE(), L"no suitable part found for stepped fence build?");
            continue;
        }
        const std::wstring partName = ToWide((*names)[k]);
        if (j < parts.size())
        {
            const GameObjectPtr existing = manager->ObjectOrNull(parts[j]);
            if (existing && LowerCase(existing->GetName()) == LowerCase(partName))
            {
                continue;
            }
            if (parts[j] != 0)
            {
                RemovePreviewObject(parts[j]);
            }
            // Cleared before the new part is made, so that a failure below leaves an empty entry
            // and not the id of a removed object.
            parts[j] = 0;
        }
        const std::wstring partFolder = std::wstring(L"separator") + L"\\" + partName;
        const GameObjectPtr made = CreatePreviewObject(partName, partFolder);
        if (!made)
        {
            LogDebugFormat(LOGSOURCE(), L"# in # not found", partName, partFolder);
            continue;
        }
        ShowPreviewObject(made);
        if (j < parts.size())
        {
            parts[j] = made->GetId();
        }
        else
        {
            // Skipped segments can leave the list shorter than j. Padding with 0 keeps index and
            // segment together: with j at 2 and an empty list, two zeros go in and the id lands at
            // index 2.
            parts.resize(j, 0);
            parts.push_back(made->GetId());
        }
    }
}

void CFenceBuildController::PlaceJambs(const std::vector<std::uint32_t>& jambs, const std::vector<NiPoint3>& points)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const BuildSystemImpl* build = BUILDSYSTEM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::size_t i = 0; i < jambs.size() && i < points.size(); ++i)
    {
        const GameObjectPtr jamb = manager->ObjectOrNull(jambs[i]);
        if (!jamb)
        {
            continue;
        }
        NiPoint3 p = points[i];
        // The jamb is sunk below its point by DEEPNESS, and PlaceParts adds the same amount back.
        // Without grid snapping, a point at height 100 and a DEEPNESS of 20 put the jamb at 80 and
        // the part's end at 100.
        p.z -= FloatOr0(jamb, DEEPNESS);
        if (jamb->TestBool(GRIDSNAP) || build->gridSnapActive)
        {
            p = GridSnapPoint(p, jamb);
            Vec3Variable(*jamb, TRANSLATION, "translation") = p;
        }
        collision->SetObjectTranslation(jamb, p);
        // A later jamb turns along the segment that arrives at it. The first one has only the
        // segment that leaves it, and looks the other way by half a turn: for a fence along +x it
        // gets pi and the next jamb 0. A lone jamb gets pi.
        float heading = 0.0f;
        if (i > 0)
        {
            heading = PreviewHeadingBetween(points[i - 1], points[i]);
        }
        else
        {
            heading = kPreviewPi + (points.size() >= 2 ? PreviewHeadingBetween(points[0], points[1]) : 0.0f);
        }
        if (build->snapRotation90)
        {
            heading = RoundToQuarterTurn(heading);
        }
        collision->SetObjectRotation(jamb, heading);
        UpdateBoundingSphere(*jamb);
    }
}

void CFenceBuildController::PlaceParts(const std::vector<std::uint32_t>& parts, const std::vector<std::uint32_t>& jambs,
                                       const std::vector<NiPoint3>& points)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const GameObjectPtr part = manager->ObjectOrNull(parts[i]);
        if (!part)
        {
            continue;
        }
        NiPoint3 a;
        NiPoint3 b;
        // These two kinds run from point to point and need no jambs. Other parts take their ends
        // from the jambs as placed, so a jamb moved by grid snapping takes its parts with it.
        if (part->TestBool(JAMBLESSRAIL) || part->TestBool(BRIDGEWAY))
        {
            if (i + 1 >= points.size())
            {
                continue;
            }
            a = points[i];
            b = points[i + 1];
        }
        else
        {
            if (jambs.size() < i + 2)
            {
                continue;
            }
            const GameObjectPtr back = manager->ObjectOrNull(jambs[i]);
            const GameObjectPtr front = manager->ObjectOrNull(jambs[i + 1]);
            if (!back || !front)
            {
                continue;
            }
            a = Vec3Or0(back, TRANSLATION);
            a.z += FloatOr0(back, DEEPNESS);
            b = Vec3Or0(front, TRANSLATION);
            b.z += FloatOr0(front, DEEPNESS);
        }
        const float minHeight = FloatOr0(part, MINHEIGHT);
        a.z += minHeight;
        b.z += minHeight;
        StretchPartBetween(a, part, b, true, true);
        float heading = PreviewHeadingBetween(a, b);
        // One added turn is enough for the range the heading can have: -pi/2 is stored as 3pi/2.
        if (heading < 0.0f)
        {
            heading += kFullTurn;
        }
        else if (heading >= kFullTurn)
        {
            heading -= kFullTurn;
        }
        Vec3Variable(*part, ROTATION, "rotation").z = heading;
        UpdateBoundingSphere(*part);
    }
}

// Works from the half vector between the ends: l is half the distance and u the direction, so a +
// u * l is the middle. The connection distance c pulls both stored ends inwards. With a at 0, b at
// 200 along x and c at 15, the stored ends are 185 and 15, the middle is 100 and the half-length
// becomes 85. With moveObject false the translation is left alone.
void CFenceBuildController::StretchPartBetween(const NiPoint3& a, const GameObjectPtr& part, const NiPoint3& b,
                                               bool useConnectionDistance, bool moveObject)
{
    if (!part)
    {
        return;
    }
    const NiPoint3 h((b.x - a.x) / 2.0f, (b.y - a.y) / 2.0f, (b.z - a.z) / 2.0f);
    float l = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    NiPoint3 u(0.0f, 0.0f, 0.0f);
    // Both ends on one point: no direction, the part keeps its place and the least length.
    if (l > kPreviewTinyLength)
    {
        u = NiPoint3(h.x / l, h.y / l, h.z / l);
    }
    else
    {
        l = 0.0f;
    }
    const float c = useConnectionDistance ? FloatOr0(part, CONNECTIONDISTANCE) : 0.0f;
    Vec3f& front = Vec3Variable(*part, FRONTTRANSLATION, "fronttranslation");
    front = NiPoint3(b.x - u.x * c, b.y - u.y * c, b.z - u.z * c);
    Vec3f& back = Vec3Variable(*part, BACKTRANSLATION, "backtranslation");
    back = NiPoint3(a.x + u.x * c, a.y + u.y * c, a.z + u.z * c);
    if (moveObject)
    {
        // x and y go to the middle of the span, but the height is that of the lower end.
        COLLISIONSYSTEM()->SetObjectTranslation(part, NiPoint3(a.x + u.x * l, a.y + u.y * l, std::min(a.z, b.z)));
    }
    float x = std::hypot(u.x * l, u.y * l);
    if (!(x > kPreviewTinyLength))
    {
        x = 0.0f;
    }
    Vec3f& dimension = Vec3Variable(*part, DIMENSION, "dimension");
    // The connection distance is taken off only if more than the slack would remain, and the
    // result is at least 1. For c of 50, a half run of 55 stays 55, while 70 becomes 20.
    dimension.x = std::max(x > c + kConnectionSlack ? x - c : x, 1.0f);
    const float frontZ = FindValue<VariableMap::Vec3>(*part, FRONTTRANSLATION)->z;
    const float backZ = FindValue<VariableMap::Vec3>(*part, BACKTRANSLATION)->z;
    const float sizeZ = GetSizeVariable(part).z;
    // Half of the rise between the stored ends plus the part's own height: a rise of 40 and a size
    // of 100 give 70.
    FindValue<VariableMap::Vec3>(*part, DIMENSION)->z = (std::fabs(frontZ - backZ) + sizeZ) / 2.0f;
    UpdateBoundingSphere(*part);
}

NiPoint3 CFenceBuildController::GetSizeVariable(const GameObjectPtr& obj)
{
    if (!obj)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    if (const Vec3f* size = FindValue<VariableMap::Vec3>(*obj, KEYREGISTRY()->GetKeyId("size")))
    {
        return *size;
    }
    LogDebugFormat(LOGSOURCE(), L"variable \"#\" does not exist at game object \"#\"!", "size", obj->GetName());
    return NiPoint3(0.0f, 0.0f, 0.0f);
}

std::wstring CFenceBuildController::PathFolderPart(const std::wstring& path)
{
    const std::size_t last = path.rfind(L'\\');
    // For a\b\c this gives a\b; a name without a backslash has an empty folder.
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

void CFenceBuildController::Normalize2D(float& x, float& y)
{
    const float length = std::hypot(x, y);
    // The negated test also catches a length that is not a number, so such a vector becomes (0, 0)
    // instead of being divided.
    if (!(length > kPreviewTinyLength))
    {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    x /= length;
    y /= length;
}

// Compares the heading of the path's outermost step with the rotation of the object it snaps to.
// If the path or the target is missing, the join counts as good. A failure clears pathValid, but a
// success never sets it, so an earlier failure stays.
bool CFenceBuildController::CheckSmoothJoin(GameObjectPtr obj, bool atStart, float limit)
{
    const iMeshPath* path = obj ? GetObjectMeshPath(*obj) : nullptr;
    // With one point there is no direction to compare.
    if (!path || path->size() <= 1)
    {
        return true;
    }
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    const std::uint32_t targetId = atStart ? snap->startObjectId : snap->endObjectId;
    const GameObjectPtr target = GAMEOBJECTMANAGER()->ObjectOrNull(targetId);
    if (!target)
    {
        return true;
    }
    const int last = path->size() - 1;
    // p0 is the end that joins and p1 its neighbour, so the direction runs from the join back into
    // the path.
    const cPosition p0 = atStart ? path->pointAt(0) : path->pointAt(last);
    const cPosition p1 = atStart ? path->pointAt(1) : path->pointAt(last - 1);
    float a = std::atan2(static_cast<float>(p1.x - p0.x), static_cast<float>(p1.y - p0.y)) - kPreviewPi / 2.0f;
    if ((atStart ? snap->startSide : snap->endSide) == SnapSide::kBack)
    {
        a += kPreviewPi;
    }
    NormalizeAngle(a);
    a = Vec3Or0(target, ROTATION).z - a;
    NormalizeAngle(a);
    float r = limit;
    // A negative limit asks for the object's own. Each angle gets one degree of slack and the
    // wider one wins: 45 and 60 give 61. If only MAXZANGLE2 is set, the limit does not fall below
    // the default.
    if (r < 0.0f)
    {
        r = kDefaultJoinLimitDegrees;
        if (const float* maxAngle = FindVariable<VariableMap::Float>(obj, MAXZANGLE))
        {
            r = *maxAngle + 1.0f;
        }
        if (const float* maxAngle2 = FindVariable<VariableMap::Float>(obj, MAXZANGLE2))
        {
            r = std::max(r, *maxAngle2 + 1.0f);
        }
    }
    r = r * kPreviewPi / 180.0f;
    // The difference is read around a whole turn, so small turns to either side pass. With r at 46
    // degrees, 30 passes, 350 passes because it lies above 314, and 90 fails.
    if (r < a && a < kFullTurn - r)
    {
        pathValid = false;
        return false;
    }
    return true;
}
