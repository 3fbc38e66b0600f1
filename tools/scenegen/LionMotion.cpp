/*
 * Builds looping keyframe clips in memory and turns them into the bytes of a .kf file. Track makes
 * one transform controller from a pose list, and Clip makes the sequence that then adopts such
 * controllers under the bones' names. BuildLionMotion joins two such clips into one file
 * description. WriteSequenceFile has EncodeSequenceFile stream the clips in list order, then
 * stores the bytes and notes the path in the report. The meerkat's motions go through the same
 * helpers.
 */
#include "tools/scenegen/LionMotion.h"
#include "tools/scenegen/SceneMotion.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "tools/scenegen/SceneWriter.h"

#include <utility>

namespace
{
// The bones' rest places, as the lion scene binds them.
const NiPoint3 BodyRest(-30.0f, 0.0f, 70.0f);
// Relative to the body bone, so the neck rests at (50, 0, 95) in the root's space. It repeats
// NeckInBody of LionScene.cpp, and the two must change together.
const NiPoint3 NeckRest(80.0f, 0.0f, 25.0f);

// Steps through the array by the key size of the table row, so Key must be the type that the row
// for this content describes.
template <class Key, class Fill> NiAnimKey* MakeKeys(KeyKind content, const std::vector<PoseKey>& poses, Fill fill)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, LINKEY);
    if (!row)
    {
        return nullptr;
    }
    const auto count = static_cast<std::uint32_t>(poses.size());
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<Key*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = poses[i].m_fTime;
        fill(*key, poses[i]);
    }
    // Runs after the loop because it takes the whole array, with each key's time and value already
    // set.
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    return keys;
}

} // namespace

// Positions are places in the parent bone's space, not offsets from rest. A bone that only turns
// therefore still needs its rest place in every pose.
NiPointer<NiTransformController> Track(const std::vector<PoseKey>& poses)
{
    NiPointer<NiTransformData> data = new NiTransformData;
    const auto count = static_cast<std::uint32_t>(poses.size());
    data->PutPositionKeys(MakeKeys<NiPosKey>(POSCONTENT, poses,
                                             [](NiPosKey& key, const PoseKey& pose)
                                             { key.m_kValue = pose.m_kPosition; }),
                          count, LINKEY);
    data->PutRotationKeys(MakeKeys<NiRotKey>(ROTCONTENT, poses,
                                             [](NiRotKey& key, const PoseKey& pose)
                                             { key.m_kQuat.FromAngleAxis(pose.m_fPitch, NiPoint3(0.0f, 1.0f, 0.0f)); }),
                          count, LINKEY);
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator(data));
    return controller;
}

namespace
{
std::vector<TextKey> Keys(std::initializer_list<std::pair<float, const char*>> keys)
{
    std::vector<TextKey> out;
    for (const auto& [time, text] : keys)
    {
        out.emplace_back(time, text);
    }
    return out;
}

} // namespace

// The clip comes back without controllers; the caller adopts them. As it loops, a track should end
// on the pose it began with, except on "base", whose travel is accumulated.
NiControllerSequencePtr Clip(const char* name, float length, std::vector<TextKey> keys)
{
    NiControllerSequencePtr clip = new NiControllerSequence(name, 3, 1);
    clip->SetKeyTimes(0.0f, length);
    clip->SetCycleType(NiTimeController::LOOP);
    clip->AssignAccumRootName("base");
    clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
    return clip;
}

GeneratedSequenceFile BuildLionMotion()
{
    const NiPoint3 origin(0.0f, 0.0f, 0.0f);
    const NiPoint3 bob(0.0f, 0.0f, 5.0f);

    // Idle: the lion stands and breathes; the head sinks and rises again.
    NiControllerSequencePtr idle = Clip(
        "idle", LionIdleCycle, Keys({{0.0f, "start"}, {0.5f, "morph:left"}, {1.5f, "morph:right"}, {2.0f, "end"}}));
    idle->AdoptController("base", Track({{0.0f, origin, 0.0f}, {LionIdleCycle, origin, 0.0f}}));
    // The times here and on the neck are written out, so they must be edited along with
    // LionIdleCycle. The neck hangs below the body and rises with it, from 95 to 100 at time 1.
    idle->AdoptController("body",
                          Track({{0.0f, BodyRest, 0.0f}, {1.0f, BodyRest + bob, 0.0f}, {2.0f, BodyRest, 0.0f}}));
    idle->AdoptController("neck", Track({{0.0f, NeckRest, 0.0f}, {1.0f, NeckRest, 0.2f}, {2.0f, NeckRest, 0.0f}}));

    // Walk: the base strides forwards along x, the body bobs at each step, the head nods.
    NiControllerSequencePtr walk = Clip(
        "walk", LionWalkCycle, Keys({{0.0f, "start"}, {0.25f, "morph:left"}, {0.75f, "morph:right"}, {1.0f, "end"}}));
    // Linear keys give an even pace: at time 0.5 the base is at x = 50.
    walk->AdoptController("base", Track({{0.0f, origin, 0.0f}, {LionWalkCycle, NiPoint3(LionWalkStride, 0, 0), 0.0f}}));
    // The two peaks fall on the "morph:" keys at 0.25 and 0.75.
    walk->AdoptController("body", Track({{0.0f, BodyRest, 0.0f},
                                         {0.25f, BodyRest + bob, 0.0f},
                                         {0.5f, BodyRest, 0.0f},
                                         {0.75f, BodyRest + bob, 0.0f},
                                         {1.0f, BodyRest, 0.0f}}));
    walk->AdoptController("neck", Track({{0.0f, NeckRest, -0.1f}, {0.5f, NeckRest, 0.1f}, {1.0f, NeckRest, -0.1f}}));

    // The list order becomes the order of top objects in the file, so a new clip belongs at the
    // end.
    return {"animal", "lion_motion", {idle, walk}};
}

std::vector<std::uint8_t> EncodeSequenceFile(const GeneratedSequenceFile& file)
{
    NiStream stream;
    for (const NiControllerSequencePtr& sequence : file.m_kSequences)
    {
        stream.InsertTopObject(sequence);
    }
    char* buffer = nullptr;
    std::uint32_t size = 0;
    if (!stream.SaveToBuffer(buffer, size))
    {
        // The buffer is ours to free on both paths; delete[] accepts the null left by a failure
        // before allocation.
        delete[] buffer;
        return {};
    }
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

bool WriteSequenceFile(const GeneratedSequenceFile& file, const std::filesystem::path& castFolder,
                       SceneWriteReport& report, std::string& error)
{
    const std::vector<std::uint8_t> bytes = EncodeSequenceFile(file);
    const std::filesystem::path path = castFolder / file.m_kFolder / (file.m_kName + ".kf");
    // Tested before the write, so a failed encoding leaves a file already on disk untouched.
    if (bytes.empty())
    {
        error = "the engine's writer failed on " + path.string();
        return false;
    }
    bool changed = false;
    if (!WriteFileIfChanged(path, bytes, changed, error))
    {
        return false;
    }
    (changed ? report.m_kWritten : report.m_kUnchanged).push_back(path);
    return true;
}
