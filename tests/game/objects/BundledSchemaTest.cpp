// The variable schema over the bundled data: the types written to exercise it give the
// variables their kinds call for.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class BundledSchemaTest : public BundledSchemaFixture
{
protected:
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder)
    {
        return GameObjectPtr(new GameObject(name, folder));
    }
};
} // namespace

TEST_F(BundledSchemaTest, AnimalsVisitorsAndStaffGetTheirNeeds)
{
    const GameObjectPtr lion = Make(L"lion", L"animal");
    const GameObjectPtr cub = Make(L"lion_cub", L"animal");
    // The adult is past its suckling time and mates; the cub's food starts full, its milk does not.
    EXPECT_EQ(*lion->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{10, 16, 21, 34}));
    EXPECT_FLOAT_EQ(*lion->FloatAtByName("satflesh"), 0.5f);
    EXPECT_EQ(*cub->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{8, 10, 16, 21, 54}));
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satflesh"), 1.0f);
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satmilk"), 0.5f);
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satwater"), 0.6f);
    EXPECT_TRUE(cub->HasULongListByName("listplayactor"));
    EXPECT_TRUE(cub->HasULongListByName("listmilkactor"));

    const GameObjectPtr visitor = Make(L"visitor", L"visitor");
    EXPECT_EQ(*visitor->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{35, 36, 37, 39}));
    EXPECT_TRUE(visitor->HasULongList(LISTRIDEACTOR));
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATISFACTION), 1.0f);
    EXPECT_TRUE(*visitor->BoolAt(NEWTHISMONTH));

    const GameObjectPtr keeper = Make(L"keeper", L"staff");
    EXPECT_EQ(*keeper->LongAt(SALARY), 1200);
    EXPECT_TRUE(keeper->HasUShort(EXPERIENCELEVELCARE));
    EXPECT_TRUE(keeper->HasULongList(LISTWORKACTOR));
    // The catalogue's keeper is the same worker at the catalogue's price, not a bare figure.
    const GameObjectPtr hired = Make(L"zookeeper", L"maintenance");
    EXPECT_EQ(*hired->StringListAt(CONTROLLER), *keeper->StringListAt(CONTROLLER));
    EXPECT_EQ(*hired->StringListAt(SKILLLIST), *keeper->StringListAt(SKILLLIST));
    EXPECT_EQ(*hired->LongAt(PRICE), 600);
    EXPECT_TRUE(hired->HasULongList(LISTWORKACTOR));
}

TEST_F(BundledSchemaTest, FenceVendorAndWaysGetTheirLists)
{
    // The wall's pieces are listed long first: the schema orders them and gives each its step.
    const GameObjectPtr wall = Make(L"stonewall", L"fence");
    EXPECT_EQ(*wall->StringListAt(FENCEPARTLIST), (std::vector<std::string>{"stonewall_short", "stonewall_long"}));
    EXPECT_EQ(*wall->FloatListAt(FENCESTEPSIZELIST), (std::vector<float>{200.0f, 400.0f}));
    // The wooden fence stretches one part to any length: it has no steps.
    const GameObjectPtr fence = Make(L"woodfence", L"fence");
    EXPECT_FALSE(fence->HasFloatList(FENCESTEPSIZELIST));

    const GameObjectPtr bar = Make(L"snackbar", L"building");
    EXPECT_EQ(*bar->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(bar->LongListAt(PROVIDEITEMFEELIST)->size(), 3u);
    EXPECT_EQ(bar->LongListAt(PROVIDEITEMINCOMELIST)->size(), 3u);
    EXPECT_EQ(bar->Int64ListAt(PROVIDEITEMINCOMETOTALLIST)->size(), 3u);
    EXPECT_TRUE(bar->HasLong(FEE));
    EXPECT_TRUE(*bar->BoolAt(OPEN));

    const GameObjectPtr way = Make(L"way", L"special");
    EXPECT_TRUE(way->HasULongList(WAYPOINTLIST));
    EXPECT_TRUE(way->HasInt(WAYTYPE));
    const GameObjectPtr waypoint = Make(L"waypoint", L"special");
    EXPECT_EQ(*waypoint->IntAt(WAYPOINTCIRCLEANGLE), -1);
    EXPECT_EQ(*waypoint->Vec3At(WAYPOINTCIRCLECENTER), Vec3f(-1.0f, -1.0f, -1.0f));
}
