// Finding a placed object by its level's marker: only the folder asked (every folder when none
// is), only a wide-string OBJECTMARKER equal to the marker, and the handle untouched when nothing
// matches.
#include "game/objects/FindObjectByMarker.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"

#include <gtest/gtest.h>

#include <string>

TEST(FindObjectByMarkerTest, OnlyAnObjectOfTheFolderWithThatMarkerIsFound)
{
    GameObjectManager manager;
    const auto make = [&manager](const wchar_t* name, const wchar_t* folder, const wchar_t* marker)
    {
        GameObjectPtr object;
        manager.CreateObject(object, name, folder, 0);
        if (marker)
        {
            object->AddWString("objectmarker", marker);
        }
        return object->GetId();
    };
    make(L"tent", L"building", nullptr);
    const std::uint32_t sign = make(L"sign", L"decoration", L"camphut");
    make(L"shed", L"building", L"Camphut");
    const std::uint32_t hut = make(L"hut", L"building", L"camphut");
    make(L"hut2", L"building", L"camphut");
    GameObjectPtr narrowMarked;
    manager.CreateObject(narrowMarked, L"barn", L"building", 0);
    narrowMarked->AddString("objectmarker", std::string("barn"));

    const struct
    {
        const wchar_t* folder;
        const wchar_t* marker;
        std::uint32_t found; // 0: none
    } cases[] = {
        {L"building", L"camphut", hut},
        // The marker is compared as it stands; a narrow variable of that name is no marker.
        {L"building", L"CAMPHUT", 0},
        {L"building", L"barn", 0},
        {L"building", L"", 0},
        {L"animal", L"camphut", 0},
        // No folder: every folder, the lowest id first.
        {L"", L"camphut", sign},
        {L"", L"nothing", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.folder) + L"/" + c.marker));
        GameObjectPtr out = narrowMarked;
        EXPECT_EQ(FindObjectByMarker(manager, out, c.folder, c.marker), c.found != 0);
        EXPECT_EQ(out->GetId(), c.found != 0 ? c.found : narrowMarked->GetId()) << "untouched unless found";
    }
}
