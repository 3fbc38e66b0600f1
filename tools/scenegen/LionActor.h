#pragma once
// The lion's actor file (animal/lion.kfm, binary, version 1.2.4) over the lion figure
// (animal/lion.nif) and its animation files: the motion file's "idle" and "walk" and the action
// file (animal/lion_actions.kf) with "turnleft", "turnright" and the one-shot "hurt", named by the
// game's animation codes, with blend, morph, cross-fade and chain transitions and the shared
// default transitions between the other pairs.
#include "tools/scenegen/LionMotion.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SceneWriteReport;

// The game's animation codes of the lion's sequences.
enum LionAnimation : std::uint32_t
{
    LionStand = 110,
    LionTurnLeft = 111,
    LionTurnRight = 112,
    LionWalk = 114,
    LionHurt = 118
};

GeneratedSequenceFile BuildLionActions();
// The actor file's bytes.
std::vector<std::uint8_t> EncodeLionActorFile();
// Writes the action file and the actor file below the cast folder; false (with the reason on
// stderr) when either cannot be written.
bool WriteLionActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report);
