// The bundled small locations of the player's states, each loaded as the game loads it: the avatar
// location, the airport's hall with its portal into the camp hut, and the camp hut's room with the
// building, entrance and camera the room state looks for by marker and its portal back.
#include "BundledLevel.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAIHooks.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/FindObjectByMarker.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using LevelBuilder = bool (*)(const std::filesystem::path&, std::string&, std::string&);

struct Portal
{
    std::string state;
    std::string location;
};

class BundledSmallLocationsTest : public ::testing::Test
{
protected:
    // Builds the level (its maker starts and ends with no singletons alive) and loads it.
    void Load(LevelBuilder build)
    {
        std::string text;
        std::string error;
        ASSERT_TRUE(build(testsupport::BundledDataPath(), text, error)) << error;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        ASSERT_TRUE(testsupport::StartBundledPark(index, layer));
        started = true;
        ASSERT_TRUE(testsupport::LoadLevelText(text));
    }
    void TearDown() override
    {
        if (started)
        {
            testsupport::StopBundledPark();
        }
    }

    static std::vector<Portal> Portals()
    {
        std::vector<Portal> portals;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->TestBool(PORTAL))
            {
                portals.push_back({*object->StringAt(TARGETSTATE), *object->StringAt(TARGETLOCATION)});
            }
        }
        return portals;
    }
    static bool HasMarked(const wchar_t* folder, const wchar_t* marker)
    {
        GameObjectPtr found;
        return FindObjectByMarker(*GAMEOBJECTMANAGER(), found, folder, marker) && found;
    }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    bool started = false;
};
} // namespace

TEST_F(BundledSmallLocationsTest, TheAvatarLocationIsBareGround)
{
    Load(&BuildAvatarLevelText);
    EXPECT_TRUE(Portals().empty());
    EXPECT_TRUE(CAMERASYSTEM()->HasCurrentCamera()) << "the loader gives the location its camera";
}

TEST_F(BundledSmallLocationsTest, TheAirportsPortalLeadsIntoTheCampHutsRoom)
{
    Load(&BuildAirportLevelText);
    const std::vector<Portal> portals = Portals();
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].state, "room");
    EXPECT_EQ(portals[0].location, "camphut");
    EXPECT_TRUE(HasMarked(L"special", AirportEntranceMarker));
}

TEST_F(BundledSmallLocationsTest, TheRoomHoldsTheCampHutTheDressingRoomAndItsCameraAndTheWayBack)
{
    Load(&BuildRoomLevelText);
    EXPECT_TRUE(HasMarked(L"building", L"camphut"));
    EXPECT_TRUE(HasMarked(L"special", L"dressingroom"));
    ASSERT_TRUE(CAMERASYSTEM()->SetMasterByName(L"dressingroom"));
    // Only a camera registered when the level loads has an engine camera to draw through.
    EXPECT_NE(CAMERASYSTEM()->GetMasterCamera(), nullptr);
    // The camera looks at the hut, and the portal back lies ahead of it too, so that a player
    // entering sees both (a camera facing away showed bare grass).
    GameObjectPtr camera;
    GameObjectPtr hut;
    ASSERT_TRUE(FindObjectByMarker(*GAMEOBJECTMANAGER(), camera, L"camera", L"dressingroom") && camera);
    ASSERT_TRUE(FindObjectByMarker(*GAMEOBJECTMANAGER(), hut, L"building", L"camphut") && hut);
    const NiPoint3 eye = CAMERASYSTEM()->GetEyePosition(camera);
    NiPoint3 view = CAMERASYSTEM()->GetViewDirection(camera);
    view.z = 0.0f;
    Point3Unitize(view);
    const auto ahead = [&](const Vec3f& at)
    {
        NiPoint3 towards(at.x - eye.x, at.y - eye.y, 0.0f);
        Point3Unitize(towards);
        return view * towards;
    };
    EXPECT_GT(ahead(*hut->Vec3At(TRANSLATION)), 0.99f);
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->TestBool(PORTAL))
        {
            // Within 45 degrees of the heading; RoomPortalUnderXvfb finds it in the picture.
            EXPECT_GT(ahead(*object->Vec3At(TRANSLATION)), 0.7f) << "the portal lies outside the view";
        }
    }

    const std::vector<Portal> portals = Portals();
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].state, "airport");
    EXPECT_EQ(portals[0].location, "airport_public");
}
