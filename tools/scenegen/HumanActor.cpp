// The human figure's motions and actor file, and the looks the park's people wear.
#include "tools/scenegen/HumanActor.h"

#include "engine/animation/NiTransformController.h"
#include "tools/scenegen/SceneMotion.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>
#include <utility>

namespace
{
// The bones' rest places in their parents' space, as the figure binds them.
const NiPoint3 kHumanBodyRest(0.0f, 0.0f, 95.0f);
const NiPoint3 kHumanChestRest(0.0f, 0.0f, 35.0f);
const NiPoint3 kHumanHeadRest(0.0f, 0.0f, 20.0f);
const NiPoint3 kHumanLeftArmRest(0.0f, 20.0f, 15.0f);
const NiPoint3 kHumanRightArmRest(0.0f, -20.0f, 15.0f);
const NiPoint3 kHumanLeftLegRest(0.0f, 9.0f, 0.0f);
const NiPoint3 kHumanRightLegRest(0.0f, -9.0f, 0.0f);
const NiPoint3 kHumanShinRest(0.0f, 0.0f, -47.0f);

// A bone's pitches (about y: positive leans an upright part forward and swings a hanging one
// back) at evenly spaced times over the clip, the last repeating the first for a loop.
NiPointer<NiTransformController> HumanSwing(const NiPoint3& rest, float length, std::initializer_list<float> pitches)
{
    std::vector<PoseKey> poses;
    const float step = length / static_cast<float>(pitches.size() - 1);
    float time = 0.0f;
    for (const float pitch : pitches)
    {
        poses.push_back({time, rest, pitch});
        time += step;
    }
    return Track(poses);
}

// The same with the bone's place moving too (the hips going down onto a seat, a breath).
NiPointer<NiTransformController> HumanMove(float length, std::initializer_list<std::pair<NiPoint3, float>> keys)
{
    std::vector<PoseKey> poses;
    const float step = length / static_cast<float>(keys.size() - 1);
    float time = 0.0f;
    for (const auto& [place, pitch] : keys)
    {
        poses.push_back({time, place, pitch});
        time += step;
    }
    return Track(poses);
}

NiControllerSequencePtr HumanClip(const char* name, float length)
{
    NiControllerSequencePtr clip = Clip(name, length, {{0.0f, "start"}, {length, "end"}});
    // The navigation moves the figure; its own root stays where the game puts it.
    clip->AdoptController("base", HumanSwing(NiPoint3(0.0f, 0.0f, 0.0f), length, {0.0f, 0.0f}));
    return clip;
}

// Legs and arms swinging against each other by the given amounts over a stride of `length`.
void HumanStride(NiControllerSequence& clip, float length, float leg, float shin, float arm)
{
    clip.AdoptController("leftleg", HumanSwing(kHumanLeftLegRest, length, {-leg, 0.0f, leg, 0.0f, -leg}));
    clip.AdoptController("rightleg", HumanSwing(kHumanRightLegRest, length, {leg, 0.0f, -leg, 0.0f, leg}));
    clip.AdoptController("leftshin", HumanSwing(kHumanShinRest, length, {0.0f, shin, shin, 0.0f, 0.0f}));
    clip.AdoptController("rightshin", HumanSwing(kHumanShinRest, length, {shin, 0.0f, 0.0f, shin, shin}));
    clip.AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, length, {arm, 0.0f, -arm, 0.0f, arm}));
    clip.AdoptController("rightarm", HumanSwing(kHumanRightArmRest, length, {-arm, 0.0f, arm, 0.0f, -arm}));
}
} // namespace

const std::vector<std::pair<HumanAnimation, const char*>>& HumanClips()
{
    // In the order of their codes, as the actor manager lists what it loaded.
    static const std::vector<std::pair<HumanAnimation, const char*>> clips = {
        {HumanStand, "stand"},     {HumanWalk, "walk"},     {HumanFight, "fight"}, {HumanRun, "run"},
        {HumanSit, "sit"},         {HumanFill, "fill"},     {HumanClean, "clean"}, {HumanGarbage, "garbage"},
        {HumanOperate, "operate"}, {HumanStroke, "stroke"}, {HumanWatch, "watch"}, {HumanFeedMilk, "feedmilk"},
    };
    return clips;
}

