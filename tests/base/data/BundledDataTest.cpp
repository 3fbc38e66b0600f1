// The bundled data tree under data/init loads cleanly, and holds the parameter types the code
// reads from the data store.
#include "DataStoreFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/AttachmentItem.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "tests/support/BundledDataFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
class BundledDataTest : public DataStoreFixture
{
protected:
    DataImpl* StartBundled()
    {
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        EXPECT_TRUE(store->Init());
        return store;
    }
};
} // namespace

TEST_F(BundledDataTest, EveryObjectLoadsWithoutAComplaint)
{
    DataImpl* store = StartBundled();
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    int objects = 0;
    for (const std::wstring& folder : folders)
    {
        if (folder == L"." || folder == L"..")
        {
            continue; // the data folder's own settings files ("datatypes.ini", "distance.ini")
        }
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            GameObjectPtr object;
            ASSERT_TRUE(store->GetObject(object, store->GetObjectName(i, folder), folder));
            ++objects;
        }
    }
    // 14 object types (an animal, a visitor, a fence part, a jambless rail, a heat radiator, a
    // cooling unit and a building each that flattens and that locks its ground among them), the 7
    // environment objects, the 3 quality presets, the resolution list, the GUI style, 17 terraform tools
    // and 12 paint tools (named after the surface they paint; two of them the ways' surfaces),
    // the settings of the 2 framework AI controllers and of the need, market, animal, navigation,
    // actor, interactor list, cell list and need position controllers,
    // 5 facility types (2 items, a special, an upgrade, a service), 2 diseases, a
    // climate, the 27 ground surfaces, the configurations of 16 GUI layers (load screen,
    // message box, modal backdrop, text-edit and load-and-save dialogs, notice, map selection,
    // settings, main menu, user manager, in-game bar, credits, avatar creation, avatar selection,
    // instruction panel, customisation), the two avatar figures (user\zookeeper, user\explorer), the
    // master camera and the market (special\market), the sun (light\master); and the types that
    // exercise the variable schema: a young lion, a keeper, a short fence part and the fence type
    // built of both, a snack bar with a third item (ice cream), the way and the waypoint
    // (special\way, special\waypoint), a door and a stable entered through doors (building\door,
    // building\stable); the park's default marketing campaigns of levels 1 to 5; the ways' types:
    // the gravel way tile and the gravel path that lays it (waytile\gravel, path\gravelpath), a
    // portal and a location entrance (special\portal, special\locationentrance); the movers of the
    // navigation: a seal that swims and dives, a parrot that flies, a riding horse, a hay loft with
    // its ramp and loft and a floating buoy (animal\seal, animal\parrot, animal\horse,
    // building\hayloft, special\buoy); the music lists of the player's states (audio\.); a goat the
    // plain actor controller drives (actor\goat) and a drinking trough (special\drinkingtrough);
    // the build options' catalogue: the ten entries of
    // "all", 22 entries of the categories and their sub-folders, and the configurations of the
    // operator's guide, the category bar and the build options grid; the customisations: the
    // figures' shirt, hat, jacket, medal, name tag, crown, raincoat and its hood (user\avatar_...) and three foods
    // (item\food\carrot, fish, hay); the settings of the door, door animation and trigger
    // animation controllers and the doors they drive (fence\gate, building\slidingdoor,
    // building\revolvingdoor, building\automaticdoor); the settings of the interactor list, cell
    // list and need position controllers; the ways' ground tools (terrain\pathgravel and
    // terrain\pathstone); the lions' life cycle: the lioness, the cadaver (special\cadaver) and the
    // short-lived lion, lioness and cub of animal\lifecycle; a meat feeder (special\meatfeeder);
    // the park's gate (special\entrance) with its controller settings (controller\visitorhome) and
    // the three items it hands out (item\umbrella, item\scarf, item\cap); the settings of the
    // visitor environment controller (controller\visitorenvironment); the figure a new user starts
    // with (user\default); the avatar's clothes (user\avatar_crown, user\avatar_raincoat,
    // user\avatar_rainhood); the settings of the plant, animal and staff environment controllers
    // (controller\plantenvironment, controller\animalenvironment, controller\staffenvironment);
    // what visitors use and leave: a toilet block (building\toiletblock), a bush (plant\bush), a
    // waste bin (decoration\wastebin) and the litter of the snack bar's items (item\colacup,
    // item\burgerwrap, item\icecreamstick); the visitor controller's and the last way cell list's
    // settings (controller\visitorai, controller\lastwaycelllist), the grown-up, child and rioting
    // visitors (visitor\adult, visitor\child, visitor\rioter), and the ways' structures
    // (passage\bridgepiece, passage\bridgestairs, passage\tunnelpiece); the fence catalogue's gates
    // (separator\woodengate with its gate and post, separator\tollgate with its gate) and the toll
    // gate's roof (upgrade\tollgateroof); the ways' own ground tools and the way bulldozer
    // (terrain\gravelway, terrain\stoneway, bulldozer\waybulldozer); a gift shop with the sweet
    // and the umbrella it sells besides a drink and a snack (building\giftshop, item\candyfloss,
    // item\parkumbrella); the seats visitors take: a show hall with rows of seats
    // (building\showhall) and a bench of two single seats (decoration\seatbench with
    // decoration\benchseat and decoration\benchseatright); the park's guest book (special\guestbook);
    // a small ride's station with waiting places (building\ridestation); then
    // the keepers' work: the keeper's work area (staffhome\keeperhome), its tools and the meat it
    // carries (item\rucksack_shit, item\vacuum, item\rucksack_milk, item\milkbottle,
    // item\rucksack_flesh, item\flesh), a meat feeder with the meat hung on it
    // (animaldevice\fleshfeeder, animaldevice\fleshfeeder_food), the butchery that produces it
    // (foodproduction\butchery) and dung (special\dung).
    // Then the wooden fence's post,
    // last post, rail piece and gate (fence\woodfence_j, fence\woodfenceend_j, fence\woodfence_f,
    // fence\woodfence_gate) and the catalogue wooden fence's (separator\woodenfence_j,
    // separator\woodenfenceend_j, separator\woodenfence_f, separator\woodenfence_gate); the stepped
    // stone wall with its post and two pieces (fence\stonewall, fence\stonewall_j,
    // fence\stonewall_long, fence\stonewall_short) and the pieces as the wall tool lays them
    // (separator\stonewall_long, separator\stonewall_short); the magenta fence with its post and
    // rail piece (separator\testfence, separator\testfence_j, separator\testfence_f). A water
    // plant that lives only in a pond (plant\waterlily). The food production controller's settings
    // (controller\foodproduction) and the 23 indications the staff, the animals and the buildings
    // show (indication\happy, blockedanimal, blockedfeeder, emptyflesh, flesh, closed and the
    // animals' complaints), and 34 more for every other status the visitors, animals and staff
    // show above themselves (indication\wait, money, lowanimalworld, the diversity and need
    // labels, the causes of death), so that no status is reported as a missing indication.
    // The login state's music list (login\.).
    // The catalogue's snack kiosk with its price board, canopy and menu
    // board, and its restaurant that levels its ground (service\food\snackkiosk, kioskboard,
    // kioskcanopy, kioskmenu, diner).
    // The disease controller's settings with the diseases its causes bring (controller\disease,
    // disease\cut, gangrene, colic, parching, apathy, mange, worms, blight), the decay and decay
    // morph state controllers' intervals, and the indications locked, breakdown and dump.
    // Plant life and perishables: the settings of the plant decay, emitter, decay destroy and dung
    // emitter controllers (controller\plantdecay, controller\emitter, controller\decaydestroy,
    // controller\shitemitter), a cherry tree with its blossom and cherries (plant\cherrytree,
    // plant\cherryblossom, plant\cherries), food scraps that dissolve (special\foodscraps), a duck
    // pond and its duck (special\duckpond, special\duck) and the three plant complaints left
    // (indication\lowirrigation, lowwaterdepth, highwaterdepth).
    // The cleaner, gardener, mechanic and veterinarian (staff\cleaner, gardener, mechanic,
    // veterinarian) with their work area (staffhome\workarea), their tools (item\rucksack_garbage,
    // rucksack_jerrycan, watergun, rucksack_toolbox, tool, rucksack_firstaid, syringe) and the five
    // indications of jobs they cannot reach (indication\blockedwaste, blockedwastecontainer,
    // blockedplant, blockedride, blockedservice). The objects that play an animation of their own
    // (decoration\parkclock, decoration\flowertub, special\performer, special\railsignal,
    // special\sparkle) and the settings of their controllers and of the editor markers' one
    // (controller\systemtimeanim, decayanim, mountedentertainer, railtriggeranim, syncanim,
    // editmode).
    // The statistics screen's five layers' configurations (menucontrollers\statistic,
    // statistic_tabmode, statistic_chartmode with its "graphcolors", statistic_guestbook,
    // statistic_guestbookentry).
    // Rail rides: the park train with its cars, track piece, pillar and rail-side trigger, a
    // carousel and its cart (ride\.), the train's station and an arcade (building\trainstation,
    // building\arcade), the rail ends (special\railendback, special\railendfront), two ride
    // diseases (disease\ridesickness, ridecollapse) and the four track problems a station shows
    // (indication\norailtrack, brokenrailtrack, novehicle, railtracktooshort).
    // The grass decals' settings (environment\decals).
    // The animal list's two layers' configurations (menucontrollers\animallist, animallistentry).
    // The animal status' four layers' configurations (menucontrollers\animalstatus, animalstatus_care,
    // animalstatus_feat, animalstatus_feat_entry).
    // The plant, facility and visitor lists' six layers' configurations (menucontrollers\plantlist,
    // plantlistentry, facilitylist, facilitylistentry, visitorlist, visitorlistentry).
    // The configurations of the goods, skills, upgrades and colour-setting screens, the object
    // information panel, the front menu, the staff list and its rows and the help sheet.
    // The radar map's frame (menucontrollers\radarmap).
    // The meadow's swing boat with its two upgrades (building\swingboat, upgrade\swingboatcanopy,
    // swingboatlights).
    // The shop: the default shop (special\defaultkontor) and the gift shop's catalogue, the keeper's
    // clothes (shop\clothes\strawhat, raincape), the stable's goods (shop\stable\saddle, whistle,
    // haynet) and a garden gnome (shop\garden\gnome).
    // The achievement menu's and the trade shop's configurations (menucontrollers\inventory, shop).
    // The front menu's build-option and inventory bars' configurations
    // (menucontrollers\frontmenu_buildoptions, frontmenu_inventory, the latter with its active states).
    // The keeper's whistle the quests give (item\whistle).
    // The avatar's money gift (item\moneygift).
    // The indications that name their pictures and had no entry before (indication\herdsize,
    // temperature, sympathy, swim, ride, shopping, waterplant, cleanshit, fillfeeder, repair).
    // The avatar's shop and command ring's configurations (menucontrollers\shopping, command).
    // The need status panel's configuration (menucontrollers\needstatus).
    // The park's trade office (building\tradeoffice) and its shop's goods (shop\tradeoffice\parkmap,
    // lantern, keeperbadge).
    // The settings objects of the data folder itself (the direct camera controller's among them)
    // are not counted here.
    EXPECT_EQ(objects, 485);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(CountDebug(L"has no defined data type"), 0);
    EXPECT_EQ(CountDebug(L"multiple import entries"), 0);
    EXPECT_EQ(CountDebug(L"does not read as"), 0);
    EXPECT_EQ(CountDebug(L"not found"), 0);
}

