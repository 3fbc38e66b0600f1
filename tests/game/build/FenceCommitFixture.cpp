/*
 * Gives the fence commit tests their object types, hooks that count undo steps and record created
 * objects, and helpers that make fence pieces. SetUp resets the counters, installs the hooks and
 * only then initializes the build tools. Preview pieces are created, sized and placed but not
 * activated; a standing part is made from the same helpers, then activated and linked to its two
 * jambs. The remaining helpers read links, ids and log lines or set single properties on an
 * object.
 */
#include "FenceCommitFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "game/build/BuildHooks.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <algorithm>
#include <cmath>

// Static, so the hook lambdas can write to them without capturing the fixture. They outlive a
// single test, which is why SetUp resets them.
int FenceCommitFixture::stepsBegun = 0;
int FenceCommitFixture::stepsEnded = 0;
std::vector<std::pair<std::uint32_t, bool>> FenceCommitFixture::recorded;

void FenceCommitFixture::WriteData()
{
    // Appended to the types already in the file; writing these lines alone would drop the earlier
    // ones.
    folder.Write("init/datatypes.ini", folder.Read("init/datatypes.ini") +
                                           "fencepart = bool\nfencestepsizelist = float_vector\n"
                                           "fencepartlist = string_vector\nmaxheightchange = float\n"
                                           "emitteroffset = vec3float\nemittertarget = string_vector\n"
                                           "emitterfolder = string_vector\ncatwalk = bool\ndoor = bool\n"
                                           "railpitchrotation = bool\nrail = bool\n");
    // Every solid object of these tests stands in the fence tool's collision context.
    const std::string solid = "obstacle = 1\ncollisiontype = fencetool\ncollisioncontextadd = fencetool\n";
    folder.Write("init/test/wfence.ini", "buildtool = fencetool\n");
    // A fence whose build object the drag can route from post to post.
    folder.Write("init/test/routed.ini",
                 "buildtool = fencetool\ncollisiontype = visitor\ncollisionradius = 20\ndimension = 50, 50, 100\n");
    folder.Write("init/test/routed_f.ini", "fence = 1\n" + solid + "size = 200, 10, 100\nprice = 100\n");
    folder.Write("init/test/routed_j.ini", "jamb = 1\n" + solid + "size = 10, 10, 100\nprice = 10\n");
    folder.Write("init/test/wfence_f.ini", "fence = 1\n" + solid + "size = 200, 10, 100\nprice = 100\n");
    folder.Write("init/test/wfence_j.ini", "jamb = 1\n" + solid + "size = 10, 10, 100\nprice = 10\n");
    // The tall and the low jamb differ from the fence's own (100 high, price 10) in both height
    // and price, so either value tells which one was used.
    folder.Write("init/test/tall_j.ini", "jamb = 1\n" + solid + "size = 10, 10, 180\nprice = 20\n");
    folder.Write("init/test/low_j.ini", "jamb = 1\n" + solid + "size = 10, 10, 60\nprice = 5\n");
    // A gate 100 wide with an emitter 10 beyond each end; its emitter jamb is taller than the
    // fence's own.
    folder.Write("init/test/wgate_gate.ini",
                 "gate = 1\n" + solid + "size = 100, 10, 120\nemitteroffset = 10, 0, 0\nprice = 70\n");
    folder.Write("init/test/egate_gate.ini", "gate = 1\n" + solid +
                                                 "size = 100, 10, 120\nemitteroffset = 10, 0, 0\nprice = 70\n"
                                                 "emittertarget = tall_j\nemitterfolder = test\n");
    // A stepped wall whose build object names no step sizes.
    folder.Write("init/test/wall.ini", "buildtool = fencetool\n");
    folder.Write("init/test/wall_f.ini", "fence = 1\nfencepart = 1\n" + solid + "size = 200, 10, 160\n");
    // A stone wall of parts 200 long: its part type, the part in its separator folder and the
    // wall's jamb beside its build object.
    folder.Write("init/test/stone.ini", "buildtool = fencetool\nfencepartlist = stone_f200\n");
    folder.Write("init/test/stone_j.ini", "jamb = 1\n" + solid + "size = 20, 20, 200\nprice = 15\n");
    // This part has neither collision lines nor a price; the one of the same name in the separator
    // folder has both.
    folder.Write("init/fence/stone_f200.ini", "fence = 1\nsize = 200, 20, 160\n");
    folder.Write("init/separator/stone_f200/stone_f200.ini",
                 "fence = 1\nfencepart = 1\n" + solid + "size = 200, 20, 160\nprice = 50\n");
    // Same values as the wall's part, but no build object or jamb of that name is written beside
    // it.
    folder.Write("init/test/nowall_f.ini", "fence = 1\nfencepart = 1\n" + solid + "size = 200, 10, 160\n");
    folder.Write("init/test/catwalk_f.ini", "fence = 1\ncatwalk = 1\n" + solid + "size = 200, 10, 20\n");
    folder.Write("init/test/bush.ini", "plant = 1\n" + solid + "size = 40, 40, 100\nprice = 40\n");
    // A station (taller than the fence's jambs) and the rail pieces that end at it.
    folder.Write("init/test/station.ini", "building = 1\n" + solid + "size = 40, 40, 200\n");
    folder.Write("init/test/track_f.ini", "fence = 1\nrail = 1\n" + solid + "size = 200, 10, 20\n");
    // Unlike the pieces around it, the door gets no collision lines.
    folder.Write("init/test/door.ini", "door = 1\nsize = 20, 4, 80\n");
    folder.Write("init/test/shed.ini", "building = 1\n" + solid + "interactorfront = 1\nsize = 120, 120, 120\n");
}

