#pragma once
// Calls of the screens into game modules above them, installed once at start-up (game/main).
// An empty entry answers as a game without that system would: no notice style is known.
#include "base/GameObject/KeyId.h"
#include "game/screens/GuiGoodsItemType.h"
#include "game/screens/GuiLocalMessage.h"
#include "game/screens/GuiNewsMessage.h"
#include "game/screens/GuiShopGroup.h"
#include "game/screens/GuiStatisticMonthData.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/screens/LevelSettingsRecord.h"
#include "platform/win32/HookTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GameObjectPtr;
class QuestHandle;
class XMLDocument;

// How a notice is shown: its text's font and colour and how long it stays.
struct GuiNoticeStyle
{
    std::wstring fontName = L"Arial";
    std::int32_t fontSize = 14;
    // Red, green, blue, alpha as written; the notice screen clamps them.
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds; 0 or less keeps the notice until it is clicked away.
    float displayTime = -1.0f;
};

struct ScreensHooks : HookTable<ScreensHooks>
{
    // The notice system's definition of a notice name (exact match); false when it has none.
    bool (*findNotice)(const std::string& name, GuiNoticeStyle& style) = nullptr;
    // The build system leaves the tool the player holds (its preview object leaves the game).
    void (*stopBuildTool)() = nullptr;
    // SetLocationState: the state asked for with that location (empty: the state only) and
    // arrival quest. Empty: no state to go to (false).
    bool (*requestLocationState)(const std::wstring& location, const std::wstring& arrivalQuest,
                                 const std::string& state) = nullptr;

    // The level access (game/services). File names are lower-cased by the callee where it keys
    // its tables.
    // The levels of free play. Empty: false (no list).
    bool (*scanMaps)(std::vector<MapScanRecord>& out) = nullptr;
    // The mission names at their table positions (empty names at gaps). Empty: false.
    bool (*getMissionList)(std::vector<std::wstring>& out) = nullptr;
    // The bits of the free-map or mission table record of a file name. Empty: false (no record).
    bool (*findFreeMapBits)(const std::wstring& fileName, std::uint32_t& bits) = nullptr;
    bool (*findMissionBits)(const std::wstring& fileName, std::uint32_t& bits) = nullptr;
    // Starts a level (LevelStartResult). Empty: kFailed.
    int (*startMap)(const std::wstring& fileName, const std::wstring& folder, std::int32_t kind,
                    const LevelSettingsRecord& record) = nullptr;
    int (*startMission)(const std::wstring& fileName, const LevelSettingsRecord& record) = nullptr;
    // Drops the saved game of a level. Empty: false (not found).
    bool (*resetMap)(const std::wstring& fileName) = nullptr;
    bool (*resetMission)(const std::wstring& fileName) = nullptr;
    // The saved game of an entry name in the current user's folder. Empty: no path.
    std::wstring (*getSaveGamePath)(const std::wstring& entryName) = nullptr;
    // The level file of a mission in the map folders. Empty: no path.
    std::wstring (*findMapPath)(const std::wstring& fileName) = nullptr;
    // The six start flags of a document's "locationsettings". Empty: false (no block).
    bool (*readLevelSettings)(XMLDocument& document, LevelSettingsRecord& record) = nullptr;

    // The user-made content back end, which may be absent. Empty: absent.
    bool (*hasContentBackEnd)() = nullptr;
    // Title and description of the item under the index. Empty: false (unknown item).
    bool (*findContentItem)(std::int32_t index, std::wstring& title, std::wstring& description) = nullptr;