const std::vector<HumanLook>& HumanLooks()
{
    static const std::vector<HumanLook> looks = {
        {"visitor",
         "visitor",
         "visitor_shirtred",
         Rgba8{200, 40, 40, 255},
         {{"visitor_shirtblue", Rgba8{45, 85, 200, 255}}, {"visitor_shirtgreen", Rgba8{60, 160, 70, 255}}}},
        {"staff", "keeper", "keeper_uniform", Rgba8{70, 110, 50, 255}, {}},
    };
    return looks;
}

GeneratedSequenceFile BuildHumanMotion(const HumanLook& look)
{
    // Stand: a slow breath, the arms hanging.
    NiControllerSequencePtr stand = HumanClip("stand", 2.0f);
    stand->AdoptController("body", HumanMove(2.0f, {{kHumanBodyRest, 0.0f},
                                                    {kHumanBodyRest + NiPoint3(0.0f, 0.0f, 1.0f), 0.0f},
                                                    {kHumanBodyRest, 0.0f}}));
    stand->AdoptController("head", HumanSwing(kHumanHeadRest, 2.0f, {0.0f, 0.05f, 0.0f}));

    // Walk and run: the legs stride, the knees bend on the back swing, the arms swing against
    // the legs; running leans forward.
    NiControllerSequencePtr walk = HumanClip("walk", 1.0f);
    HumanStride(*walk, 1.0f, 0.4f, 0.3f, 0.3f);
    walk->AdoptController("body", HumanMove(1.0f, {{kHumanBodyRest, 0.0f},
                                                   {kHumanBodyRest + NiPoint3(0.0f, 0.0f, 2.0f), 0.0f},
                                                   {kHumanBodyRest, 0.0f},
                                                   {kHumanBodyRest + NiPoint3(0.0f, 0.0f, 2.0f), 0.0f},
                                                   {kHumanBodyRest, 0.0f}}));
    NiControllerSequencePtr run = HumanClip("run", 0.6f);
    HumanStride(*run, 0.6f, 0.8f, 0.9f, 0.7f);
    run->AdoptController("chest", HumanSwing(kHumanChestRest, 0.6f, {0.2f, 0.2f}));

    // Sit: the hips down on a seat 46 high, the thighs forward, the shins hanging, the hands in
    // the lap.
    NiControllerSequencePtr sit = HumanClip("sit", 2.0f);
    sit->AdoptController("body",
                         HumanMove(2.0f, {{NiPoint3(0.0f, 0.0f, 52.0f), 0.0f}, {NiPoint3(0.0f, 0.0f, 52.0f), 0.0f}}));
    for (const auto& [leg, rest] : {std::pair{"leftleg", kHumanLeftLegRest}, std::pair{"rightleg", kHumanRightLegRest}})
    {
        sit->AdoptController(leg, HumanSwing(rest, 2.0f, {-1.5708f, -1.5708f}));
    }
    sit->AdoptController("leftshin", HumanSwing(kHumanShinRest, 2.0f, {1.5708f, 1.5708f}));
    sit->AdoptController("rightshin", HumanSwing(kHumanShinRest, 2.0f, {1.5708f, 1.5708f}));
    sit->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 2.0f, {-0.5f, -0.5f}));
    sit->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 2.0f, {-0.5f, -0.5f}));

    // Fill: both arms reach up and forward to a feeder's hook and come down again.
    NiControllerSequencePtr fill = HumanClip("fill", 1.5f);
    fill->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 1.5f, {0.0f, -2.2f, -2.2f, 0.0f}));
    fill->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 1.5f, {0.0f, -2.2f, -2.2f, 0.0f}));

    // Clean: bent forward, the arms sweep the ground.
    NiControllerSequencePtr clean = HumanClip("clean", 1.5f);
    clean->AdoptController("chest", HumanSwing(kHumanChestRest, 1.5f, {0.0f, 0.5f, 0.5f, 0.0f}));
    clean->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 1.5f, {0.0f, -0.9f, -0.3f, 0.0f}));
    clean->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 1.5f, {0.0f, -0.3f, -0.9f, 0.0f}));

    // Garbage: the right arm swings forward and up to throw, and back down.
    NiControllerSequencePtr garbage = HumanClip("garbage", 1.0f);
    garbage->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 1.0f, {0.0f, -1.4f, -0.6f, 0.0f}));

    // Operate: the right hand reaches forward to a counter or a button and stays there a moment.
    NiControllerSequencePtr operate = HumanClip("operate", 1.0f);
    operate->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 1.0f, {0.0f, -1.3f, -1.3f, 0.0f}));

    // Watch: the forearms rest forward as on a rail, the head nods now and then.
    NiControllerSequencePtr watch = HumanClip("watch", 3.0f);
    watch->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 3.0f, {-0.7f, -0.7f}));
    watch->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 3.0f, {-0.7f, -0.7f}));
    watch->AdoptController("chest", HumanSwing(kHumanChestRest, 3.0f, {0.1f, 0.1f}));
    watch->AdoptController("head", HumanSwing(kHumanHeadRest, 3.0f, {0.0f, 0.15f, -0.05f, 0.0f}));

    // Fight: both hands up high in front, shaking what they hold (a rioter at a fence).
    NiControllerSequencePtr fight = HumanClip("fight", 0.8f);
    fight->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 0.8f, {-2.0f, -2.4f, -2.0f, -2.4f, -2.0f}));
    fight->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 0.8f, {-2.4f, -2.0f, -2.4f, -2.0f, -2.4f}));
    fight->AdoptController("chest", HumanSwing(kHumanChestRest, 0.8f, {0.1f, 0.3f, 0.1f, 0.3f, 0.1f}));

    // Stroke: bent forward, the right hand strokes low in front, to and fro.
    NiControllerSequencePtr stroke = HumanClip("stroke", 1.5f);
    stroke->AdoptController("chest", HumanSwing(kHumanChestRest, 1.5f, {0.5f, 0.5f}));
    stroke->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 1.5f, {-0.5f, -1.0f, -0.5f, -1.0f, -0.5f}));

    // Feed milk: both hands hold a bottle forward at chest height.
    NiControllerSequencePtr feedMilk = HumanClip("feedmilk", 2.0f);
    feedMilk->AdoptController("leftarm", HumanSwing(kHumanLeftArmRest, 2.0f, {-1.1f, -1.2f, -1.1f}));
    feedMilk->AdoptController("rightarm", HumanSwing(kHumanRightArmRest, 2.0f, {-1.1f, -1.2f, -1.1f}));
    feedMilk->AdoptController("chest", HumanSwing(kHumanChestRest, 2.0f, {0.2f, 0.2f}));

    return {look.m_kFolder,
            look.m_kName + "_motion",
            {stand, walk, fight, run, sit, fill, clean, garbage, operate, stroke, watch, feedMilk}};
}