TEST_F(BundledDataTest, EveryActorTurnsOnTheSpotOnLandInTheWaterAndInTheAir)
{
    // A turn animation turns by its type's motion: without one the turn would never end. The
    // navigation reads the sign, left negative and right positive; the camera steers itself.
    // In the water and in the air the turns are their own animations with their own motions.
    DataImpl* store = StartBundled();
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    int walkers = 0;
    for (const std::wstring& folder : folders)
    {
        if (folder == L"." || folder == L"..")
        {
            continue;
        }
        for (std::uint32_t i = 0; i < store->GetObjectCount(folder); ++i)
        {
            GameObjectPtr object;
            const std::wstring name = store->GetObjectName(i, folder);
            ASSERT_TRUE(store->GetObject(object, name, folder));
            const bool actor = object->HasBoolByName("actor") && *object->BoolAtByName("actor");
            const bool camera = object->HasBoolByName("camera") && *object->BoolAtByName("camera");
            if (!actor || camera)
            {
                continue;
            }
            SCOPED_TRACE(testing::PrintToString(folder + L"\\" + name));
            const std::pair<const char*, std::pair<const char*, const char*>> moves[] = {
                {"movewalk", {"moveturnleft", "moveturnright"}},
                {"moveswim", {"movewturnleft", "movewturnright"}},
                {"movefly", {"movefturnleft", "movefturnright"}},
            };
            for (const auto& [move, turns] : moves)
            {
                if (!object->HasVec3ByName(move))
                {
                    continue;
                }
                walkers += move == std::string("movewalk") ? 1 : 0;
                ASSERT_TRUE(object->HasVec3ByName(turns.first)) << turns.first;
                ASSERT_TRUE(object->HasVec3ByName(turns.second)) << turns.second;
                EXPECT_LT(object->Vec3AtByName(turns.first)->z, 0.0f) << turns.first;
                EXPECT_GT(object->Vec3AtByName(turns.second)->z, 0.0f) << turns.second;
            }
        }
    }
    // Visitors, staff, animals, the goat and the two avatar figures at least.
    EXPECT_GE(walkers, 8);
}