    // ---- The front end's users (the user manager of game/economy, the avatar of game/objects,
    // the level access of game/services and the game of game/shell) ----
    // The user table, id to name. Empty: no users.
    std::map<std::uint32_t, std::wstring> (*getUsers)() = nullptr;
    // The current user's id. Empty: 0.
    std::uint32_t (*getCurrentUserId)() = nullptr;
    void (*setCurrentUserId)(std::uint32_t id) = nullptr;
    // Whether the current user has an avatar object. Empty: false.
    bool (*hasAvatar)() = nullptr;
    // The current avatar's name (empty without one). Empty: empty.
    std::wstring (*getAvatarName)() = nullptr;
    // Destroys the current avatar with its children. Empty: nothing.
    void (*destroyAvatar)() = nullptr;
    // Exact, case-sensitive match; id written only when found. Empty: false.
    bool (*findUserId)(const std::wstring& name, std::uint32_t& id) = nullptr;
    // A new user with its avatar and file. Empty: false.
    bool (*createUser)(const std::wstring& name) = nullptr;
    // The user and its file go. Empty: false.
    bool (*deleteUser)(std::uint32_t id) = nullptr;
    // Loads the current user (or the default user). Empty: false.
    bool (*loadLastUser)() = nullptr;
    // The current user's save folder. Empty: false.
    bool (*getUserSaveFolder)(std::wstring& out) = nullptr;
    // The user's last location and application state. Empty: false.
    bool (*readUserPlace)(std::uint32_t id, std::wstring& location, std::string& state) = nullptr;
    // The longest user name (-1: any). Empty: -1.
    std::int32_t (*getMaxUserNameLength)() = nullptr;
    // Switching users forgets the level access of the one before. Empty: nothing.
    void (*clearLevelAccess)() = nullptr;
    // Whether the stress test runs. Empty: false.
    bool (*isStressTestActive)() = nullptr;
    // The avatar screens and the instruction panel:
    // Whether the current user holds a quest. Empty: false.
    bool (*userHasQuests)() = nullptr;
    // The table refreshed from the user files; the id of the user whose file was written last (1
    // without files). Empty: 1.
    std::uint32_t (*scanUserFiles)() = nullptr;
    // The id becomes the current user, whose file is read. Empty: nothing.
    void (*loadUser)(std::uint32_t id) = nullptr;
    // The current user's avatar object (null when none). Empty: null.
    void (*getUserAvatar)(GameObjectPtr& out) = nullptr;
    // Makes the figure (data-store folder and name) the current user's avatar object at the
    // origin; null when no object resulted. Empty: null.
    void (*createUserAvatar)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder) = nullptr;
    // The actor the avatar controls: the vehicle it rides, else the avatar. Empty: the avatar.
    void (*getControlledActor)(GameObjectPtr& out, const GameObjectPtr& actor) = nullptr;
    // Places the actor at its entrance of the location (no portal). Empty: nothing.
    void (*useEntrance)(const GameObjectPtr& actor) = nullptr;
    // ---- end of the front end's users ----

    // ---- The customisation screen (the users and the inventory of game/economy, the
    // customisation of game/objects, the avatar's AI of game/ai) ----
    // The user's avatar id. Empty: 0 (no avatar).
    std::uint32_t (*getAvatarId)() = nullptr;
    // Whether the owner owns the actor. Empty: false.
    bool (*ownsActor)(std::uint32_t owner, std::uint32_t actor) = nullptr;
    // The user's active actor id. Empty: 0.
    std::uint32_t (*getActiveActorId)() = nullptr;
    // The owner's inventory in its order. Empty: none.
    std::vector<std::uint32_t> (*getInventoryItems)(std::uint32_t owner) = nullptr;
    // Whether the item may go onto the target. Empty: false.
    bool (*canEquipOn)(std::uint32_t target, std::uint32_t item) = nullptr;
    // Equips a held item on the target (replacements applied, inactive items activated) or takes
    // it off (defaults restored in the freed slots). Empty: false.
    bool (*equipItem)(std::uint32_t owner, std::uint32_t item, std::uint32_t target) = nullptr;
    bool (*unequipItem)(std::uint32_t owner, std::uint32_t item, std::uint32_t target) = nullptr;
    // Whether the owner's item hangs on the target; the owner's items on the target. Empty: false,
    // none.
    bool (*isItemEquipped)(std::uint32_t owner, std::uint32_t item, std::uint32_t target) = nullptr;
    std::vector<std::uint32_t> (*getEquippedItems)(std::uint32_t owner, std::uint32_t target) = nullptr;
    // Whether "folder\name" is one of the owner's base attachments. Empty: false.
    bool (*isDefaultAttachment)(std::uint32_t owner, const std::wstring& definitionPath) = nullptr;
    // The definition paths the object may be given, in offer order. Empty: none (false).
    bool (*collectAttachmentOptions)(const GameObjectPtr& object, std::vector<std::wstring>& out) = nullptr;
    // Takes one attachment off its holder. Empty: false.
    bool (*removeAttachment)(std::uint32_t attachmentId) = nullptr;
    // Makes an object of the definition and hangs it on the container; its id, 0 when none.
    // Empty: 0.
    std::uint32_t (*createAttachedObject)(const GameObjectPtr& container, const std::wstring& name,
                                          const std::wstring& folder) = nullptr;
    // The texture or fur-texture choice (index -1: taken back). Empty: false.
    bool (*setTextureChoice)(const GameObjectPtr& object, std::int32_t index, bool fur) = nullptr;
    // The avatar drops its navigation target and its AI aims at the idle state. Empty: nothing.
    void (*stopAvatar)(const GameObjectPtr& avatar) = nullptr;
    // ---- end of the customisation screen ----
    // ---- Building from the catalogue (the build system of game/build, the statistics of
    // game/economy, the level settings of game/services) ----
    // The current park level. Empty: 0.
    std::int32_t (*getParkLevel)() = nullptr;
    // Whether the current level unlocks every facility. Empty: false.
    bool (*levelUnlocksFacilities)() = nullptr;
    // The current level's hidden build categories. Empty: none.
    std::vector<std::string> (*getHiddenBuildCategories)() = nullptr;
    // The build system's tool becomes the catalogue folder's. Empty: nothing.
    void (*setBuildTool)(const std::wstring& folder) = nullptr;
    // The build system makes the object to place from the catalogue entry of the current folder.
    // Empty: false (nothing made).
    bool (*createBuildObject)(const std::wstring& name) = nullptr;
    // Whether the build system carries a placed object the player picked up. Empty: false.
    bool (*isCarryingObject)() = nullptr;
    // The active path build controller when it is the rail one: whether it may adjust the
    // pitch for the object and its measure of the piece under way. Empty: false (no rail
    // controller).
    bool (*getRailBuildState)(const GameObjectPtr& object, bool& canAdjustPitch, float& measure) = nullptr;
    // ---- end of building from the catalogue ----
    // ---- The build options screen (the build system of game/build, the marketplace of game/ai) ----
    // Whether the build system has a current tool. Empty: false.
    bool (*hasBuildTool)() = nullptr;
    // The graphic system's build display mode for the category (empty: mode 0). Empty: nothing.
    void (*setBuildDisplayMode)(const std::wstring& category) = nullptr;
    // A build object that is not placed yet goes and the empty tool is selected. Empty: nothing.
    void (*dropUnfixedBuildObject)() = nullptr;
    // The market object attached to the marketplace controller. Empty: 0 (none).
    std::uint32_t (*getMarketObjectId)() = nullptr;
    // ---- end of the build options screen ----
    // ---- The build option detail panel (the object layer of game/objects, the build tools of
    // game/build) ----
    // A template of the data-store type: not placed, registered or activated, held by the caller
    // alone. Empty: null (no details).
    GameObjectPtr (*createTemplateObject)(const std::wstring& name, const std::wstring& folder) = nullptr;
    // The price of one cell of the build tool of that type name; 0 when the tools have no
    // settings for it. Empty: 0.
    std::int32_t (*buildToolCellCost)(const std::wstring& typeName) = nullptr;
    // ---- end of the build option detail panel ----
    // ---- The item buttons (the economy's resale values and shop catalogue of game/economy,
    // the attractiveness and staff skills of game/ai) ----
    // The live object's resale value. Empty: 0.
    std::int32_t (*getSellValue)(const GameObjectPtr& object) = nullptr;
    // The shop catalogue's price of a data object (its "price"). Empty: 0.
    std::int32_t (*getItemPrice)(const std::wstring& name, const std::wstring& folder) = nullptr;
    // The live object's attractiveness as the AI computes it. Empty: 0.
    float (*computeAttractiveness)(const GameObjectPtr& object) = nullptr;
    // A staff member's skills and those of them completed. Empty: 0.
    std::int32_t (*countSkills)(const GameObjectPtr& staff) = nullptr;
    std::int32_t (*countCompletedSkills)(const GameObjectPtr& staff) = nullptr;
    // ---- end of the item buttons ----
    // ---- The selection of objects (the build system of game/build) ----
    // A press the selection ends (press state 2) is let go (state 0): true. Empty: false.
    bool (*releaseBuildPress)() = nullptr;
    // Whether the build system holds a preview object that cannot be put down where it is.
    // Empty: false.
    bool (*holdsUnplaceableBuildObject)() = nullptr;
    // The object becomes the build system's selection, which focuses it (focus lists and the
    // terrain's selection rectangle). Empty: nothing.
    void (*selectAndFocusObject)(const GameObjectPtr& object) = nullptr;
    // ---- end of the selection of objects ----
    // ---- The command items of the menus (the build system of game/build, the economy and the
    // achievements of game/economy, the object layer of game/objects, the AI of game/ai, the
    // message log and the level settings of game/services) ----
    // The build system's first focused object. Empty: 0.
    std::uint32_t (*getFocusedObjectId)() = nullptr;
    // The object the build system places (its preview) and the placed object it moves. Empty: 0.
    std::uint32_t (*getBuildObjectId)() = nullptr;
    std::uint32_t (*getMovedObjectId)() = nullptr;
    // The moved object is put down. Empty: nothing.
    void (*dropPickedObject)() = nullptr;
    // The placed object becomes the one the player holds. Empty: nothing.
    void (*pickUpObject)(std::uint32_t id) = nullptr;
    // The held object starts moving with the pointer (drag rotation with `rotating`, released from
    // the ground as an `obstacle`, put at the pointer at once with `atPointer`). Empty: false.
    bool (*beginMoveObject)(const GameObjectPtr& object, bool rotating, bool obstacle, bool atPointer) = nullptr;
    // Whether the player may remove the object. Empty: false.
    bool (*canRemoveObject)(const GameObjectPtr& object) = nullptr;
    // The focused objects, then those of the object selection, are sold. Empty: nothing.
    void (*deleteFocusedObjects)() = nullptr;
    void (*deleteSelectedObjects)() = nullptr;
    // The catalogue entry of the object's kind becomes current with a new preview. Empty: nothing.
    void (*selectBuildObject)(const GameObjectPtr& object) = nullptr;
    // A fence from the fence or jamb piece; a rail from the rail end, whose FRONTTRANSLATION the
    // build tools take in place of the point under the pointer. Empty: false (nothing started).
    bool (*addFenceFromObject)(const GameObjectPtr& piece) = nullptr;
    bool (*addRailFromObject)(const GameObjectPtr& railEnd) = nullptr;
    // Whether the account of that type is blocked. Empty: false.
    bool (*isAccountBlocked)(const std::string& accountType) = nullptr;
    // Opens or closes a facility with OPEN. Empty: nothing.
    void (*setObjectOpen)(const GameObjectPtr& object, bool open) = nullptr;
    // Destroys the object with its linked objects, sold without a sale value. Empty: nothing.
    void (*destroyObjectSold)(std::uint32_t id) = nullptr;
    // Empties the object's guest book. Empty: nothing.
    void (*clearBlog)(const GameObjectPtr& object) = nullptr;
    // The terrain's pseudo object of a cell (the pie menu after a ground click). Empty: none.
    GameObjectPtr (*cellGameObject)(std::int32_t cell) = nullptr;
    // The animal controller's breeding state. Empty: not pregnant; may breed (an adult).
    bool (*isAnimalPregnant)(const GameObjectPtr& animal) = nullptr;
    bool (*canAnimalBreed)(const GameObjectPtr& animal) = nullptr;
    // A staff member that can do the action (an animation code) at the target. Empty: 0 (none).
    std::uint32_t (*findStaffForAction)(const GameObjectPtr& target, std::int32_t action) = nullptr;
    // Every visitor home expects that many visitors fewer. Empty: nothing.
    void (*lowerVisitorTargets)(std::int32_t amount) = nullptr;
    // A message of the player's log about the object. Empty: nothing.
    void (*addObjectMessage)(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                             const std::vector<std::wstring>& parameters) = nullptr;
    // The achievements. Empty: every achievement unlocked, no statistic read or written.
    bool (*isAchievementUnlocked)(const std::string& name) = nullptr;
    bool (*getAchievementStatInt)(const std::string& name, std::int32_t& value) = nullptr;
    bool (*setAchievementStatInt)(const std::string& name, std::int32_t value) = nullptr;
    // The platform's progress display of an achievement. Empty: nothing.
    void (*indicateAchievementProgress)(const std::string& name, std::uint32_t current,
                                        std::uint32_t maximum) = nullptr;
    // The rail helpers over the object links: the last piece from the piece in the direction;
    // the jamb-less rail piece of a catwalk. Empty: 0.
    std::uint32_t (*findRailEnd)(std::uint32_t pieceId, bool direction) = nullptr;
    std::uint32_t (*getCatwalkRailId)(const GameObjectPtr& catwalk) = nullptr;
    // What depends on the rail of the piece is computed again. Empty: nothing.
    void (*updateRailObjects)(const GameObjectPtr& piece) = nullptr;
    // The level setting "disposalenabled". Empty: true.
    bool (*isDisposalEnabled)() = nullptr;
    // ---- end of the command items ----
    // ---- The statistics screen (the statistics and the economy of game/economy) ----
    // The recorded months, oldest first. Empty: none.
    void (*getStatisticMonths)(std::vector<StatisticMonthData>& out) = nullptr;
    // The economy's account types in its order. Empty: none.
    std::vector<std::string> (*getAccountTypes)() = nullptr;
    // ---- end of the statistics screen ----
    // ---- The object lists (the economy of game/economy, the AI of game/ai) ----
    // The live object's maintenance as the AI computes it. Empty: 0.
    std::int32_t (*computeMaintenance)(const GameObjectPtr& object) = nullptr;
    // Whether the object is a dead actor (a cadaver stays out of the lists). Empty: false.
    bool (*isDeadActor)(const GameObjectPtr& object) = nullptr;
    // The most attractive the live object could be as the AI computes it. Empty: 0.
    float (*computeMaxAttractiveness)(const GameObjectPtr& object) = nullptr;
    // ---- end of the object lists ----
    // ---- The colour-setting and upgrade screens (the object layer of game/objects, the rail
    // rides of game/ai) ----
    // An activated object of the data-store type at the origin facing its default direction; its
    // id, 0 when none was made. Empty: 0.
    std::uint32_t (*createGameObject)(const std::wstring& name, const std::wstring& folder) = nullptr;
    // Destroys the object with its children (no sale, no undo). Empty: nothing.
    void (*destroyGameObject)(std::uint32_t id) = nullptr;
    // Whether the ride's track has room for the vehicle upgrades switched on since `before` (less
    // those switched off); the flags and ids by upgrade index. Empty: true.
    bool (*canTrackTakeVehicles)(const GameObjectPtr& ride, const std::vector<bool>& before,
                                 const std::vector<bool>& now, const std::vector<std::uint32_t>& upgradeIds) = nullptr;
    // ---- end of the colour-setting and upgrade screens ----
    // ---- The animal status (the animal controller of game/ai) ----
    // Whether the animal is younger than its lactation period (still drinks milk). Empty: false.
    bool (*isAnimalSuckling)(const GameObjectPtr& animal) = nullptr;
    // ---- end of the animal status ----
    // ---- The animal information pages (the animal controller of game/ai, the herd of
    // game/objects) ----
    // Whole game days until the pregnant animal gives birth. Empty: 0.
    std::int32_t (*getDaysUntilBirth)(const GameObjectPtr& animal) = nullptr;
    // Whether the animal is an egg that has not hatched yet, and the whole game days until it
    // hatches. Empty: false, 0.
    bool (*isAnimalUnhatched)(const GameObjectPtr& animal) = nullptr;
    std::int32_t (*getDaysUntilHatch)(const GameObjectPtr& animal) = nullptr;
    // Whether the animal's kind has a lactation period (its young drink milk). Empty: false.
    bool (*hasAnimalLactation)(const GameObjectPtr& animal) = nullptr;
    // The herd the animal lives in, itself included; 0 without a herd list. Empty: 0.
    std::int32_t (*getHerdSize)(const GameObjectPtr& animal) = nullptr;
    // ---- end of the animal information pages ----
    // ---- The object information screen (the economy of game/economy, the AI of game/ai, the
    // message log of game/services, the object layer of game/objects, the developer actions of
    // game/shell) ----
    // The economy's resale value and whether the object may be sold. Empty: 0, not sellable.
    std::int32_t (*getResaleValue)(const GameObjectPtr& object, bool& sellable) = nullptr;
    // The object's local messages, oldest first, their texts read in the selected language
    // folder. Empty: none.
    void (*collectLocalMessages)(std::uint32_t objectId, std::vector<GuiLocalMessage>& out) = nullptr;
    // The object's controller posts its status messages anew. Empty: nothing.
    void (*updateStatusMessages)(const GameObjectPtr& object) = nullptr;
    // The plant's reasons of decay (up to four) or "happy" become its status messages. Empty:
    // nothing.
    void (*updatePlantStatusMessages)(const GameObjectPtr& plant) = nullptr;
    // The goods the object stocks: need code and stock value, for each goods need it carries.
    // Empty: none.
    void (*collectGoodsStock)(const GameObjectPtr& object, std::vector<std::pair<std::int32_t, float>>& out) = nullptr;
    // The developer action that loads a quest for the active user. Empty: nothing.
    void (*createDeveloperQuest)() = nullptr;
    // The object's current users over its vehicles, trailers and mount nodes. Empty: its own
    // INTERACTORCOUNT.
    std::int32_t (*countInteractors)(const GameObjectPtr& object) = nullptr;
    // ---- end of the object information screen ----
    // ---- The facility pages of the object information screen (the rail rides of game/ai) ----
    // The length of the rail track that the piece or station belongs to. Empty: 0 (no track).
    float (*railTrackLength)(std::uint32_t objectId) = nullptr;
    // ---- end of the facility pages ----
    // ---- The trade shop information panel (the build tools of game/build) ----
    // The rail build controller of the build tools: the length of the track it builds for the
    // object and whether the player needs its help. Empty: false (no rail controller).
    bool (*getRailTrackState)(const GameObjectPtr& object, float& trackLength, bool& needsHelp) = nullptr;
    // ---- end of the trade shop information panel ----
    // ---- The goods screen (the facility table of game/ai) ----
    // The item type ("folder\name") as the facility table knows it; false when the table has no
    // name, running costs or attractiveness for it. Empty: false (no row).
    bool (*findGoodsItemType)(const std::string& type, GuiGoodsItemType& out) = nullptr;
    // ---- end of the goods screen ----
    // ---- The front menu (the statistics of game/economy) ----
    // The highest park level. Empty: 1.
    std::int32_t (*getHighestParkLevel)() = nullptr;
    // The park level becomes the value and its change is announced. Empty: nothing.
    void (*setParkLevel)(std::int32_t level) = nullptr;
    // ---- end of the front menu ----
    // ---- The quest list, the news list and the news ticker (the user's quests of game/economy,
    // the message log and the level settings of game/services) ----
    // The avatar's quests in list order. Empty: false (no avatar).
    bool (*getUserQuests)(std::vector<QuestHandle>& out) = nullptr;
    // The current level's "locationsource". Empty: empty.
    std::wstring (*getLocationSource)() = nullptr;
    // The number of messages in the player's log. Empty: 0.
    std::size_t (*getMessageLogSize)() = nullptr;
    // The log message at the position (0: the newest), its text read in the selected language
    // folder. Empty: false.
    bool (*readLogMessage)(std::size_t index, GuiNewsMessage& out) = nullptr;
    // The log message of that running number (its text left empty). Empty: false.
    bool (*findLogMessage)(std::int32_t number, GuiNewsMessage& out) = nullptr;
    // Erases the log message at the position; nothing for a position beyond. Empty: nothing.
    void (*removeLogMessage)(std::size_t index) = nullptr;
    // Empties the log (the objects' own messages stay). Empty: nothing.
    void (*clearMessageLog)() = nullptr;
    // ---- end of the quest list and the news ----
    // ---- The deposit panel and the in-game options (the bank of game/economy, the level
    // access and settings of game/services, the editor's publish of game/shell) ----
    // The deposit becomes the value, the difference booked. Empty: nothing.
    void (*setDeposit)(std::int64_t value) = nullptr;
    // The bank's current deposit. Empty, or no bank: false, and the panel keeps the amount the
    // bank handed in last.
    bool (*getDeposit)(std::int64_t& out) = nullptr;
    // The running level's name, whether it is a mission or a free map, and its start settings.
    // Empty: false (no level), not a mission, not a map, the default settings.
    bool (*getCurrentLevelName)(std::wstring& out) = nullptr;
    bool (*isMissionLevel)() = nullptr;
    bool (*isMapLevel)() = nullptr;
    LevelSettingsRecord (*getCurrentLevelSettings)() = nullptr;
    // The user's level-editor folder. Empty: empty (no user folder).
    std::wstring (*getLevelEditorFolder)() = nullptr;
    // Publishes a level folder as user-made content. Empty: nothing.
    void (*publishLevelFolder)(const std::wstring& folder) = nullptr;
    // ---- end of the deposit panel and the in-game options ----
    // ---- The trade shop and the inventory (the marketplace and the staff of game/ai, the
    // statistics, the bank and the inventory of game/economy, the object layer of game/objects) ----
    // The marketplace's stock or sell list, only objects whose flag of the kind is set (key 0:
    // all); false when the list is empty. Empty: false (no marketplace).
    bool (*getMarketItems)(std::vector<std::uint32_t>& out, KeyId kindKey) = nullptr;
    bool (*getSellListItems)(std::vector<std::uint32_t>& out, KeyId kindKey) = nullptr;
    // The park buys the stock object (its price booked, the object activated). Empty: false.
    bool (*buyFromMarket)(std::uint32_t marketId, std::uint32_t objectId) = nullptr;
    // The park animal is sold for its offer and leaves the park. Empty: false.
    bool (*sellAnimal)(const GameObjectPtr& animal) = nullptr;
    // The animal leaves the sell list with its offer. Empty: nothing.
    void (*withdrawSaleOffer)(std::uint32_t objectId) = nullptr;
    // The statistic's "maxnumanimals" (0: no limit). Empty: 0.
    std::uint32_t (*getMaxNumAnimals)() = nullptr;
    // The object's OBJECTNAME from the language, numbered per kind. Empty: nothing.
    void (*giveDisplayName)(const GameObjectPtr& object) = nullptr;
    // A staff member's work area: its emitter target made, linked and put where it stands.
    // Empty: nothing.
    void (*placeStaffWorkArea)(const GameObjectPtr& staff) = nullptr;
    // The item leaves the owner's inventory. Empty: false.
    bool (*removeInventoryItem)(std::uint32_t owner, std::uint32_t item) = nullptr;
    // The object is activated with its children. Empty: nothing.
    void (*activateObject)(const GameObjectPtr& object) = nullptr;
    // ---- end of the trade shop and the inventory ----
    // ---- The shop screen (the shop catalogue, the inventory and the users of game/economy) ----
    // The catalogue bound to the shop object (made on first use, rebuilt from the object when it
    // held another shop): its groups in catalogue order, each with its item names in order. Empty:
    // none.
    void (*getShopCatalogue)(std::uint32_t shopObject, std::vector<GuiShopGroup>& out) = nullptr;
    // Whether the owner may hold an item of the type (unique items held, "minlevel" above the
    // owner's quest level and foreign clothes refused). Empty: false.
    bool (*canUseItem)(std::uint32_t owner, const std::wstring& name, const std::wstring& folder) = nullptr;
    // The owner's items of the type. Empty: 0.
    std::uint32_t (*countInventoryItems)(std::uint32_t owner, const std::wstring& name,
                                         const std::wstring& folder) = nullptr;
    // Buys count units of the bound catalogue's item for the owner, their price booked. Empty:
    // false.
    bool (*purchaseItem)(std::uint32_t owner, const std::wstring& name, const std::wstring& folder,
                         std::uint32_t count) = nullptr;
    // ---- end of the shop screen ----
    // ---- The command ring (the navigation of game/ai, the actor actions of game/services) ----
    // The object's interactor (the one it uses now); 0 without one. Empty: 0.
    std::uint32_t (*getInteractorId)(const GameObjectPtr& object) = nullptr;
    // Whether the actor's current animation is a seated or mounted one. Empty: false.
    bool (*isMountedAnimation)(const GameObjectPtr& actor) = nullptr;
    // The actor's controller approaches the target and acts there with the action code. Empty:
    // false (nothing started).
    bool (*startActorAction)(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action) = nullptr;
    // The actor stops where it is and turns to the heading with the animation. Empty: nothing.
    void (*turnActorTo)(const GameObjectPtr& actor, float heading, const GameObjectPtr& interactor,
                        std::int32_t difference, std::int32_t animation) = nullptr;
    // The actor plays the animation at the interactor. Empty: nothing.
    void (*playActorAnimation)(const GameObjectPtr& actor, const GameObjectPtr& interactor, std::int32_t difference,
                               std::int32_t animation) = nullptr;
    // ---- end of the command ring ----
};