void FenceCommitFixture::SetUp()
{
    BuildFixture::SetUp();
    stepsBegun = 0;
    stepsEnded = 0;
    recorded.clear();
    BuildHooks hooks;
    // The step hooks only count and answer true, so a test can compare how many steps were begun
    // with how many were ended.
    hooks.beginUndoStep = []
    {
        ++stepsBegun;
        return true;
    };
    hooks.endUndoStep = []
    {
        ++stepsEnded;
        return true;
    };
    // Keeps the id and whether the object was paid for, in order of creation; the last argument is
    // not recorded.
    hooks.recordCreation = [](const GameObjectPtr& object, bool paid, bool)
    {
        recorded.emplace_back(object->GetId(), paid);
        return true;
    };
    BuildHooks::Install(hooks);
    AppGameObjectHooks objectLayer;
    // Fills the hook set before it is installed.
    AddBuildSystemObjectLayerHooks(objectLayer);
    AppGameObjectHooks::Install(objectLayer);
    // Far above the prices in the data: at 100 a part it would pay for a thousand of them, so
    // money does not limit a test unless it lowers the deposit.
    ECOSIM()->SetDeposit(100000);
    ASSERT_TRUE(BUILDTOOLS()->Initialize());
    // The types above are written to init/test, so the tools have to look in that folder.
    BUILDTOOLS()->toolFolder = L"test";
}

void FenceCommitFixture::TearDown()
{
    AppGameObjectHooks::Reset();
    BuildFixture::TearDown();
    recorded.clear();
}

// Makes a jamb that is sized and placed but not activated. A type that cannot be created gives
// null, which FillPreview and StandingPart do not expect.
GameObjectPtr FenceCommitFixture::PreviewJamb(const wchar_t* name, const NiPoint3& at)
{
    GameObjectPtr jamb;
    GAMEOBJECTMANAGER()->CreateObject(jamb, name, L"test", 0);
    if (jamb)
    {
        // Its DIMENSION from its model's size, as the build system's previews get it.
        InitGraphicVariables(*jamb);
        COLLISIONSYSTEM()->SetObjectTranslation(jamb, at);
    }
    return jamb;
}

