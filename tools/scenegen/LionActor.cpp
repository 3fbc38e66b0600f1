#include "tools/scenegen/LionActor.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
constexpr float HalfPi = 1.5707964f;

struct Turn
{
    float m_fTime;
    NiPoint3 m_kAxis;
    float m_fAngle;
};

// Rotation keys only: the bone keeps its place and turns about the axis.
NiPointer<NiTransformController> RotationTrack(const std::vector<Turn>& turns)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(ROTCONTENT, LINKEY);
    NiPointer<NiTransformData> data = new NiTransformData;
    if (row)
    {
        const auto count = static_cast<std::uint32_t>(turns.size());
        NiAnimKey* keys = row->m_pfnCreateArray(count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            auto* key = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
            key->m_fTime = turns[i].m_fTime;
            key->m_kQuat.FromAngleAxis(turns[i].m_fAngle, turns[i].m_kAxis);
        }
        if (row->m_pfnFillDerived)
        {
            row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
        }
        data->PutRotationKeys(keys, count, LINKEY);
    }
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator(data));
    return controller;
}

// A clip with the keys every lion clip has: "start", the "morph:" pair the idle and the walk
// share (so morphs between any two clips find their partners) and "end".
NiControllerSequencePtr ActionClip(const char* name, float length, NiTimeController::CycleType cycle)
{
    NiControllerSequencePtr clip = new NiControllerSequence(name, 2, 1);
    clip->SetKeyTimes(0.0f, length);
    clip->SetCycleType(cycle);
    clip->AssignAccumRootName("base");
    std::vector<TextKey> keys;
    keys.emplace_back(0.0f, "start");
    keys.emplace_back(length * 0.25f, "morph:left");
    keys.emplace_back(length * 0.75f, "morph:right");
    keys.emplace_back(length, "end");
    clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
    return clip;
}

