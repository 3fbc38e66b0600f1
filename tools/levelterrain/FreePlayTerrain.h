#pragma once
// The bundled levels, the parks and the small locations, made from code over the data folder's
// terrain settings, ground surfaces and types, and written as whole level files through the game's
// own saver (the terrain block, the objects and the blocks of an empty park), so that they always
// read back with the game's loader.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The free-play park's enclosure lies this far from the park's middle (north-west of it, clear of
// the sandy clearing): a closed ring of the wooden fence with a lion, an empty meat feeder and a
// keeper at its post (its work area linked), and the butchery outside its eastern side.
inline constexpr float FreePlayEnclosureOffsetX = -3200.0f;
inline constexpr float FreePlayEnclosureOffsetY = 3200.0f;
// The markers by which the park's free-play quests find the enclosure's fence (one of its posts)
// and the butchery beside it.
inline constexpr const wchar_t* FreePlayFenceMarker = L"parkfence";
inline constexpr const wchar_t* FreePlayBuildingMarker = L"parkbutchery";
struct FreePlayLayout
{
    std::int32_t numTiles = 4;
    // Cells of exterior landscape along each edge, outside the park.
    std::int32_t exteriorWidth = 4;
    std::int32_t startYear = 2012;
    std::int32_t startMonth = 1;
    std::int32_t startDay = 1;
    // The furnishing ran the calendar itself (a saved game with a history): the date and the AI
    // tick count are saved as they stand, and the start date above is not applied.
    bool keepCalendar = false;
    // The park's enclosure (fence ring, lion, meat feeder, keeper and butchery), where its middle
    // lies from the park's middle and half the side of its square fence ring (a multiple of the
    // 400 between posts, at least 400). Its lion stands 300 west and 300 north of its middle, the
    // feeder 300 east of it, the keeper 300 south, and the butchery 600 east of the fence.
    bool enclosure = true;
    float enclosureOffsetX = FreePlayEnclosureOffsetX;
    float enclosureOffsetY = FreePlayEnclosureOffsetY;
    float enclosureHalfSide = 800.0f;
    // The duck pond north-east of the middle, in a park with its enclosure. A test whose actors'
    // turns depend on their object ids leaves it out: its object takes an id before theirs.
    bool duckPond = true;
    // The park train's loop with its station south-east of the middle, in a park with its
    // enclosure (the free-play park; the other parks leave it out).
    bool railRide = true;
    // The kiosk south-west of the middle, in a park with its enclosure: the shipped free-play
    // park has it; the other parks, the two-year history and the tests' parks leave it out.
    bool kiosk = false;
    // The train station's door, by which a mechanic gets to the station when it has worn down:
    // the shipped free-play park and the staff park have it; the other parks and the tests' parks
    // leave it out (placed last, it would still give the objects made in a run other ids).
    bool stationDoor = false;
    // A waste bin beside the kiosk and the park's gate south of it, closed (an open gate lets
    // visitors in from the first day, as the park's first campaign starts with it): the shipped
    // free-play park has them, placed last so that every object before keeps its id; the other
    // parks and the tests' parks leave them out.
    bool wasteBinAndGate = false;
    // The enclosure's ground levelled into a terrace, so that the fence tool can set a gate into
    // its rail. A test park that moves the enclosure next to the start camera leaves the hills as
    // they are: the camera's height follows the ground beneath it.
    bool enclosureTerrace = true;
    // The animal market open in the level's settings, so that a start straight into the park
    // finds animals to buy (a free-play start from the map selection keeps the markets closed):
    // the shipped free-play park has it; the other parks and the tests' parks leave it out.
    bool animalMarket = false;
    // The trade office beside the avatar's arrival in the park's middle, its keeper named, whose
    // shop the avatar's talk opens: the shipped free-play park has it, placed after everything
    // else so that every object before keeps its id; the other parks and the tests' parks leave
    // it out.
    bool tradeOffice = false;
};

// The duck pond (an emitter of ducks with a global minimum) lies as far north-east of the middle.
inline constexpr float FreePlayDuckPondOffsetX = 3200.0f;
inline constexpr float FreePlayDuckPondOffsetY = 3200.0f;
// The park train's loop: its middle as far south-east of the park's middle, its pieces (straight,
// end to end on a circle of that radius, counter-clockwise from the east), and its station that far
// east of the first piece's middle, linked to it.
inline constexpr float FreePlayRailRideOffsetX = 2500.0f;
inline constexpr float FreePlayRailRideOffsetY = -2500.0f;
inline constexpr int FreePlayRailLoopPieces = 16;
inline constexpr float FreePlayRailLoopRadius = 1000.0f;
inline constexpr float FreePlayRailStationOffset = 300.0f;
// The park's kiosk, selling a burger and a cola, with its doors: its middle as far south-west of
// the park's middle.
inline constexpr float FreePlayKioskOffsetX = -2500.0f;
inline constexpr float FreePlayKioskOffsetY = -2500.0f;