TEST_F(BundledDataTest, AnimalPlantAndBuildingTakeTheirImports)
{
    StartBundled();
    DataObjectRef lion(L"lion", L"animal");
    ASSERT_TRUE(lion);
    EXPECT_TRUE(*lion->BoolAt(ANIMAL));
    EXPECT_EQ(*lion->StringAt(KIND), "lion");
    EXPECT_EQ(*lion->LongAt(PRICE), 4500);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SPEED), 1.2f);     // from biganimal
    EXPECT_FLOAT_EQ(*lion->FloatAt(MAXSPEED), 16.0f); // its own value wins
    EXPECT_EQ(*lion->StringListAt(GRAPHICARRAY), (std::vector<std::string>{"adult", "baby"}));
    EXPECT_FLOAT_EQ(*lion->FloatAtByName("needflesh"), 0.003f);
    EXPECT_FLOAT_EQ(*lion->FloatAtByName("speedwater"), 0.05f); // from biganimal
    EXPECT_EQ(*lion->Vec3AtByName("movewalk"), Vec3f(1.5f, 0, 0));

    DataObjectRef oak(L"oak", L"plant");
    ASSERT_TRUE(oak);
    EXPECT_TRUE(*oak->BoolAt(PLANT));
    EXPECT_FLOAT_EQ(*oak->FloatAt(DECAYSPEED), 0.01f);
    EXPECT_EQ(*oak->Vec3AtByName("size"), Vec3f(600, 600, 1400));

    DataObjectRef kiosk(L"kiosk", L"building");
    ASSERT_TRUE(kiosk);
    EXPECT_TRUE(*kiosk->BoolAt(BUILDING));
    // Its radius is a default the object's creation snaps; INFLUENCERADIUS itself is run-time state.
    EXPECT_FLOAT_EQ(*kiosk->FloatAt(DEFAULTINFLUENCERADIUS), 1200.0f);
    EXPECT_FALSE(kiosk->HasFloat(INFLUENCERADIUS));
    // A stand is no market: served by the market controller it was taken for the park's market.
    for (const auto& [name, folder] : {std::pair<const wchar_t*, const wchar_t*>{L"kiosk", L"building"},
                                       std::pair<const wchar_t*, const wchar_t*>{L"snackkiosk", L"service\\food"}})
    {
        DataObjectRef stand(name, folder);
        ASSERT_TRUE(stand);
        const std::vector<std::string> controllers =
            stand->HasStringList(CONTROLLER) ? *stand->StringListAt(CONTROLLER) : std::vector<std::string>();
        EXPECT_EQ(std::count(controllers.begin(), controllers.end(), "market"), 0)
            << (folder == std::wstring(L"building") ? "kiosk" : "snack kiosk");
    }
    EXPECT_EQ(*kiosk->StringListAt(PROVIDEITEMLIST), (std::vector<std::string>{"item\\burger", "item\\cola"}));
    EXPECT_EQ(*kiosk->LongAt(MAINTENANCE), 5); // from building
    EXPECT_TRUE(*kiosk->BoolAt(INTERACTORFRONT));
    EXPECT_FLOAT_EQ(*kiosk->FloatAt(INTERACTORDISTANCE), 30.0f);
    EXPECT_EQ(*kiosk->StringAt(ACCOUNTTYPE), "food");
    // What visitors pay: items and services have a price, a most and a default fee; the plain
    // visitor's class is 1.
    DataObjectRef burger(L"burger", L"item");
    ASSERT_TRUE(burger);
    EXPECT_EQ(*burger->LongAt(PRICE), 4);
    EXPECT_EQ(*burger->LongAt(MAXFEE), 8);
    EXPECT_EQ(*burger->LongAt(DEFAULTFEE), 5);
    DataObjectRef toilet(L"toilet", L"service");
    ASSERT_TRUE(toilet);
    EXPECT_EQ(*toilet->LongAt(MAXFEE), 2);
    EXPECT_EQ(*toilet->StringAt(ACCOUNTTYPE), "service");

    // Animals and visitors accept each other's collision type, so that they avoid each other.
    DataObjectRef visitor(L"visitor", L"visitor");
    ASSERT_TRUE(visitor);
    EXPECT_EQ(*visitor->ULongAt(ATTRACTIVENESSLEVEL), 1u);
    const auto accepts = [](const DataObjectRef& a, const DataObjectRef& b)
    {
        const auto& names = *a->StringListAt(COLLISIONCONTEXTADD);
        return std::find(names.begin(), names.end(), *b->StringAt(COLLISIONTYPE)) != names.end();
    };
    EXPECT_TRUE(accepts(lion, visitor));
    EXPECT_TRUE(accepts(visitor, lion));

    // The collar fits every big animal through its cast reference.
    DataObjectRef collar;
    EXPECT_TRUE(ResolveAttachmentItem(L"animal", lion.GetObject().Get(), collar, L"biganimal_collar"));
    EXPECT_FALSE(ResolveAttachmentItem(L"animal", lion.GetObject().Get(), collar, L"lion"));
    EXPECT_FALSE(ResolveAttachmentItem(L"plant", lion.GetObject().Get(), collar, L"biganimal_collar"));
}