// Little-endian fields of the binary actor file.
class KfmBytes
{
public:
    KfmBytes& Int(std::int32_t value) { return Raw(&value, 4); }
    KfmBytes& UInt(std::uint32_t value) { return Raw(&value, 4); }
    KfmBytes& Float(float value) { return Raw(&value, 4); }
    KfmBytes& Text(const char* text)
    {
        if (!text)
        {
            return Int(0);
        }
        const auto length = static_cast<std::uint32_t>(std::strlen(text));
        UInt(length);
        return Raw(text, length);
    }
    KfmBytes& Line(const char* text)
    {
        Raw(text, static_cast<std::uint32_t>(std::strlen(text)));
        return Raw("\n", 1);
    }
    std::vector<std::uint8_t> Take() { return std::move(m_kBytes); }

private:
    KfmBytes& Raw(const void* data, std::uint32_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_kBytes.insert(m_kBytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<std::uint8_t> m_kBytes;
};

struct LionTransition
{
    std::uint32_t m_uiDestination;
    std::int32_t m_iKind; // 0 blend, 1 morph, 2 cross-fade, 3 chain, 4 and 5 the shared defaults
    float m_fDuration;
    std::vector<std::pair<const char*, const char*>> m_kPairs;
    std::vector<std::pair<std::uint32_t, float>> m_kChain;
};

struct LionClip
{
    std::uint32_t m_uiId;
    const char* m_pcName;
    const char* m_pcFile;
    std::int32_t m_iIndex;
    std::vector<LionTransition> m_kTransitions;
};

// Every pair of the five clips has a transition: back to standing blends at the clip's "end",
// standing morphs into the walk and cross-fades into the turns and the hurt, the walk reaches a
// turn by a chain through standing; the rest use the shared defaults.
std::vector<LionClip> LionClips()
{
    const LionTransition toStandAtEnd{LionStand, 0, 0.25f, {{"end", "start"}}, {}};
    return {
        {LionStand,
         "idle",
         "lion_motion.kf",
         0,
         {{LionWalk, 1, 0.3f, {}, {}},
          {LionTurnLeft, 2, 0.2f, {}, {}},
          {LionTurnRight, 2, 0.2f, {}, {}},
          {LionHurt, 2, 0.1f, {}, {}}}},
        {LionWalk,
         "walk",
         "lion_motion.kf",
         1,
         {toStandAtEnd,
          {LionTurnLeft, 3, 0.0f, {}, {{LionStand, -1.0f}}},
          {LionTurnRight, 3, 0.0f, {}, {{LionStand, -1.0f}}},
          {LionHurt, 5, 0.0f, {}, {}}}},
        {LionTurnLeft,
         "turnleft",
         "lion_actions.kf",
         0,
         {toStandAtEnd, {LionWalk, 4, 0.0f, {}, {}}, {LionTurnRight, 5, 0.0f, {}, {}}, {LionHurt, 5, 0.0f, {}, {}}}},
        {LionTurnRight,
         "turnright",
         "lion_actions.kf",
         1,
         {toStandAtEnd, {LionWalk, 4, 0.0f, {}, {}}, {LionTurnLeft, 5, 0.0f, {}, {}}, {LionHurt, 5, 0.0f, {}, {}}}},
        {LionHurt,
         "hurt",
         "lion_actions.kf",
         2,
         {toStandAtEnd,
          {LionWalk, 5, 0.0f, {}, {}},
          {LionTurnLeft, 5, 0.0f, {}, {}},
          {LionTurnRight, 5, 0.0f, {}, {}}}},
    };
}
} // namespace

GeneratedSequenceFile BuildLionActions()
{
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    const NiPoint3 side(0.0f, 1.0f, 0.0f);
    // The turns swing the figure a quarter round on the spot; the head leads.
    NiControllerSequencePtr left = ActionClip("turnleft", 1.0f, NiTimeController::LOOP);
    left->AdoptController("base", RotationTrack({{0.0f, up, 0.0f}, {1.0f, up, HalfPi}}));
    left->AdoptController("neck", RotationTrack({{0.0f, up, 0.0f}, {0.5f, up, 0.3f}, {1.0f, up, 0.0f}}));
    NiControllerSequencePtr right = ActionClip("turnright", 1.0f, NiTimeController::LOOP);
    right->AdoptController("base", RotationTrack({{0.0f, up, 0.0f}, {1.0f, up, -HalfPi}}));
    right->AdoptController("neck", RotationTrack({{0.0f, up, 0.0f}, {0.5f, up, -0.3f}, {1.0f, up, 0.0f}}));
    // The hurt flinches the head down and back once, and holds its last pose.
    NiControllerSequencePtr hurt = ActionClip("hurt", 0.6f, NiTimeController::CLAMP);
    hurt->AdoptController("neck", RotationTrack({{0.0f, side, 0.0f}, {0.2f, side, 0.5f}, {0.6f, side, 0.0f}}));
    hurt->AdoptController("body", RotationTrack({{0.0f, side, 0.0f}, {0.2f, side, -0.1f}, {0.6f, side, 0.0f}}));
    return {"animal", "lion_actions", {left, right, hurt}};
}

std::vector<std::uint8_t> EncodeLionActorFile()
{
    KfmBytes out;
    out.Line(";Vantrelo KFM File Version 1.2.4b");
    out.Text("lion.nif").Text("lion");
    // Shared defaults: morph (synchronised) and cross-fade (unsynchronised), a quarter second.
    out.Int(1).Int(2).Float(0.25f).Float(0.25f);
    const std::vector<LionClip> clips = LionClips();
    out.UInt(static_cast<std::uint32_t>(clips.size()));
    for (const LionClip& clip : clips)
    {
        out.UInt(clip.m_uiId).Text(clip.m_pcName).Text(clip.m_pcFile).Int(clip.m_iIndex);
        out.UInt(static_cast<std::uint32_t>(clip.m_kTransitions.size()));
        for (const LionTransition& transition : clip.m_kTransitions)
        {
            out.UInt(transition.m_uiDestination).Int(transition.m_iKind);
            if (transition.m_iKind == 4 || transition.m_iKind == 5)
            {
                continue;
            }
            out.Float(transition.m_fDuration).UInt(static_cast<std::uint32_t>(transition.m_kPairs.size()));
            for (const auto& [start, target] : transition.m_kPairs)
            {
                out.Text(start).Text(target);
            }
            out.UInt(static_cast<std::uint32_t>(transition.m_kChain.size()));
            for (const auto& [id, duration] : transition.m_kChain)
            {
                out.UInt(id).Float(duration);
            }
        }
    }
    // One layer group: the hurt plays over whatever the lion does.
    out.UInt(1).UInt(1).Text("flinch").UInt(1);
    out.UInt(LionHurt).Int(1).Float(1.0f).Float(0.1f).Float(0.1f).Int(-2);
    return out.Take();
}

bool WriteLionActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report)
{
    std::string error;
    bool changed = false;
    const std::filesystem::path actor = castFolder / "animal" / "lion.kfm";
    if (!WriteSequenceFile(BuildLionActions(), castFolder, report, error) ||
        !WriteFileIfChanged(actor, EncodeLionActorFile(), changed, error))
    {
        std::fprintf(stderr, "scenegen: %s\n", error.c_str());
        return false;
    }
    (changed ? report.m_kWritten : report.m_kUnchanged).push_back(actor);
    return true;
}