// Lays a part between two end points: its position is their middle, its length follows their
// distance, and both ends are stored on the object as well.
GameObjectPtr FenceCommitFixture::PreviewPart(const wchar_t* name, const NiPoint3& back, const NiPoint3& front)
{
    GameObjectPtr part;
    GAMEOBJECTMANAGER()->CreateObject(part, name, L"test", 0);
    if (!part)
    {
        return part;
    }
    InitGraphicVariables(*part);
    const NiPoint3 middle = (back + front) * 0.5f;
    SetVec3(part, "backtranslation", back);
    SetVec3(part, "fronttranslation", front);
    // Copied first, so the width and height from the model stay and only the length changes.
    NiPoint3 dimension = *part->Vec3At(DIMENSION);
    // DIMENSION holds half the length, so ends 200 apart give 100. A height difference between the
    // ends does not count.
    dimension.x = std::hypot(front.x - back.x, front.y - back.y) / 2.0f;
    SetVec3(part, "dimension", dimension);
    // Turned as the preview turns its parts: heading a looks along (cos a, -sin a).
    float heading = std::atan2(front.x - back.x, front.y - back.y) - kPi / 2.0f;
    if (heading < 0.0f)
    {
        heading += 2.0f * kPi;
    }
    COLLISIONSYSTEM()->SetObjectRotation(part, heading);
    COLLISIONSYSTEM()->SetObjectTranslation(part, middle);
    return part;
}

// Adds one jamb per point and a part between each two neighbours, so three points give three jambs
// and two parts. The ids are appended, so the lists should be empty beforehand.
void FenceCommitFixture::FillPreview(CFenceBuildController& fence, const std::vector<NiPoint3>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        fence.jambIds.push_back(PreviewJamb(L"wfence_j", points[i])->GetId());
        if (i > 0)
        {
            fence.partIds.push_back(PreviewPart(L"wfence_f", points[i - 1], points[i])->GetId());
        }
    }
}

// Builds a finished piece of fence for a test to attach to. The jamb ids are returned only through
// the pointers that are given; either may be null.
GameObjectPtr FenceCommitFixture::StandingPart(const NiPoint3& back, const NiPoint3& front, std::uint32_t* backJamb,
                                               std::uint32_t* frontJamb)
{
    const GameObjectPtr part = PreviewPart(L"wfence_f", back, front);
    const GameObjectPtr first = PreviewJamb(L"wfence_j", back);
    const GameObjectPtr second = PreviewJamb(L"wfence_j", front);
    for (const GameObjectPtr& object : {part, first, second})
    {
        AppGameObject::Activate(object, true);
    }
    // Both jambs are linked to the part and not to each other, so the way from one to the other
    // leads through the part.
    LinkObjects(first->GetId(), part->GetId());
    LinkObjects(second->GetId(), part->GetId());
    if (backJamb)
    {
        *backJamb = first->GetId();
    }
    if (frontJamb)
    {
        *frontJamb = second->GetId();
    }
    return part;
}

// A null object and one without a link list both give an empty list, so a test can compare without
// checking first.
std::vector<std::uint32_t> FenceCommitFixture::Links(const GameObjectPtr& object)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return {};
    }
    return *object->ULongListAt(LINKEDOBJECTS);
}

std::vector<std::uint32_t> FenceCommitFixture::Links(std::uint32_t id)
{
    return Links(Object(id));
}

// Sorted, so comparisons do not depend on the order in which the manager collects the ids.
std::vector<std::uint32_t> FenceCommitFixture::ObjectsOf(const wchar_t* name)
{
    std::vector<std::uint32_t> ids;
    GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, L"test");
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Matches any part of a line, so a test can leave out what surrounds the text.
bool FenceCommitFixture::Logged(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
}

// Adds the property if the object lacks it and then assigns the value, so it works whether or not
// the type's data declares it. The object must not be null; the two setters below work the same
// way.
void FenceCommitFixture::SetVec3(const GameObjectPtr& object, const char* name, const NiPoint3& value)
{
    if (!object->HasVec3ByName(name))
    {
        object->AddVec3(name, value);
    }
    *object->Vec3AtByName(name) = value;
}

void FenceCommitFixture::SetFloat(const GameObjectPtr& object, const char* name, float value)
{
    if (!object->HasFloatByName(name))
    {
        object->AddFloat(name, value);
    }
    *object->FloatAtByName(name) = value;
}

void FenceCommitFixture::SetBool(const GameObjectPtr& object, const char* name, bool value)
{
    if (!object->HasBoolByName(name))
    {
        object->AddBool(name, value);
    }
    *object->BoolAtByName(name) = value;
}