// A fence tool's build object gives the shortest part and the drag that collapses onto its start
// by its size on the axis the fence runs along: a fence must not take other lengths along x than
// along y.
TEST_F(BundledDataTest, FenceBuildObjectsAreAsWideAlongXAsAlongY)
{
    StartBundled();
    const std::pair<const wchar_t*, const wchar_t*> fences[] = {
        {L"woodfence", L"fence"},
        {L"stonewall", L"fence"},
        {L"woodenfence", L"separator"},
        {L"testfence", L"separator"},
    };
    for (const auto& [name, folder] : fences)
    {
        DataObjectRef fence(name, folder);
        ASSERT_TRUE(fence) << name;
        ASSERT_TRUE(fence->HasVec3ByName("size")) << name;
        const Vec3f size = *fence->Vec3AtByName("size");
        EXPECT_EQ(size.x, size.y) << name;
        EXPECT_GT(size.x, 0.0f) << name;
    }
}

TEST_F(BundledDataTest, TheMasterCameraCarriesWhatTheCameraSystemReads)
{
    StartBundled();
    DataObjectRef master(L"master", L"camera");
    ASSERT_TRUE(master);
    for (const KeyId key : {NEARPLANE, FARPLANE, LODSCALE, MARGIN})
    {
        EXPECT_TRUE(master->HasFloat(key)) << key;
    }
    EXPECT_LT(*master->FloatAt(NEARPLANE), *master->FloatAt(FARPLANE));
    EXPECT_FLOAT_EQ(*master->FloatAt(MARGIN), 20.0f);
    // It travels by the navigation's target moves, as actors do.
    EXPECT_TRUE(master->TestBool(ACTOR));
    // The floor and ceiling, the walking mode and the locks are run-time state that saved games
    // keep: the type does not give them (typed keys are left out of saves), it starts the mode and
    // the locks through its "default" keys.
    for (const KeyId state : {MINHEIGHT, MAXHEIGHT})
    {
        EXPECT_FALSE(master->HasFloat(state)) << state;
    }
    for (const KeyId state : {GRAVITYMODE, LOCKZOOM, LOCKMOVE, LOCKTAKEOFF, LOCKTOUCHDOWN, LOCKDIRECTION})
    {
        EXPECT_FALSE(master->HasBool(state)) << state;
    }
    ASSERT_TRUE(master->HasBool(FOVBYWIDTH));
    EXPECT_FALSE(*master->BoolAt(FOVBYWIDTH));
    // The player's view fills the screen: no letterbox.
    EXPECT_FALSE(master->HasFloat(ASPECT));
    // What the direct camera controller walks and flies it with: looking down at the distance,
    // the locks off, and a motion for each of its fourteen animations.
    EXPECT_LT(*master->FloatAt(DEFAULTPITCH), 0.0f);
    EXPECT_LT(*master->FloatAt(MINPITCH), *master->FloatAt(MAXPITCH));
    EXPECT_LT(*master->FloatAt(MINDISTANCE), *master->FloatAt(MAXDISTANCE));
    for (const char* start : {"defaultgravitymode", "defaultlockzoom", "defaultlockmove", "defaultlocktakeoff",
                              "defaultlocktouchdown", "defaultlockdirection"})
    {
        ASSERT_TRUE(master->HasBoolByName(start)) << start;
        EXPECT_FALSE(*master->BoolAtByName(start)) << start;
    }
    for (const char* motion : {"movestand", "moveturnleft", "moveturnright", "movewalk", "movewalkback",
                               "movesidewalkleft", "movesidewalkright", "movefstand", "movefly", "moveflyup",
                               "moveflydown", "movesideflyleft", "movesideflyright", "moveflyback"})
    {
        EXPECT_TRUE(master->HasVec3ByName(motion)) << motion;
    }
    EXPECT_GT(master->Vec3AtByName("moveflyup")->z, 0.0f);
    EXPECT_LT(master->Vec3AtByName("moveflydown")->z, 0.0f);
    DataObjectRef settings(L"directcameracontroller", L".");
    ASSERT_TRUE(settings);
    for (const char* key : {"screenmargin", "turnspeed", "turnspeedkey", "flyspeed", "zoomspeed", "zoomattenuation",
                            "pitchspeed", "maxcameraheight"})
    {
        EXPECT_TRUE(settings->HasFloatByName(key)) << key;
    }
}