// Empty entry: false, the style untouched.
bool FindNoticeStyle(const std::string& name, GuiNoticeStyle& style);

// The level access and the content back end, each with the empty answer named above.
bool ScanLevelMaps(std::vector<MapScanRecord>& out);
bool GetLevelMissionList(std::vector<std::wstring>& out);
bool FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits);
bool FindMissionBits(const std::wstring& fileName, std::uint32_t& bits);
int StartLevelMap(const std::wstring& fileName, const std::wstring& folder, std::int32_t kind,
                  const LevelSettingsRecord& record);
int StartLevelMission(const std::wstring& fileName, const LevelSettingsRecord& record);
bool ResetLevelMap(const std::wstring& fileName);
bool ResetLevelMission(const std::wstring& fileName);
std::wstring GetLevelSaveGamePath(const std::wstring& entryName);
std::wstring FindLevelMapPath(const std::wstring& fileName);
bool ReadLevelSettingsFlags(XMLDocument& document, LevelSettingsRecord& record);
bool HasContentBackEnd();
bool FindContentItem(std::int32_t index, std::wstring& title, std::wstring& description);

// The front end's users, each with the empty answer named above.
std::map<std::uint32_t, std::wstring> GetScreenUsers();
std::uint32_t GetScreenCurrentUserId();
void SetScreenCurrentUserId(std::uint32_t id);
bool ScreenUserHasAvatar();
std::wstring GetScreenAvatarName();
void DestroyScreenAvatar();
bool FindScreenUserId(const std::wstring& name, std::uint32_t& id);
bool CreateScreenUser(const std::wstring& name);
bool DeleteScreenUser(std::uint32_t id);
bool LoadScreenLastUser();
bool GetScreenUserSaveFolder(std::wstring& out);
bool ReadScreenUserPlace(std::uint32_t id, std::wstring& location, std::string& state);
std::int32_t GetScreenMaxUserNameLength();
void ClearScreenLevelAccess();
bool IsScreenStressTestActive();
bool UserHasQuests();
std::uint32_t ScanUserFilesForNewest();
void LoadUserById(std::uint32_t id);
void GetUserAvatar(GameObjectPtr& out);
void CreateUserAvatar(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder);
void GetAvatarControlledActor(GameObjectPtr& out, const GameObjectPtr& actor);
void PlaceAtEntrance(const GameObjectPtr& actor);

