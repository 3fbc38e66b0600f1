#pragma once
// The object information panels over the bundled layout "objectinfo": a language of the
// panel's own labels, game objects made by id, the focus lists, and the calls the panel makes
// into the game answered by the fixture (local messages, goods, resale values, skills, cells).
#include "ScreenTest.h"

#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiLocalMessage.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The panel's shared base with a refresh that only counts (the page fillers are not its part).
class CountingObjectInfo : public GuiBaseObjectInfo
{
public:
    CountingObjectInfo() : GuiBaseObjectInfo(nullptr, L"objectinfo", gui::GuiTypeContainer) {}
    bool UpdateInfo(bool) override
    {
        ++updates;
        return static_cast<bool>(UpdateCommon());
    }
    int updates = 0;
};

// What the game answers the panel, and what the panel asked of it.
struct ObjectInfoWorld
{
    std::map<std::uint32_t, std::vector<GuiLocalMessage>> messages;
    std::map<std::uint32_t, std::vector<std::pair<std::int32_t, float>>> goods;
    std::map<std::uint32_t, std::pair<std::int32_t, bool>> resale;
    std::map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> skills;
    std::map<std::int32_t, GameObjectPtr> cells;
    std::vector<std::uint32_t> clearedBlogs;
    std::vector<std::uint32_t> statusUpdates;
    int developerQuests = 0;
};

class ObjectInfoTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObjectPtr Make(std::uint32_t id, std::initializer_list<const char*> flags = {});
    void Focus(std::uint32_t id);
    // The object information screen loaded, focused on the id and shown.
    void ShowInfoOn(std::uint32_t id);

    ObjectInfoWorld world;
};