TEST_F(BundledDataTest, TheTypesTheCodeReadsAreDeclared)
{
    DataImpl* store = StartBundled();
    // Parameters the data-store code reads only when they hold exactly this type.
    const std::pair<const char*, const char*> read[] = {
        {"graphicarray", "string_vector"},
        {"camera", "bool"},
        {"defaultpitch", "float"},
        {"mindistance", "float"},
        {"maxdistance", "float"},
        {"viewheight", "float"},
        {"defaultzoom", "float"},
        {"defaultdirection", "float"},
        {"nearplane", "float"},
        {"farplane", "float"},
        {"lodscale", "float"},
        {"margin", "float"},
        {"defaultgravitymode", "bool"},
        {"defaultlockzoom", "bool"},
        {"defaultlockmove", "bool"},
        {"defaultlocktakeoff", "bool"},
        {"defaultlocktouchdown", "bool"},
        {"defaultlockdirection", "bool"},
        {"fovbywidth", "bool"},
        {"aspect", "float"},
        {"graphiccast", "string_vector"},
        {"sourcenodenamearray", "string_vector"},
        {"normalmaparray", "string_vector"},
        {"defaulttexturearray", "string_vector"},
        {"graphictexture", "string_vector"},
        {"graphicsizex", "float_vector"},
        {"graphicsizey", "float_vector"},
        {"graphicsizez", "float_vector"},
        {"graphicscale", "float_vector"},
        {"graphictimescale", "float_vector"},
        {"graphicfurlength", "float_vector"},
        {"graphicfurbrightness", "float_vector"},
        {"graphictexpagecount", "long_vector"},
        {"size", "vec3float"},
        {"morphscale", "float"},
        {"morphtimescale", "float"},
        {"showdistance", "float"},
        {"neardistance", "float"},
        {"fardistance", "float"},
        {"hidedistance", "float"},
        {"shadowculldistance", "float"},
        {"cast", "string"},
        {"kind", "string"},
        {"staff", "bool"},
        {"fence", "bool"},
        {"jamb", "bool"},
        {"jamblessrail", "bool"},
        {"rail", "bool"},
        {"gate", "bool"},
        {"fencestepsizelist", "float_vector"},
        {"fencepart", "bool"},
        {"maxheightchange", "float"},
        {"buildedge", "bool"},
        {"buildedgeswitchdistance", "float"},
        {"buildedgemindistance", "float"},
        {"gripheight", "float"},
        {"deepness", "float"},
        {"connectiondistance", "float"},
        {"maxinfluenceradius", "float"},
        {"defaultinfluenceradius", "float"},
        {"sourcenodename", "string"},
        {"parentnodename", "string"},
        {"texturelayer", "string"},
        {"parentmorphstate", "string"},
        {"parentslotlist", "string_vector"},
        {"texturesetindex", "ulong"},
        {"attachmentcastreference", "string_vector"},
        {"additionalattachmentfolderlist", "string_vector"},
        {"controller", "string_vector"},
        {"basicupdateinterval", "long"},
        {"interval", "long"},
        {"multiplicator", "long"},
        {"needscale", "float"},
        {"speedscale", "float"},
        {"decreaseinterval", "long"},
        {"maxrange", "float"},
        {"interactdistance", "float"},
        {"interactsideway", "float"},
        {"interactordistance", "float"},
        {"interactorsideway", "float"},
        {"interactorfront", "bool"},
        {"interactorflank", "bool"},
        {"interactorreverse", "bool"},
        {"interactoranydirection", "bool"},
        // Per-need and per-animation parameters of the bundled objects.
        {"needwater", "float"},
        {"speedwater", "float"},
        {"offereat", "float"},
        {"offerdrink", "float"},
        {"offerrelax", "float"},
        {"offertoilet", "float"},
        // The kinds and type values the variable schema reads.
        {"visitor", "bool"},
        {"vendor", "bool"},
        {"way", "bool"},
        {"waypoint", "bool"},
        {"durationlactation", "long"},
        {"defaultage", "long"},
        {"basesalary", "long"},
        {"fencepartlist", "string_vector"},
        {"needeat", "float"},
        {"needdrink", "float"},
        {"needtoilet", "float"},
        {"needride", "float"},
        {"needmilk", "float"},
        {"needplay", "float"},
        {"needcare", "float"},
        // The AI parameter tables.
        {"maxfee", "long"},
        {"defaultfee", "long"},
        {"price", "long"},
        {"maintenance", "long"},
        {"attractiveness", "float"},
        {"warming", "bool"},
        {"cooling", "bool"},
        {"roofing", "bool"},
        {"provideitemlist", "string_vector"},
        {"upgradelist", "string_vector"},
        {"diseasecure", "string"},
        {"scaleneedrest", "float"},
        {"contagious", "bool"},
        // Influence areas and the ground under buildings.
        {"heatradiator", "bool"},
        {"coolingunit", "bool"},
        {"maxinfluenceoffset", "vec3float"},
        {"terraformer", "bool"},
        {"groundlocker", "bool"},
        {"movewalk", "vec3float"},
        {"timewalk", "float"},
        {"timestand2walk", "float"},
        {"timewalk2stand", "float"},
        // The GUI layers' own keys.
        {"guibuttonalphasensitiveexceptions", "string_vector"},
        {"customtext", "string_vector"},
        {"customtextalignment", "string_vector"},
        {"customtextalignmenthor", "string_vector"},
        {"customtextalignmentver", "string_vector"},
        {"customtextfont", "string_vector"},
        {"customtextsize", "ushort_vector"},
        {"customtextcolorr", "float_vector"},
        {"customtextcolorg", "float_vector"},
        {"customtextcolorb", "float_vector"},
        {"customtextcolora", "float_vector"},
        // The light system's keys and the graphic settings' shadow factor.
        {"light", "bool"},
        {"attenuation", "vec3float"},
        {"spotangle", "float"},
        {"spotexponent", "float"},
        {"ambient", "color3"},
        {"diffuse", "color3"},
        {"specular", "color3"},
        {"dimmer", "float"},
        {"defaultdirection", "float"},
        {"defaultpitch", "float"},
        {"defaultshadowfactor", "float"},
        // The audio settings.
        {"soundmindistance", "float"},
        {"soundmaxdistance", "float"},
        {"musicminvolumeheight", "float"},
        {"musicmaxvolumeheight", "float"},
        {"musicminvolumefactor", "float"},
        {"environmentsoundminvolumeheight", "float"},
        {"environmentsoundmaxvolumeheight", "float"},
        {"environmentsoundminvolumefactor", "float"},
        {"environmentsoundvolumefactor", "float"},
        // Way tiles, doors and seats, portals and entrances.
        {"wayobjectfolderlist", "string_vector"},
        {"waytileobject", "bool"},
        {"waytileobjectlist", "string_vector"},
        {"actor", "bool"},
        {"collisiontype", "string"},
        {"collisionradius", "float"},
        {"door", "bool"},
        {"doorlist", "string_vector"},
        {"stairheight", "float"},
        {"interactorright", "bool"},
        {"interactorback", "bool"},
        {"interactorleft", "bool"},
        {"mountable", "bool"},
        {"vehicle", "bool"},
        {"trailer", "bool"},
        {"catwalk", "bool"},
        {"portal", "bool"},
        {"multitargetportal", "bool"},
        {"locationentrance", "bool"},
        // The shop catalogue: a shop's folders and filter, the item kinds it keeps lists of.
        {"kontor", "string_vector"},
        {"kontorfilter", "string_vector"},
        {"clothes", "bool"},
        {"fodder", "bool"},
        {"horseaccessory", "bool"},
        {"humanaccessory", "bool"},
        {"decoration", "bool"},
        {"tack", "bool"},
        {"traintool", "bool"},
        {"actor", "bool"},
    };
    for (const auto& [name, type] : read)
    {
        EXPECT_EQ(store->GetParameterType(name), type) << name;
    }
    // Run-time state is never typed: typed keys are left out of saved games.
    for (const char* state : {"translation",
                              "rotation",
                              "active",
                              "objectname",
                              "open",
                              "morphstate",
                              "dimension",
                              "parentid",
                              "linkedobjects",
                              "objectsetidlist",
                              "needlist",
                              "satwater",
                              "listwater",
                              "listwatervalue",
                              "listwaterpos",
                              "poswater",
                              "objectscancenter",
                              "colliderscancenter",
                              "newcelllist",
                              "newinteractorlist",
                              "colliderlist",
                              "colliding",
                              "invisible",
                              "entranceheight",
                              "fronttranslation",
                              "backtranslation",
                              "objectmarker",
                              "targetstate",
                              "targetlocation",
                              "targetstatelist",
                              "targetlocationlist",
                              "locationentrancefor",
                              "gravitymode",
                              "minheight",
                              "maxheight",
                              "pitch",
                              "offset",
                              "lockzoom",
                              "lockmove",
                              "locktakeoff",
                              "locktouchdown",
                              "lockdirection",
                              "decay",
                              "influenceradius",
                              "influencerectwidth",
                              "influencerectheight",
                              "influenceoffset",
                              "colorfortexset0",
                              "colorfortexset1",
                              "colorfortexset2",
                              "colorfortexset3",
                              "sex",
                              "watchedspecieslist"})
    {
        EXPECT_EQ(store->GetParameterType(state), "") << state;
    }
}