// The customisation screen's calls, each with the empty answer named above.
std::uint32_t GetCustomizeAvatarId();
bool CustomizeOwnsActor(std::uint32_t owner, std::uint32_t actor);
std::uint32_t GetCustomizeActiveActorId();
std::vector<std::uint32_t> GetCustomizeInventory(std::uint32_t owner);
bool CustomizeCanEquipOn(std::uint32_t target, std::uint32_t item);
bool CustomizeEquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
bool CustomizeUnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
bool CustomizeIsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
std::vector<std::uint32_t> GetCustomizeEquippedItems(std::uint32_t owner, std::uint32_t target);
bool CustomizeIsDefaultAttachment(std::uint32_t owner, const std::wstring& definitionPath);
bool CollectCustomizeOptions(const GameObjectPtr& object, std::vector<std::wstring>& out);
bool RemoveCustomizeAttachment(std::uint32_t attachmentId);
std::uint32_t CreateCustomizeAttachment(const GameObjectPtr& container, const std::wstring& name,
                                        const std::wstring& folder);
bool SetCustomizeTextureChoice(const GameObjectPtr& object, std::int32_t index, bool fur);
void StopCustomizeAvatar(const GameObjectPtr& avatar);

// The selection's calls into the build system, each with the empty answer named above.
bool ReleaseBuildPress();
bool HoldsUnplaceableBuildObject();
void SelectAndFocusInWorld(const GameObjectPtr& object);

