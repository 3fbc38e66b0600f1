// animalpark <run folder> <level file>: the bundled free-play park with a tiger and a leopard
// beside the lion in its enclosure, written through the game's own saver over the staged data. The
// park is made as the bundled one is (same layout, same objects in the same order); the three
// animals carry names the player gave (see AnimalParkLayout.h).
#include "AnimalParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// The free-play park's middle (four tiles of 31 cells of 200).
constexpr float kMiddle = 12400.0f;
constexpr float kEnclosureX = kMiddle + FreePlayEnclosureOffsetX;
constexpr float kEnclosureY = kMiddle + FreePlayEnclosureOffsetY;

// As the build system places an animal (active, so that the load hands it to the AI, and set
// down), named by the player.
bool Name(const GameObjectPtr& animal, const char* name, std::string& problems)
{
    if (!animal->HasWString(OBJECTNAME) || !animal->HasBool(OBJECTNAMEUSERDEFINED) || !animal->HasBool(ACTIVE) ||
        !animal->HasBool(GRAVITYMODE))
    {
        problems += "an animal cannot be named or set down\n";
        return false;
    }
    *animal->WStringAt(OBJECTNAME) = StringToWString(name);
    *animal->BoolAt(OBJECTNAMEUSERDEFINED) = true;
    *animal->BoolAt(ACTIVE) = true;
    *animal->BoolAt(GRAVITYMODE) = true;
    return true;
}

bool Furnish(std::string& problems)
{
    using namespace animalpark;
    GameObjectPtr lion;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == L"lion")
        {
            lion = object;
        }
    }
    if (!lion)
    {
        problems += "the bundled park has no lion\n";
        return false;
    }
    const GameObjectPtr tiger = PlaceLevelObject(L"tiger", L"animal\\cats", kEnclosureX + kTigerOffsetX,
                                                 kEnclosureY + kTigerOffsetY, 0.0f, problems);
    const GameObjectPtr leopard = PlaceLevelObject(L"leopard", L"animal\\cats", kEnclosureX + kLeopardOffsetX,
                                                   kEnclosureY + kLeopardOffsetY, 3.1f, problems);
    return tiger && leopard && Name(lion, kLionName, problems) && Name(tiger, kTigerName, problems) &&
           Name(leopard, kLeopardName, problems);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: animalpark <run folder> <level file>\n");
        return 2;
    }
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], FreePlayLayout{}, L"freeplay.loc", &Furnish, text, error))
    {
        std::fprintf(stderr, "animalpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "animalpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