TEST_F(BundledDataTest, TerrainAndGroundSurfaceSettingsReadAsTheirTypes)
{
    DataImpl* store = StartBundled();
    for (const char* key : {"groundtorockheight", "defaultterrainheight", "minterrainheight", "maxterrainheight",
                            "plateaustepheight", "maxradius", "defaultheight", "relaxation", "surfaceglossiness05",
                            "terraformoffsetobject", "terraformoffsetfence"})
    {
        EXPECT_EQ(store->GetParameterType(key), "float") << key;
    }
    EXPECT_EQ(store->GetParameterType("price"), "long");
    EXPECT_EQ(store->GetParameterType("surface25"), "string");
    for (const char* key : {"waterleakage", "rainirrigation", "secondsperfullmaptraversal", "meldspeed",
                            "defaultirrigation", "irrigation"})
    {
        EXPECT_EQ(store->GetParameterType(key), "float") << key;
    }
    EXPECT_EQ(store->GetParameterType("soluble"), "bool");
    EXPECT_EQ(store->GetParameterType("domaptraversal"), "bool");
    EXPECT_EQ(store->GetParameterType("interval"), "long");
    DataObjectRef grass(L"grass02", L"ground");
    ASSERT_TRUE(grass);
    EXPECT_TRUE(grass->TestBool(SOLUBLE));
    for (const wchar_t* name : {L"terrain", L"groundsurfacemanager", L"terraform", L"ecosim", L"achievement"})
    {
        DataObjectRef settings(name, L".");
        EXPECT_TRUE(settings) << "missing settings object";
    }
    // The platform names the park's daily evaluation reports to.
    DataObjectRef names(L"achievement", L".");
    ASSERT_TRUE(names);
    for (const char* list : {"achievementlist", "achievementstatlist", "leaderboardlist"})
    {
        ASSERT_TRUE(names->HasStringListByName(list)) << list;
        EXPECT_FALSE(names->StringListAtByName(list)->empty()) << list;
    }
    // The bank: one limit and one unblock limit per account type, every type the program books.
    DataObjectRef bank(L"ecosim", L".");
    ASSERT_TRUE(bank);
    const std::vector<std::string>& accounts = *bank->StringListAtByName("accounttypelist");
    EXPECT_EQ(bank->LongListAtByName("accountlimitlist")->size(), accounts.size());
    EXPECT_EQ(bank->LongListAtByName("accountdelimitlist")->size(), accounts.size());
    for (const char* booked : {"construction", "plant", "animal", "salary", "ground", "interest", "facilitysale",
                               "animalsale", "fodder", "entrancefee", "service"})
    {
        EXPECT_NE(std::find(accounts.begin(), accounts.end(), booked), accounts.end()) << booked;
    }
    EXPECT_EQ(store->GetParameterType("interestrate"), "float");
    DataObjectRef raise(L"raise", L"terrain");
    ASSERT_TRUE(raise);
    // Every paint tool names a ground surface and has its price.
    for (const wchar_t* surface :
         {L"snow", L"grass", L"lawn", L"earth", L"sand", L"desert", L"steppe", L"mud", L"pebbles", L"forestfloor"})
    {
        DataObjectRef paint(surface, L"terrain");
        ASSERT_TRUE(paint) << "missing paint tool";
        EXPECT_TRUE(DataObjectRef(surface, L"ground")) << "paints no surface";
        EXPECT_TRUE(paint->HasLong(PRICE));
    }
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(CountDebug(L"has no defined data type"), 0);
    EXPECT_EQ(CountDebug(L"does not read as"), 0);
}

TEST_F(BundledDataTest, GraphicVariablesComeFromTheTypeAndDistanceData)
{
    StartBundled();
    FolderFileIndex index(BundledDataFolder());
    index.folders = {L"init"};
    index.Rebuild();
    UseGraphicVariables(&index);
    GameObjectPtr lion(new GameObject(L"lion", L"animal"));
    UseGraphicVariables(nullptr);

    EXPECT_EQ(*lion->StringAt(CAST), "lion");
    EXPECT_EQ(*lion->Vec3At(DIMENSION), Vec3f(110.0f, 40.0f, 60.0f));
    const double base = std::cbrt(110.0 * 40.0 * 60.0);
    EXPECT_NEAR(lion->nearDistance, 20.0 * base, 1e-3);
    EXPECT_NEAR(lion->farDistance, 60.0 * base, 1e-3);
    EXPECT_NEAR(lion->hideDistance, 120.0 * base, 1e-3);
    EXPECT_NEAR(lion->shadowCullDistance, 40.0 * base, 1e-3);
    // No show distance: one would draw the lion only within it plus its half-length of the
    // camera, which watches the park from 1500 and more.
    EXPECT_FLOAT_EQ(lion->showDistance, 0.0f);
    EXPECT_EQ(lion->visibilityMode, 0);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SCALE), 1.0f);
    EXPECT_EQ(*lion->StringAt(DEFAULTTEXTURE), "lion_tan");
    EXPECT_EQ(*lion->LongAt(TEXTUREINDEX), 0);
    EXPECT_GT(lion->boundingRadius, 120.0f);
}

