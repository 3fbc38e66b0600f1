/*
 * Runs the bone level controller on a small figure and checks which bones keep updating and which
 * skinned shape is visible. LodFigure builds the scene and the controller's sets, and its State
 * condenses the flags of three bones and three shapes into a short string, so one comparison
 * covers a whole level change, on the figure itself or on a loaded or cloned copy. The tests
 * choose levels directly, through the process-wide override, after loading and after cloning, and
 * also feed the loader links to the wrong kind of object.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiBoneLODController.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"

#include <cstring>
#include <string>

namespace
{
// The shape is returned without a reference being held, so the caller has to attach it or store it
// in a smart pointer.
NiTriShape* Triangle(const char* name)
{
    auto* positions = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    auto* shape = new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles));
    shape->SetName(name);
    return shape;
}

// The override is process-wide: every test leaves it at -1.
struct GlobalLevel
{
    explicit GlobalLevel(std::int32_t level) { NiBoneLODController::SetGlobalLOD(level); }
    // This resets to -1 and not to the previous level, so an inner GlobalLevel would also end the
    // effect of an outer one.
    ~GlobalLevel() { NiBoneLODController::SetGlobalLOD(-1); }
};

// A root with three bone levels (bone0 .. bone2, one node each) and one skinned geometry per
// level, each shown with a skin instance of its own.
struct LodFigure
{
    NiPointer<NiNode> root = new NiNode;
    // Bones and shapes are bare pointers; they stay valid because root holds them as children.
    NiNode* bones[3] = {};
    NiTriShape* shapes[3] = {};
    NiPointer<NiSkinInstance> skins[3];
    NiPointer<NiBoneLODController> lod = new NiBoneLODController;

    LodFigure()
    {
        root->SetName("figure");
        for (int i = 0; i < 3; ++i)
        {
            bones[i] = new NiNode;
            bones[i]->SetName(("bone" + std::to_string(i)).c_str());
            root->AttachChild(bones[i]);
            shapes[i] = Triangle(("skin" + std::to_string(i)).c_str());
            root->AttachChild(shapes[i]);
            skins[i] = new NiSkinInstance;
            skins[i]->SetRootParent(root);
            // Set i has only the bone that level i adds. A level updates its own set and those
            // above it, so level 1 gives "-uu" and level 0 gives "uuu".
            lod->SetBoneSet(static_cast<std::uint32_t>(i), {bones[i]});
            lod->SetSkinSet(static_cast<std::uint32_t>(i), {{shapes[i], skins[i]}});
            lod->AddShape(shapes[i]);
        }
        lod->SetNumLODs(3);
        lod->BindTarget(root);
    }

    // Which bones update selectively and which shapes are shown, as "ubb/sss" with u or s for
    // bones in updates and s for shown shapes ('-' otherwise).
    static std::string State(NiNode* const* bones, NiTriShape* const* shapes)
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
        {
            text += bones[i]->GetFlag(NiAVObject::SELECTIVE_UPDATE) ? 'u' : '-';
        }
        text += '/';
        for (int i = 0; i < 3; ++i)
        {
            // Both conditions are needed: a shape that is not culled but does not update, or the
            // reverse, prints as '-'.
            const bool shown = !shapes[i]->GetAppCulled() && shapes[i]->GetFlag(NiAVObject::SELECTIVE_UPDATE);
            text += shown ? 's' : '-';
        }
        return text;
    }
    // The static form takes the arrays as arguments so that bones and shapes looked up in a copy
    // can be described in the same way.
    std::string State() const { return State(bones, shapes); }
};
} // namespace

TEST(BoneLod, ChoosingALevelSwitchesBonesShapesAndSkins)
{
    LodFigure f;
    struct Step
    {
        std::int32_t level;
        bool done;
        const char* state;
        std::int32_t current;
    };
    // The steps share one figure, so each starts from the level before it. Choosing 1 again
    // returns false because nothing changes; 3 and -2 lie outside -1 to 2 and leave the state
    // alone; -1 is valid and switches everything off.
    const Step steps[] = {
        {1, true, "-uu/-s-", 1}, {1, false, "-uu/-s-", 1},  {3, false, "-uu/-s-", 1}, {-2, false, "-uu/-s-", 1},
        {0, true, "uuu/s--", 0}, {-1, true, "---/---", -1}, {2, true, "--u/--s", 2},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.level);
        EXPECT_EQ(f.lod->ChooseBoneLevel(s.level), s.done);
        EXPECT_EQ(f.State(), s.state);
        EXPECT_EQ(f.lod->GetLOD(), s.current);
    }
    // LodFigure never gives a shape its skin instance, so this one was set by choosing level 2.
    EXPECT_EQ(f.shapes[2]->GetSkinInstance(), f.skins[2]);

    // A level without skin set updates the bones and hides every shape.
    f.lod->SetNumLODs(4);
    // Level 3 becomes valid with the fourth level. Its own set is empty and the three filled sets
    // lie below it, so no bone updates.
    f.lod->SetBoneSet(3, {});
    EXPECT_TRUE(f.lod->ChooseBoneLevel(3));
    EXPECT_EQ(f.State(), "---/---");

    // Without levels nothing is chosen.
    NiPointer<NiBoneLODController> empty = new NiBoneLODController;
    // Even -1, which the figure above accepts, returns false here.
    EXPECT_FALSE(empty->ChooseBoneLevel(-1));
    EXPECT_FALSE(empty->ChooseBoneLevel(0));
}

TEST(BoneLod, TheGlobalOverrideIsClampedAndMinusOneLeavesTheLevelAlone)
{
    LodFigure f;
    f.lod->ChooseBoneLevel(0);
    {
        GlobalLevel global(-1);
        f.root->UpdateTree(0.0f);
        EXPECT_EQ(f.lod->GetLOD(), 0);
        // -1 is the lower bound, so decrementing from there changes nothing.
        NiBoneLODController::DecGlobalLOD();
        EXPECT_EQ(NiBoneLODController::GetGlobalLOD(), -1);
    }
    // The last level is 2, so 3 is the first value past the end and 5 lies well beyond it; both
    // must end at 2.
    for (const std::int32_t override : {5, 3})
    {
        GlobalLevel global(override);
        // Each pass starts at level 0 again. Otherwise the second would already stand at 2 and
        // prove nothing about the update.
        f.lod->ChooseBoneLevel(0);
        f.root->UpdateTree(1.0f);
        EXPECT_EQ(f.lod->GetLOD(), 2) << override;
        EXPECT_EQ(f.State(), "--u/--s");
    }
    // The increment raises the override from 0 to 1, and the figure, still at level 2, follows
    // with the next tree update.
    GlobalLevel global(0);
    NiBoneLODController::IncGlobalLOD();
    f.root->UpdateTree(2.0f);
    EXPECT_EQ(f.lod->GetLOD(), 1);
}

TEST(BoneLod, CollectSkinDataListsEverySetInOrder)
{
    NiPointer<NiBoneLODController> empty = new NiBoneLODController;
    // The lists start with an entry in them, so the call has to clear its outputs and not just
    // append to them.
    std::vector<NiTriBasedGeom*> geometries = {nullptr};
    std::vector<NiSkinInstance*> skins = {nullptr};
    empty->CollectSkinData(geometries, skins);
    EXPECT_TRUE(geometries.empty());
    EXPECT_TRUE(skins.empty());

    LodFigure f;
    // Index 3 stays unfilled and must add nothing. Shape 0 is now in sets 0 and 4 and is listed
    // twice, each time with the skin instance of that set.
    f.lod->SetSkinSet(4, {{f.shapes[0], f.skins[1]}});
    f.lod->CollectSkinData(geometries, skins);
    EXPECT_EQ(geometries, (std::vector<NiTriBasedGeom*>{f.shapes[0], f.shapes[1], f.shapes[2], f.shapes[0]}));
    EXPECT_EQ(skins, (std::vector<NiSkinInstance*>{f.skins[0], f.skins[1], f.skins[2], f.skins[1]}));
}

TEST(BoneLod, LoadingAndCloningApplyTheStoredLevelToTheirOwnBones)
{
    LodFigure f;
    f.lod->ChooseBoneLevel(1);
    // Stored with level 1 but flags that show nothing, so only re-application explains them.
    for (int i = 0; i < 3; ++i)
    {
        f.bones[i]->SetFlag(NiAVObject::SELECTIVE_UPDATE, false);
        f.shapes[i]->SetFlag(NiAVObject::APP_CULLED, true);
    }
    const std::vector<std::uint8_t> bytes = SaveToBytes({f.root});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    auto* lod = static_cast<NiBoneLODController*>(loaded->FindControllerOfType(&NiBoneLODController::ms_kTypeRecord));
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetLOD(), 1);
    EXPECT_TRUE(lod->IsEqualTo(f.lod));
    NiNode* loadedBones[3];
    NiTriShape* loadedShapes[3];
    for (int i = 0; i < 3; ++i)
    {
        loadedBones[i] = NiDynamicCast<NiNode>(loaded->FindObjectByName(("bone" + std::to_string(i)).c_str()));
        loadedShapes[i] = NiDynamicCast<NiTriShape>(loaded->FindObjectByName(("skin" + std::to_string(i)).c_str()));
        ASSERT_NE(loadedBones[i], nullptr);
        ASSERT_NE(loadedShapes[i], nullptr);
        // The set must refer to the node of the loaded tree, not to the bone of the original
        // figure.
        EXPECT_EQ(lod->GetBoneSet(static_cast<std::uint32_t>(i))->front(), loadedBones[i]);
    }
    EXPECT_EQ(LodFigure::State(loadedBones, loadedShapes), "-uu/-s-");
    EXPECT_EQ(loadedShapes[1]->GetSkinInstance(), lod->GetSkinSet(1)->front().m_spSkinInst);

    // A clone made with its bones switches the cloned bones, with cloned skin instances.
    f.lod->ChooseBoneLevel(-1);
    f.lod->ChooseBoneLevel(1);
    CloneContext context;
    // The lookups by name further down need the clone to carry the original names.
    context.m_iNameCopyMode = 1;
    NiPointer<NiNode> copy = static_cast<NiNode*>(f.root->Clone(context));
    auto* copyLod = static_cast<NiBoneLODController*>(copy->FindControllerOfType(&NiBoneLODController::ms_kTypeRecord));
    ASSERT_NE(copyLod, nullptr);
    EXPECT_EQ(copyLod->GetLOD(), 1);
    NiNode* copyBones[3];
    NiTriShape* copyShapes[3];
    for (int i = 0; i < 3; ++i)
    {
        copyBones[i] = NiDynamicCast<NiNode>(copy->FindObjectByName(("bone" + std::to_string(i)).c_str()));
        copyShapes[i] = NiDynamicCast<NiTriShape>(copy->FindObjectByName(("skin" + std::to_string(i)).c_str()));
        ASSERT_NE(copyBones[i], nullptr);
        ASSERT_NE(copyBones[i], f.bones[i]);
    }
    // Switching the copy must leave the original at level 1, which shows that the two share
    // neither bones nor shapes.
    ASSERT_TRUE(copyLod->ChooseBoneLevel(0));
    EXPECT_EQ(LodFigure::State(copyBones, copyShapes), "uuu/s--");
    EXPECT_EQ(f.State(), "-uu/-s-");
    ASSERT_NE(copyShapes[0]->GetSkinInstance(), nullptr);
    // The cloned skin instance has to refer to the cloned root and not to the root of the original
    // figure.
    EXPECT_EQ(copyShapes[0]->GetSkinInstance()->GetRootParent(), copy);
}

TEST(BoneLod, FilesLinkingObjectsOfAnotherKindAreRefused)
{
    LodFigure f;
    f.lod->ChooseBoneLevel(1);
    NiStream out;
    out.InsertTopObject(f.root);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(out.SaveToBuffer(buffer, size));
    std::vector<char> bytes(buffer, buffer + size);
    // SaveToBuffer leaves the array to the caller, so it is freed here once the vector has its own
    // copy.
    delete[] buffer;
    // The controller's fields: level 1, 3 levels, 3 bone sets of one node each, then 3 skin sets
    // of one (geometry, skin instance) pair each.
    const std::string all(bytes.begin(), bytes.end());
    const std::uint32_t head[] = {1, 3, 3, 1};
    // The block is located by its first four words instead of a fixed offset; the check of
    // words[9], the number of skin sets, guards against a chance match elsewhere.
    const std::size_t at = all.find(std::string(reinterpret_cast<const char*>(head), sizeof(head)));
    ASSERT_NE(at, std::string::npos);
    // The words are level, level count and bone set count (0 to 2), three pairs of node count and
    // link (3 to 8), skin set count (9), pair count (10), then the first geometry and skin
    // instance (11 and 12).
    std::uint32_t words[13];
    ASSERT_LE(at + sizeof(words), bytes.size());
    std::memcpy(words, bytes.data() + at, sizeof(words));
    ASSERT_EQ(words[9], 3u);
    const std::uint32_t bone = words[4];
    const std::uint32_t shape = words[11];
    // The offsets are word index times four: word 4 is the first bone at 16, word 11 the first
    // geometry at 44, and its skin instance follows four bytes later.
    const std::size_t boneAt = at + 16;
    const std::size_t skinAt = at + 44;
    struct Case
    {
        const char* what;
        std::size_t at;
        std::uint32_t link;
    };
    for (const Case& c : {Case{"a shape as bone", boneAt, shape}, Case{"a bone as geometry", skinAt, bone},
                          Case{"a shape as skin instance", skinAt + 4, shape}})
    {
        // Each case starts from the intact bytes and overwrites one link with another existing
        // object's index, so the kind of the linked object is the only error.
        std::vector<char> damaged = bytes;
        std::memcpy(damaged.data() + c.at, &c.link, 4);
        NiStream in;
        EXPECT_FALSE(in.LoadFromBuffer(damaged.data(), static_cast<std::uint32_t>(damaged.size()))) << c.what;
        EXPECT_EQ(in.GetLastError(), NiStream::ERROR_CORRUPT) << c.what;
    }
}