// The command items' calls, each with the empty answer named above.
std::uint32_t GetCommandFocusedObjectId();
std::uint32_t GetCommandBuildObjectId();
std::uint32_t GetCommandMovedObjectId();
void CommandDropPickedObject();
void CommandPickUpObject(std::uint32_t id);
bool CommandCanRemoveObject(const GameObjectPtr& object);
void CommandDeleteFocusedObjects();
void CommandDeleteSelectedObjects();
void CommandSelectBuildObject(const GameObjectPtr& object);
bool CommandAddFenceFromObject(const GameObjectPtr& piece);
bool CommandAddRailFromObject(const GameObjectPtr& railEnd);
bool CommandIsAccountBlocked(const std::string& accountType);
void CommandSetObjectOpen(const GameObjectPtr& object, bool open);
void CommandDestroyObjectSold(std::uint32_t id);
void CommandClearBlog(const GameObjectPtr& object);
bool CommandIsAnimalPregnant(const GameObjectPtr& animal);
bool CommandCanAnimalBreed(const GameObjectPtr& animal);
std::uint32_t CommandFindStaffForAction(const GameObjectPtr& target, std::int32_t action);
void CommandLowerVisitorTargets(std::int32_t amount);
void CommandAddObjectMessage(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                             const std::vector<std::wstring>& parameters);
bool CommandIsAchievementUnlocked(const std::string& name);
bool CommandGetAchievementStatInt(const std::string& name, std::int32_t& value);
bool CommandSetAchievementStatInt(const std::string& name, std::int32_t value);
void CommandIndicateAchievementProgress(const std::string& name, std::uint32_t current, std::uint32_t maximum);
std::uint32_t CommandFindRailEnd(std::uint32_t pieceId, bool direction);
std::uint32_t CommandGetCatwalkRailId(const GameObjectPtr& catwalk);
void CommandUpdateRailObjects(const GameObjectPtr& piece);
bool CommandIsDisposalEnabled();
GameObjectPtr GetScreensCellGameObject(std::int32_t cell);
// The statistics screen's calls, each with the empty answer named above.
std::vector<StatisticMonthData> GetStatisticMonths();
std::vector<std::string> GetStatisticAccountTypes();
// The colour-setting and upgrade screens' calls, each with the empty answer named above.
std::uint32_t CreateScreenGameObject(const std::wstring& name, const std::wstring& folder);
void DestroyScreenGameObject(std::uint32_t id);
bool CanRailTrackTakeVehicles(const GameObjectPtr& ride, const std::vector<bool>& before, const std::vector<bool>& now,
                              const std::vector<std::uint32_t>& upgradeIds);