// Sizes are world units, as positions are, and a cell is 200 of them: a size written in metres
// leaves an animal a hundredth of its length, so a hunter's reach (the two bodies and a margin)
// never covers its prey, and a building a speck that blocks nothing. Every animal and building
// type of the data, through the same derivation the game uses, measured in cells.
TEST_F(BundledDataTest, AnimalsAndBuildingsAreSizedInWorldUnits)
{
    DataImpl* store = StartBundled();
    FolderFileIndex index(BundledDataFolder());
    index.folders = {L"init"};
    index.Rebuild();
    constexpr float kCell = 200.0f;
    struct Bounds
    {
        float least; // cells, each side of the whole body
        float most;
    };
    // From a parrot to a giraffe; from a door's thickness to a large hall, at least as tall as a door.
    constexpr Bounds kAnimalSide{0.05f, 3.0f};
    constexpr Bounds kBuildingSide{0.05f, 15.0f};
    constexpr Bounds kBuildingHeight{1.0f, 10.0f};
    const auto inBounds = [](float cells, Bounds bounds) { return cells >= bounds.least && cells <= bounds.most; };

    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    int animals = 0;
    int buildings = 0;
    UseGraphicVariables(&index);
    for (const std::wstring& folder : folders)
    {
        if (folder == L"." || folder == L"..")
        {
            continue; // the schema and the data folder's own settings
        }
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::wstring name = store->GetObjectName(i, folder);
            const DataObjectRef type(name, folder);
            const bool animal = type && type->TestBool(ANIMAL);
            // The buildings' shared base is never placed: it has no body of its own.
            const bool building = type && type->TestBool(BUILDING) && name != L"building";
            if (!animal && !building)
            {
                continue;
            }
            SCOPED_TRACE(std::string(folder.begin(), folder.end()) + "\\" + std::string(name.begin(), name.end()));
            GameObjectPtr object(new GameObject(name, folder));
            ASSERT_TRUE(object->HasVec3(DIMENSION));
            const Vec3f cells = *object->Vec3At(DIMENSION) * (2.0f / kCell);
            if (animal)
            {
                ++animals;
                EXPECT_TRUE(inBounds(cells.x, kAnimalSide)) << "length " << cells.x << " cells";
                EXPECT_TRUE(inBounds(cells.y, kAnimalSide)) << "width " << cells.y << " cells";
                EXPECT_TRUE(inBounds(cells.z, kAnimalSide)) << "height " << cells.z << " cells";
            }
            else
            {
                ++buildings;
                EXPECT_TRUE(inBounds(cells.x, kBuildingSide)) << "length " << cells.x << " cells";
                EXPECT_TRUE(inBounds(cells.y, kBuildingSide)) << "width " << cells.y << " cells";
                EXPECT_TRUE(inBounds(cells.z, kBuildingHeight)) << "height " << cells.z << " cells";
            }
        }
    }
    UseGraphicVariables(nullptr);
    // The lions and the leopard, the stable and the shops among them: the scan found the types.
    EXPECT_GE(animals, 8);
    EXPECT_GE(buildings, 10);
}

TEST_F(BundledDataTest, TheAudioSettingsHoldTheirNineFloats)
{
    StartBundled();
    const DataObjectRef settings(L"audiosettings", L".");
    ASSERT_TRUE(settings);
    for (const char* key :
         {"soundmindistance", "soundmaxdistance", "musicminvolumeheight", "musicmaxvolumeheight",
          "musicminvolumefactor", "environmentsoundminvolumeheight", "environmentsoundmaxvolumeheight",
          "environmentsoundminvolumefactor", "environmentsoundvolumefactor"})
    {
        EXPECT_TRUE(Config::HasFloat(key, settings)) << key;
    }
    EXPECT_FLOAT_EQ(Config::GetFloat("soundmaxdistance", settings, nullptr, 0.0f), 3400.0f);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(CountDebug(L"does not read as"), 0);
}

TEST_F(BundledDataTest, PlacedObjectTypesCarryTheirGraphicVariables)
{
    StartBundled();
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        bool tinted; // the texture sets' starting tints are given
    };
    for (const Case& c : {Case{L"lion", L"animal", false}, Case{L"kiosk", L"building", true},
                          Case{L"oak", L"plant", true}, Case{L"fencepart", L"fence", false},
                          Case{L"jamblessrail", L"fence", false}, Case{L"visitor", L"visitor", false}})
    {
        SCOPED_TRACE(std::string(c.folder, c.folder + std::wcslen(c.folder)));
        const DataObjectRef type(c.name, c.folder);
        ASSERT_TRUE(type);
        EXPECT_TRUE(type->TestBool(GRAPHIC));
        EXPECT_TRUE(type->TestBool(SHADOW));
        EXPECT_EQ(type->HasColor4ByName("initcolorfortexset0"), c.tinted);
        // The tints themselves are run-time state: a type that gave them would keep every object
        // of it from being made whole.
        EXPECT_FALSE(type->HasColor4(COLORFORTEXSET0));
    }
    const DataObjectRef kiosk(L"kiosk", L"building");
    ASSERT_TRUE(kiosk);
    EXPECT_EQ(*kiosk->UShortAt(NUMLAYER), 1);
    EXPECT_EQ(*kiosk->Color4AtByName("initcolorfortexset3"), NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    // The quality presets' shadow switch reads as the same bool.
    const DataObjectRef low(L"low", L"config");
    ASSERT_TRUE(low);
    EXPECT_TRUE(low->HasBool(SHADOW));
    EXPECT_FALSE(low->TestBool(SHADOW));
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(CountDebug(L"does not read as"), 0);
}

TEST_F(BundledDataTest, TheAvatarListNamesAvatarFiguresOfTheData)
{
    StartBundled();
    DataObjectRef list(L"avatar", L".");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->HasStringListByName("avatarlist"));
    const std::vector<std::string>& figures = *list->StringListAtByName("avatarlist");
    EXPECT_GE(figures.size(), 2u);
    for (const std::string& path : figures)
    {
        SCOPED_TRACE(path);
        const std::size_t slash = path.find('\\');
        ASSERT_NE(slash, std::string::npos);
        DataObjectRef figure(std::wstring(path.begin() + static_cast<std::ptrdiff_t>(slash) + 1, path.end()),
                             std::wstring(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(slash)));
        ASSERT_TRUE(figure);
        EXPECT_TRUE(figure->TestBool(AVATAR));
        EXPECT_TRUE(figure->TestBool(ACTOR));
    }
}

