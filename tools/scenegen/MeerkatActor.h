#pragma once
// The meerkat's actor (animal/meerkat.kfm, a text actor file) over its figure (animal/meerkat.nif)
// and motions (animal/meerkat_motion.kf): "stand", "walk" (with the foot-down keys) and the
// upright "wait", and the "jump" and the climb "entertree", whose accumulation root "base" carries
// the meerkat along their paths, named by the game's animation codes. The figure has two bone levels: the fine
// skin below "hd" rides the body, neck and head bones, the coarse one below "lod" the body
// alone, and its scarf variant ("meerkat_scarf", levels 0 and 1) has a "_lod1" copy on the body
// bone that serves level 1.
#include "tools/scenegen/GeneratedScene.h"
#include "tools/scenegen/LionMotion.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct SceneWriteReport;

enum MeerkatAnimation : std::uint32_t
{
    MeerkatStand = 110,
    MeerkatWait = 113,
    MeerkatWalk = 114,
    MeerkatJump = 404,
    MeerkatEnterTree = 458
};

GeneratedScene BuildMeerkatScene();
GeneratedSequenceFile BuildMeerkatMotion();
std::string MeerkatActorText();
// Writes the figure with its picture, the motions and the actor file below the cast folder;
// false (with the reason on stderr) when one cannot be written.
bool WriteMeerkatActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report);