// The object information screen's calls with the empty answers named above.
std::int32_t ObjectInfoCountInteractors(const GameObjectPtr& object);
// The facility pages' calls with the empty answers named above.
float ObjectInfoRailTrackLength(std::uint32_t objectId);
// The goods screen's call, with the empty answer named above.
bool FindGoodsItemType(const std::string& type, GuiGoodsItemType& out);
// The quest list's and the news screens' calls, each with the empty answer named above.
bool GetScreenUserQuests(std::vector<QuestHandle>& out);
std::wstring GetLevelLocationSource();
std::size_t GetMessageLogSize();
bool ReadLogMessage(std::size_t index, GuiNewsMessage& out);
bool FindLogMessage(std::int32_t number, GuiNewsMessage& out);
void RemoveLogMessage(std::size_t index);
void ClearMessageLog();
// The deposit panel's and the in-game options' calls, with the empty answers named above.
void SetScreenDeposit(std::int64_t value);
bool GetScreenDeposit(std::int64_t& out);
bool GetScreenCurrentLevelName(std::wstring& out);
bool IsScreenMissionLevel();
bool IsScreenMapLevel();
LevelSettingsRecord GetScreenCurrentLevelSettings();
std::wstring GetScreenLevelEditorFolder();
void PublishScreenLevelFolder(const std::wstring& folder);
// The shop screen's calls, each with the empty answer named above.
void GetShopCatalogue(std::uint32_t shopObject, std::vector<GuiShopGroup>& out);
bool ShopCanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
std::uint32_t ShopCountItems(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
// The catalogue price of one unit (the item buttons' entry); 0 without it.
std::int32_t GetShopItemPrice(const std::wstring& name, const std::wstring& folder);
bool ShopPurchaseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, std::uint32_t count);
// The command ring's calls, each with the empty answer named above.
std::uint32_t GetRingInteractorId(const GameObjectPtr& object);
bool IsRingMountedAnimation(const GameObjectPtr& actor);
bool StartRingActorAction(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action);
void TurnRingActorTo(const GameObjectPtr& actor, float heading, const GameObjectPtr& interactor,
                     std::int32_t difference, std::int32_t animation);
void PlayRingActorAnimation(const GameObjectPtr& actor, const GameObjectPtr& interactor, std::int32_t difference,
                            std::int32_t animation);