std::string HumanActorText(const HumanLook& look)
{
    std::string text = ";Vantrelo KFM File Version 1.1\n";
    text += "MODEL#" + look.m_kName + ".nif#" + look.m_kName + "\n";
    const std::string motion = look.m_kName + "_motion.kf";
    const auto& clips = HumanClips();
    for (std::size_t index = 0; index < clips.size(); ++index)
    {
        text += "ANIMATION#EVENTCODE " + std::to_string(clips[index].first) + "#" + clips[index].second + "#" + motion +
                "#INDEX " + std::to_string(index) + "\n";
        // Every other clip is a short blend away, so any change the controllers ask for is made.
        for (const auto& [code, name] : clips)
        {
            if (code != clips[index].first)
            {
                text += "\tTRANSITION#EVENTCODE " + std::to_string(code) +
                        "#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n";
            }
        }
    }
    text += "END_KFM_FILE\n";
    return text;
}

bool WriteHumanActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report)
{
    for (const HumanLook& look : HumanLooks())
    {
        std::string error;
        bool changed = false;
        const std::string text = HumanActorText(look);
        const std::filesystem::path actor = castFolder / look.m_kFolder / (look.m_kName + ".kfm");
        if (!WriteScene(BuildHumanFigure(look), castFolder, report, error) ||
            !WriteSequenceFile(BuildHumanMotion(look), castFolder, report, error) ||
            !WriteFileIfChanged(actor, std::vector<std::uint8_t>(text.begin(), text.end()), changed, error))
        {
            std::fprintf(stderr, "scenegen: %s\n", error.c_str());
            return false;
        }
        (changed ? report.m_kWritten : report.m_kUnchanged).push_back(actor);
    }
    return true;
}