// The trade office stands this far from the park's middle, where an avatar without an entrance
// arrives: ahead of it and in the start camera's view. Its keeper's name greets the avatar.
inline constexpr float FreePlayTradeOfficeOffsetX = 400.0f;
inline constexpr float FreePlayTradeOfficeOffsetY = -400.0f;
inline constexpr const wchar_t* FreePlayTradeOfficeKeeper = L"Mrs Tamsin";

// The waste bin lies as far west of the kiosk's middle, the gate as far south of it.
inline constexpr float FreePlayWasteBinOffsetX = -400.0f;
inline constexpr float FreePlayGateOffsetY = -800.0f;

// The level document of the park as the game saves a location ("freeplay.loc"), its terrain block
// at the document's top level. dataFolder is a
// host folder that holds "init" (the source data or the staged run folder). False, with the
// reason in error, when the data cannot give the terrain or the block cannot be written. Starts
// and ends with no singletons alive.
bool BuildFreePlayLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout, std::string& text,
                            std::string& error);

// Another park of the same making under its own file name (the meadow, the first mission).
bool BuildParkLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout,
                        const std::wstring& fileName, std::string& text, std::string& error);

// Another park of the same making with more in it: `furnish` runs after the ground and the guest
// book are made and places what the level holds besides (PlaceLevelObject, PaintLevelSurface);
// false from it, with its reason added to the error, ends the build.
bool BuildFurnishedParkLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout,
                                 const std::wstring& fileName, const std::function<bool(std::string&)>& furnish,
                                 std::string& text, std::string& error);
// While a level is built: a bundled type placed on the ground at (x, y), turned by `heading`
// (null, with the reason added to the error, when the type is missing or cannot be placed).
GameObjectPtr PlaceLevelObject(const wchar_t* name, const wchar_t* folder, float x, float y, float heading,
                               std::string& error);
// While a level is built: the doors of a placed building, one per interaction side, as the build
// system makes them when it places one (a building is found and entered through its doors). True
// with nothing done for anything that is no building; false, with the reason, when a door cannot
// be placed.
bool PlaceLevelDoors(const GameObjectPtr& building, std::string& error);
// While a level is built: a kiosk at (x, y) on the ground, set up as the free-play park's (its
// goods at their default fees, the first on sale) with its doors; false, with the reason, when it
// cannot be.
bool PlaceLevelKiosk(float x, float y, std::string& error);
// While a level is built: the named ground surface on every cell whose corner lies in the
// rectangle of world coordinates; false when the data has no such surface.
bool PaintLevelSurface(const wchar_t* surface, float minX, float minY, float maxX, float maxY);

// The meadow ("meadow.loc"), a smaller free map: the free-play park's making on two tiles without
// the train ride, with a kiosk, a snack bar and a toilet block south-west of the middle (facing
// east, with their doors) and a few plants south-east of it, all set down and active as the build
// system leaves them, so the facility and plant lists have rows; south of the stands a swing boat,
// a ride whose upgrades (not bought yet) the upgrades screen lists.
bool BuildMeadowLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);

// The yard ("yard.loc"): a small flat grass location of one tile with a portal back to the park
// near its southern edge and a location entrance in its middle, found by its marker.
inline constexpr const char* YardPortalTargetState = "ingame";
inline constexpr const char* YardPortalTargetLocation = "freeplay";
inline constexpr const wchar_t* YardEntranceMarker = L"gate";
bool BuildYardLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);

// The location where a new player makes the avatar ("avatar.loc"): one flat tile of grass.
bool BuildAvatarLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);

// The airport's public hall ("airport_public.loc"): one flat tile with an entrance in its middle
// and a portal into the camp hut's room beside it.
inline constexpr const char* AirportPortalTargetState = "room";
inline constexpr const char* AirportPortalTargetLocation = "camphut";
inline constexpr const wchar_t* AirportEntranceMarker = L"arrival";
bool BuildAirportLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);

// The camp hut's room ("camphut.loc"): the building marked "camphut", the entrance and the camera
// marked "dressingroom" that the room state places the avatar at and looks through, and a portal
// back to the airport.
inline constexpr const wchar_t* RoomBuildingMarker = L"camphut";
inline constexpr const wchar_t* RoomEntranceMarker = L"dressingroom";
inline constexpr const wchar_t* RoomCameraMarker = L"dressingroom";
// The room's camera looks north (+y), at the hut.
inline constexpr float RoomCameraHeading = 4.712389f;
inline constexpr const char* RoomPortalTargetState = "airport";
inline constexpr const char* RoomPortalTargetLocation = "airport_public";
bool BuildRoomLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);

// The life-cycle level ("lifecycle.loc", not offered in free play): one tile with the short-lived
// lions of "animal\lifecycle" — a pair ready to mate (the lioness gives birth at once, the cub
// grows up at its first decision), an old lion whose strength is spent, and a hungry lion beside
// it.
bool BuildLifeCycleLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);
