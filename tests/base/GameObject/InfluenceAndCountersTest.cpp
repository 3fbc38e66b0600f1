/*
 * Checks three features built on game objects: the queries about an object's area of influence,
 * the counters that number objects per kind, and the storing of an object's variables in an XML
 * document. The influence tests create their objects through the object manager because links
 * between objects are held as ids; the other tests create them directly. Hooks supply the
 * controller lookup, the path bytes and the test for parameter names, and are reset afterwards
 * because they are shared by the whole process.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectCounters.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/VariableSerialisation.h"
#include "base/utils/XMLDocument.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<std::uint32_t>;

class InfluenceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Hooks and manager both outlive a test, so without this a controller or an object could
        // reach the next one.
        GameObjectHooks::Reset();
        GAMEOBJECTMANAGER()->Clear();
    }

    // Gives each object the variables that the tests later write through pointers, such as
    // PositionAt. The link list starts empty, and the position (100, 200) is the centre that the
    // area checks count from.
    GameObjectPtr Make(const std::wstring& name, bool staff)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        object->AddBool("staff", staff);
        object->AddULongList("linkedobjects", Ids());
        object->AddPosition("position", PathPosition{100, 200, 0});
        return object;
    }
};

// Answers the radius of the objects it serves, and leaves the rest to them.
class FixedRadiusController : public InfluenceController
{
public:
    // The return value says whether the controller answered at all, while the answer itself goes
    // into the reference. The assignment does both: it stores true and returns it.
    bool HasInfluenceRadius(GameObject&, bool& result) override { return (result = true); }
    bool GetInfluencePosition(GameObject&, PathPosition&) override { return false; }
    bool GetInfluenceRadius(GameObject&, float& result) override
    {
        result = 42.0f;
        return true;
    }
    // False hands the request back, so the object's own variables are used.
    bool SetInfluenceRadius(GameObject&, float) override { return false; }
    bool GetMaxInfluenceRadius(GameObject&, float&) override { return false; }
    bool HasInfluenceRect(GameObject&, bool&) override { return false; }
    bool GetInfluenceRectWidth(GameObject&, float&) override { return false; }
    bool GetInfluenceRectHeight(GameObject&, float&) override { return false; }
    bool SetInfluenceRectWidth(GameObject&, float) override { return false; }
    bool SetInfluenceRectHeight(GameObject&, float) override { return false; }
    bool IsInInfluence(GameObject&, const PathPosition&, bool&) override { return false; }
};

// Has static lifetime because FindController hands out a plain pointer to it. It holds no state,
// so tests can share it.
FixedRadiusController g_controller;

InfluenceController* FindController(const std::string& name)
{
    return name == "fixed" ? &g_controller : nullptr;
}

// Turns a POSIX path into the drive form passed to XMLDocument: /tmp/a.xml becomes Z:\tmp\a.xml.
// Characters are widened one at a time, so the path is expected to be plain ASCII.
std::wstring InfluenceProgramPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : path.string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}
} // namespace

TEST_F(InfluenceTest, TheAreaIsASquareAroundTheInfluencePosition)
{
    GameObjectPtr shop = Make(L"shop", false);
    shop->AddFloat("influenceradius", 3.0f);
    // Radius 3 around (100, 200) covers x from 97 to 103 and y from 197 to 203, edges included.
    // This corner lies about 4.24 away in a straight line, so a circle would leave it out.
    EXPECT_TRUE(IsInInfluence(shop, PathPosition{103, 203, 0}));
    EXPECT_FALSE(IsInInfluence(shop, PathPosition{104, 200, 0}));
    GameObjectPtr visitor = Make(L"visitor", false);
    *visitor->PositionAt(POSITION) = PathPosition{97, 197, 0};
    // The visitor stands on the opposite corner, so the lower edges count as inside too.
    EXPECT_TRUE(IsObjectInInfluence(shop, visitor));
    // The area shrinks to x from 99 to 101, which leaves the visitor at 97 outside.
    SetInfluenceRadius(shop, 1.0f);
    EXPECT_FALSE(IsObjectInInfluence(shop, visitor));
    EXPECT_FALSE(HasInfluenceRect(shop));
}

TEST_F(InfluenceTest, StaffAnswerWithTheirFirstLinkedObject)
{
    GameObjectPtr keeper = Make(L"keeper", true);
    EXPECT_FALSE(HasInfluenceRadius(keeper));
    EXPECT_FLOAT_EQ(GetInfluenceRadius(keeper), 0.0f); // no linked object

    GameObjectPtr enclosure = Make(L"enclosure", false);
    enclosure->AddFloat("influenceradius", 8.0f);
    enclosure->AddFloat("influencerectwidth", 4.0f);
    enclosure->AddFloat("influencerectheight", 5.0f);
    // Links are made by id. The keeper has no influence variables of its own, so the values
    // checked next can only come from the enclosure.
    keeper->ULongListAt(LINKEDOBJECTS)->push_back(enclosure->GetId());
    EXPECT_TRUE(HasInfluenceRadius(keeper));
    EXPECT_FLOAT_EQ(GetInfluenceRadius(keeper), 8.0f);
    EXPECT_TRUE(HasInfluenceRect(keeper));
    EXPECT_FLOAT_EQ(GetInfluenceRectHeight(keeper), 5.0f);
    // Setters follow the link as well: called on the keeper, this changes the enclosure's width
    // from 4 to 6.
    SetInfluenceRectWidth(keeper, 6.0f);
    EXPECT_FLOAT_EQ(*enclosure->FloatAt(INFLUENCERECTWIDTH), 6.0f);

    // An object linked to a staff member takes the staff member's position.
    GameObjectPtr office = Make(L"office", false);
    *keeper->PositionAt(POSITION) = PathPosition{7, 8, 0};
    // The office is not staff, yet its link moves the answer from its own (100, 200) to the
    // keeper's (7, 8).
    office->ULongListAt(LINKEDOBJECTS)->push_back(keeper->GetId());
    EXPECT_EQ(GetInfluencePosition(office), (PathPosition{7, 8, 0}));

    // Two staff members linked to each other do not hand a query back and forth for ever.
    GameObjectPtr a = Make(L"a", true);
    GameObjectPtr b = Make(L"b", true);
    a->ULongListAt(LINKEDOBJECTS)->push_back(b->GetId());
    b->ULongListAt(LINKEDOBJECTS)->push_back(a->GetId());
    // A closed ring of links gives the same result as a staff member with no link: radius 0, and
    // none reported.
    EXPECT_FLOAT_EQ(GetInfluenceRadius(a), 0.0f);
    EXPECT_FALSE(HasInfluenceRadius(a));
    // No value is checked; it is enough that the call returns instead of recursing without end.
    GetInfluencePosition(a);
}

TEST_F(InfluenceTest, TheControllerAnswersFirst)
{
    GameObjectHooks hooks;
    hooks.findInfluenceController = FindController;
    GameObjectHooks::Install(hooks);
    GameObjectPtr feeder = Make(L"feeder", false);
    feeder->AddFloat("influenceradius", 3.0f);
    feeder->AddFloat("maxinfluenceradius", 9.0f);
    // The controller is chosen by this name at the time of each query, so changing the name below
    // takes effect at once.
    feeder->controllerName = "fixed";
    EXPECT_FLOAT_EQ(GetInfluenceRadius(feeder), 42.0f);
    // The controller returns false for the maximum, so the object's own 9 is used.
    EXPECT_FLOAT_EQ(GetMaxInfluenceRadius(feeder), 9.0f); // left to the object
    feeder->controllerName = "unknown";
    // FindController gives null for this name, which leaves the object's own radius of 3.
    EXPECT_FLOAT_EQ(GetInfluenceRadius(feeder), 3.0f);
}

TEST(ObjectCountersTest, NumbersPerKindAndSurviveADocument)
{
    // The counters are shared by the program, so they must be empty for numbering to begin at 1.
    ObjectCounters().clear();
    GameObjectPtr lion(new GameObject(L"lion", L"animals"));
    GameObjectPtr tiger(new GameObject(L"tiger", L"animals"));
    // A kind variable replaces the name as the counter key: the tiger counts under bigcat, while
    // the lion, without one, counts under lion.
    tiger->AddString("kind", "bigcat");
    EXPECT_EQ(NextObjectCounterText(*lion), L"1");
    EXPECT_EQ(NextObjectCounterText(*lion), L"2");
    EXPECT_EQ(NextObjectCounterText(*tiger), L"1");

    testsupport::TempFolder folder;
    const std::wstring path = InfluenceProgramPath(folder.Path() / "counters.xml");
    {
        XMLDocument document;
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(path, XMLDocument::kCreate));
        ASSERT_TRUE(SaveObjectCounters(document));
        ASSERT_TRUE(document.Close());
    }
    // Both counters are disturbed after saving: lion is raised to 7 and bigcat removed. Loading
    // must bring back 2 and 1, so the next numbers are 3 and 2.
    ObjectCounters()[L"lion"] = 7;
    ObjectCounters().erase(L"bigcat");
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
        ASSERT_TRUE(LoadObjectCounters(document));
    }
    EXPECT_EQ(NextObjectCounterText(*lion), L"3");
    EXPECT_EQ(NextObjectCounterText(*tiger), L"2");

    // A document without counters changes nothing.
    ObjectCounters()[L"lion"] = 7;
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(InfluenceProgramPath(folder.Write("other.xml", "<x><y.l>1</y.l></x>\n")),
                                  XMLDocument::kRead));
        EXPECT_FALSE(LoadObjectCounters(document));
    }
    // The failed load left lion at 7, so the next number is 8.
    EXPECT_EQ(NextObjectCounterText(*lion), L"8");
    ObjectCounters().clear();
}

namespace
{
// Stands in for a path as a plain run of bytes. It deletes itself in Destroy, so it must be
// created with new.
struct PathBytes final : PathFindingObject
{
    std::vector<std::uint8_t> bytes;
    void Destroy() override { delete this; }
};

bool SavePathBytes(const GameObject& object, std::vector<std::uint8_t>& bytes)
{
    // The cast is unchecked and relies on the objects handled here being given no other kind of
    // path. Without a path the hook returns false, as there are no bytes to write.
    const auto* path = static_cast<const PathBytes*>(object.GetPath());
    if (!path)
    {
        return false;
    }
    bytes = path->bytes;
    return true;
}

void LoadPathBytes(GameObject& object, const std::vector<std::uint8_t>& bytes)
{
    auto* path = new PathBytes;
    path->bytes = bytes;
    // The object takes over the new path and later ends it through Destroy, so nothing is deleted
    // here.
    object.SetPath(path);
}

bool NameIsParameter(const char* name)
{
    return std::string(name) == "speed";
}
} // namespace

TEST(GameObjectVariablesXmlTest, VariablesAndPathRoundTripThroughADocument)
{
    GameObjectHooks hooks;
    hooks.savePath = SavePathBytes;
    hooks.loadPath = LoadPathBytes;
    hooks.isDataParameter = NameIsParameter;
    GameObjectHooks::Install(hooks);
    testsupport::TempFolder folder;
    const std::wstring file = InfluenceProgramPath(folder.Path() / "object.xml");

    GameObjectPtr source(new GameObject(L"lion", L"animals"));
    source->AddLong("price", 250);
    source->AddFloat("speed", 4.0f); // a data-store parameter: not written
    source->AddVec3("translation", Vec3f(1, 2, 3));
    source->AddULongList("linkedobjects", {3, 9});
    source->AddStringList("tags", {"a", "b"});
    source->AddColor4("glow", Color4f(1.0f, 0.5f, 0.0f, 1.0f));
    auto* path = new PathBytes;
    path->bytes = {0x00, 0xab, 0x7f};
    source->SetPath(path);
    {
        XMLDocument document;
        // Compression is off because the file is searched as plain text further down.
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(file, XMLDocument::kCreate));
        // The variables go into the element that is currently open, so it is entered before saving
        // and left before the document is closed.
        ASSERT_TRUE(document.Enter("object"));
        ASSERT_TRUE(SaveGameObjectVariables(*source, document));
        document.Leave();
        ASSERT_TRUE(document.Close());
    }
    const std::string text = testsupport::ReadFile(folder.Path() / "object.xml");
    EXPECT_NE(text.find("<price.l>250</price.l>"), std::string::npos);
    EXPECT_NE(text.find("<path.st>00ab7f</path.st>"), std::string::npos);
    // The colour is packed into one number, 0xFFFF7F00: alpha and red are 255, green is 0.5 * 255
    // = 127.5 cut to 127, and blue in the lowest byte is 0.
    EXPECT_NE(text.find("<glow.ul>4294934272</glow.ul>"), std::string::npos);
    EXPECT_EQ(text.find("speed"), std::string::npos);

    // Loading fills only the variables the object has, and the path from version 67 on.
    for (std::int32_t version : {66, 67})
    {
        GameObjectPtr target(new GameObject(L"lion", L"animals"));
        // The targets start with values that differ from the saved ones, so each match below must
        // come from the document.
        target->AddLong("price", 0);
        target->AddFloat("speed", 1.0f);
        target->AddVec3("translation", Vec3f());
        target->AddULongList("linkedobjects", {});
        target->AddStringList("tags", {});
        target->AddColor4("glow", Color4f());
        XMLDocument document;
        ASSERT_TRUE(document.Open(file, XMLDocument::kRead));
        ASSERT_TRUE(document.Enter("object"));
        EXPECT_TRUE(LoadGameObjectVariables(document, *target, version));
        EXPECT_EQ(*target->LongAt(PRICE), 250);
        // The speed was never written, so the target keeps its own 1 instead of the source's 4.
        EXPECT_FLOAT_EQ(*target->FloatAt(SPEED), 1.0f);
        EXPECT_EQ(*target->Vec3At(TRANSLATION), Vec3f(1, 2, 3));
        EXPECT_EQ(*target->ULongListAt(LINKEDOBJECTS), (Ids{3, 9}));
        EXPECT_EQ(*target->StringListAtByName("tags"), (std::vector<std::string>{"a", "b"}));
        // Green comes back as 127 / 255, about 0.498, because saving cut it to a whole byte.
        EXPECT_NEAR(target->Color4AtByName("glow")->g, 127.0f / 255.0f, 1e-6f);
        EXPECT_FALSE(target->HasWStringByName("absent"));
        const auto* loaded = static_cast<const PathBytes*>(target->GetPath());
        if (version < kFirstVersionWithPaths)
        {
            // The file holds the path in both rounds; with version 66 it is passed over.
            EXPECT_EQ(loaded, nullptr);
        }
        else
        {
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->bytes, (std::vector<std::uint8_t>{0x00, 0xab, 0x7f}));
        }
    }
    GameObjectHooks::Reset();
}
