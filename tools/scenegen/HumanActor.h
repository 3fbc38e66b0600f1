#pragma once
// The people of the park: one skinned human figure facing +x, 180 tall on a 50 x 50 footprint,
// with its motions and a text actor file, made for the visitors (visitor/visitor.kfm, in a red
// shirt, with blue and green shirt pictures beside it for the type's texture list) and for the
// keeper (staff/keeper.kfm, in a green uniform). The figure's bones are "body" (the hips),
// "chest", "head", "leftarm", "rightarm", "leftleg", "rightleg", "leftshin" and "rightshin"
// below the accumulation root "base"; the nodes carried items and clothes hang on are "head",
// "body", "chest", "back", "lefthand", "righthand", "leftgrip" and "rightgrip". Its sequences are
// named by the game's animation codes; every pair of them blends into each other.
#include "tools/scenegen/GeneratedScene.h"
#include "tools/scenegen/LionMotion.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SceneWriteReport;

enum HumanAnimation : std::uint32_t
{
    HumanStand = 110,
    HumanWalk = 114,
    HumanFight = 117,
    HumanRun = 121,
    HumanSit = 129,
    HumanFill = 300,
    HumanClean = 301,
    HumanGarbage = 407,
    HumanOperate = 410,
    HumanStroke = 412,
    HumanWatch = 414,
    HumanFeedMilk = 424,
};

// One look of the figure: where its files go, their title and its picture with the shirt's
// colour; further shirt colours are written beside it as pictures of their own.
struct HumanLook
{
    std::string m_kFolder;
    std::string m_kName;
    std::string m_kPicture; // file title, without ".tga"
    Rgba8 m_kShirt;
    std::vector<std::pair<std::string, Rgba8>> m_kOtherShirts;
};

const std::vector<HumanLook>& HumanLooks();
GeneratedScene BuildHumanFigure(const HumanLook& look);
GeneratedSequenceFile BuildHumanMotion(const HumanLook& look);
std::string HumanActorText(const HumanLook& look);
// The codes and sequence names of the figure's clips, in their file's order.
const std::vector<std::pair<HumanAnimation, const char*>>& HumanClips();
// Writes every look's figure with its pictures, its motions and its actor file below the cast
// folder; false (with the reason on stderr) when one cannot be written.
bool WriteHumanActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report);