TEST_F(BundledDataTest, EveryStaffKindCarriesItsToolsAndTheVeterinarianLearnsEveryCure)
{
    DataImpl* store = StartBundled();
    // The tools each kind's controller puts into its grips, and its work area.
    const std::pair<const wchar_t*, std::vector<std::string>> kinds[] = {
        {L"cleaner", {"item\\rucksack_garbage", "item\\vacuum"}},
        {L"gardener", {"item\\rucksack_jerrycan", "item\\watergun"}},
        {L"mechanic", {"item\\rucksack_toolbox", "item\\tool"}},
        {L"veterinarian", {"item\\rucksack_firstaid", "item\\syringe"}},
    };
    for (const auto& [name, tools] : kinds)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        DataObjectRef staff(name, L"staff");
        ASSERT_TRUE(staff);
        EXPECT_EQ(*staff->StringListAt(DEFAULTINVENTORYLIST), tools);
        EXPECT_EQ(*staff->StringListAt(EMITTERTARGET), std::vector<std::string>{"workarea"});
        // Each kind's controller is named after the kind.
        EXPECT_EQ(staff->StringListAt(CONTROLLER)->front(), *staff->StringAt(KIND) + "ai");
        for (const std::string& tool : tools)
        {
            EXPECT_TRUE(DataObjectRef(std::wstring(tool.begin() + 5, tool.end()), L"item")) << tool;
        }
    }
    // The gardener learns both kinds of watering and has a watering speed.
    DataObjectRef gardener(L"gardener", L"staff");
    EXPECT_EQ(*gardener->StringListAt(SKILLLIST), (std::vector<std::string>{"irrigategras", "irrigateplant"}));
    EXPECT_GT(*gardener->FloatAtByName("speedwater"), 0.0f);

    // Every disease's cure is a skill the veterinarian can learn.
    DataObjectRef vet(L"veterinarian", L"staff");
    const std::vector<std::string>& skills = *vet->StringListAt(SKILLLIST);
    const std::uint32_t diseases = store->GetObjectCount(L"disease");
    EXPECT_GE(diseases, 10u);
    for (std::uint32_t i = 0; i < diseases; ++i)
    {
        DataObjectRef disease(store->GetObjectName(i, L"disease"), L"disease");
        ASSERT_TRUE(disease);
        const std::string& cure = *disease->StringAtByName("diseasecure");
        EXPECT_NE(std::find(skills.begin(), skills.end(), cure), skills.end()) << cure;
    }
}

TEST_F(BundledDataTest, ObjectsThatPlayTheirOwnAnimationCarryWhatTheirControllersRead)
{
    StartBundled();
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        const char* controller;
    };
    const Case cases[] = {
        {L"parkclock", L"decoration", "systemtimeanim"},
        {L"flowertub", L"decoration", "decayanim"},
        {L"performer", L"special", "mountedentertainer"},
        {L"railsignal", L"special", "railtriggeranim"},
        {L"sparkle", L"special", "syncanim"},
        {L"waypoint", L"special", "editmode"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.folder) + L"\\" + c.name));
        DataObjectRef object(c.name, c.folder);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->StringListAt(CONTROLLER)->front(), c.controller);
        // Each controller has its interval in its settings object.
        DataObjectRef settings(std::wstring(c.controller, c.controller + std::strlen(c.controller)), L"controller");
        ASSERT_TRUE(settings);
        EXPECT_GT(*settings->LongAtByName("interval"), 0);
    }
    // The values are read only when typed: a performer's phases, the signal's operate time and
    // variant, the effect's end and removal, the dials' MAXTIME, the tub's wear and upkeep.
    DataObjectRef performer(L"performer", L"special");
    EXPECT_FLOAT_EQ(*performer->FloatAtByName("timestand"), 4.0f);
    EXPECT_FLOAT_EQ(*performer->FloatAtByName("timeoperate"), 6.0f);
    EXPECT_TRUE(performer->HasLongByName("maintenance")) << "its stand opens with its upkeep";
    DataObjectRef signal(L"railsignal", L"special");
    EXPECT_TRUE(*signal->BoolAtByName("animated"));
    EXPECT_FLOAT_EQ(*signal->FloatAtByName("timeoperate"), 3.0f);
    DataObjectRef sparkle(L"sparkle", L"special");
    EXPECT_TRUE(*sparkle->BoolAtByName("autodestroyer"));
    EXPECT_FLOAT_EQ(*sparkle->FloatAt(MAXTIME), 2.0f);
    EXPECT_FLOAT_EQ(*DataObjectRef(L"parkclock", L"decoration")->FloatAt(MAXTIME), 1.0f);
    DataObjectRef tub(L"flowertub", L"decoration");
    EXPECT_GT(*tub->FloatAt(DECAYSPEED), 0.0f);
    EXPECT_TRUE(tub->HasLongByName("maintenance"));
}

TEST_F(BundledDataTest, EveryStaffJobCanBeApproachedFromASide)
{
    // A staff member walks to a job at one of its sides, and a side is used only when the object
    // allows it: a plant, litter, a waste container or a worn decoration without any allowed side
    // is a job nobody ever reaches (buildings are entered through their doors instead).
    DataImpl* store = StartBundled();
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    int jobs = 0;
    for (const std::wstring& folder : folders)
    {
        if (folder == L"." || folder == L"..")
        {
            continue;
        }
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            GameObjectPtr object;
            const std::wstring name = store->GetObjectName(i, folder);
            ASSERT_TRUE(store->GetObject(object, name, folder));
            const auto flag = [&](const char* key) { return object->HasBoolByName(key) && *object->BoolAtByName(key); };
            const bool wornDecoration = folder.starts_with(L"decoration") && object->HasFloatByName("decayspeed");
            if (!flag("plant") && !flag("waste") && !flag("wastecontainer") && !wornDecoration)
            {
                continue;
            }
            ++jobs;
            const bool side = flag("interactoranydirection") || flag("interactorfront") || flag("interactorright") ||
                              flag("interactorback") || flag("interactorleft");
            EXPECT_TRUE(side) << testing::PrintToString(folder + L"\\" + name);
        }
    }
    EXPECT_GE(jobs, 10) << "the bundled plants, litter, bins and worn decorations";
}
