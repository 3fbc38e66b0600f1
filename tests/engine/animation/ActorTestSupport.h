/*
 * Builds an actor from real files for tests and records what that actor reports. ActorFiles writes
 * the model and the clips when constructed, Tool describes those clips by number, and Create turns
 * a description into an actor manager. A test steps the actor with Frame, while a Recorder in the
 * role of its callback object appends one Event per callback, in call order. Clip numbers, names
 * and the order of the clips in clips.kf have to stay in step.
 */
#pragma once
// A small actor on disk: the two-bone lion model, one animation file of five clips and a KFM
// description over them, plus a receiver that records every event.
#include "SequenceTestSupport.h"
#include "TempFolder.h"

#include "engine/animation/NiActorManager.h"
#include "engine/animation/NiKFMTool.h"

#include <string>
#include <vector>

namespace actortest
{
// From Idle to Sit, clip number n is the sequence at index n - 1 in clips.kf, so Turn = 3 is read
// from index 2.
enum Clip : std::uint32_t
{
    Idle = 1,  // loop [0, 2]: "start" 0, "left" and "right" 0.5, "end" 2
    Walk = 2,  // loop [0, 1]: "start" 0, "end" 1
    Turn = 3,  // loop [0, 1]: "start" 0, "end" 1
    Wave = 4,  // clamp [0, 0.5]: "start" 0, "end" 0.5
    Sit = 5,   // loop [0, 1]: "start" 0, "end" 1
    Absent = 9 // described, without a file
};

// The given order is kept, and two keys may share a time, as "left" and "right" do at 0.5 in the
// idle clip.
inline std::vector<TextKey> Keys(std::initializer_list<std::pair<float, const char*>> keys)
{
    std::vector<TextKey> out;
    for (const auto& [time, text] : keys)
    {
        out.emplace_back(time, text);
    }
    return out;
}

inline void WriteBytes(const testsupport::TempFolder& folder, const std::string& name,
                       const std::vector<std::uint8_t>& bytes)
{
    // Built from a range, the string keeps zero bytes; built from a C string it would end at the
    // first one.
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

struct ActorFiles
{
    testsupport::TempFolder folder;

    ActorFiles()
    {
        Figure figure;
        // Taken off before the save, so the root is not written with this manager among its
        // controllers.
        figure.root->RemoveController(figure.manager);
        WriteBytes(folder, "lion.nif", SaveToBytes({figure.root}));

        NiPointer<NiControllerSequence> idle =
            SlideClip("idle", 2, 0, 1, 0, 1, Keys({{0, "start"}, {0.5f, "left"}, {0.5f, "right"}, {2, "end"}}));
        NiPointer<NiControllerSequence> walk = SlideClip("walk", 1, 0, 2, 0, 2, Keys({{0, "start"}, {1, "end"}}));
        NiPointer<NiControllerSequence> turn = SlideClip("turn", 1, 0, -1, 0, 1, Keys({{0, "start"}, {1, "end"}}));
        NiPointer<NiControllerSequence> wave = SlideClip("wave", 0.5f, 0, 0, 0, 3, Keys({{0, "start"}, {0.5f, "end"}}));
        wave->SetCycleType(NiTimeController::CLAMP);
        NiPointer<NiControllerSequence> sit = SlideClip("sit", 1, 0, 0, 0, -1, Keys({{0, "start"}, {1, "end"}}));
        // This order sets the indices that Tool passes to AddSequence, from idle at 0 to sit at 4.
        WriteBytes(folder, "clips.kf", SaveToBytes({idle, walk, turn, wave, sit}));
    }

    // The program path of a file in the folder.
    std::string Path(const std::string& name) const { return folder.NarrowProgramPath() + "\\" + name; }

    // Every clip in clips.kf, no transitions yet.
    static NiPointer<NiKFMTool> Tool()
    {
        NiPointer<NiKFMTool> tool = new NiKFMTool;
        tool->SetModelPath("lion.nif");
        tool->SetModelRoot("lion");
        const char* names[] = {"idle", "walk", "turn", "wave", "sit"};
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            // For i = 3 this describes wave: id 4, index 3 in clips.kf.
            tool->AddSequence(i + 1, names[i], "clips.kf", static_cast<std::int32_t>(i));
        }
        tool->AddSequence(Absent, "absent", nullptr, 0);
        return tool;
    }

    NiPointer<NiActorManager> Create(NiKFMTool* tool) const
    {
        // The description comes from tool. ActorFiles itself writes no lion.kfm; the path just
        // names a place beside the model and the clips.
        return NiActorManager::CreateForTool(tool, Path("lion.kfm").c_str(), false, true, nullptr);
    }
};

struct Event
{
    NiActorManager::EventType type;
    NiActorManager::SequenceID id;
    std::string key;
    float current;
    float time;

    bool operator==(const Event& other) const
    {
        // Times are compared exactly, so an expected event needs the very floats the actor
        // reports.
        return type == other.type && id == other.id && key == other.key && current == other.current &&
               time == other.time;
    }
};

// It has to stay in the namespace of Event, where GoogleTest finds it to print events when a
// comparison fails.
inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "{" << event.type << ", " << event.id << ", \"" << event.key << "\", " << event.current << ", "
               << event.time << "}";
}

// The manager pointer is dropped, so events of two actors sharing one recorder could not be told
// apart.
class Recorder : public NiActorManager::CallbackObject
{
public:
    void SequenceActivated(NiActorManager*, NiActorManager::SequenceID id, float current, float time) override
    {
        events.push_back({NiActorManager::ANIM_ACTIVATED, id, "", current, time});
    }
    void SequenceDeactivated(NiActorManager*, NiActorManager::SequenceID id, float current, float time) override
    {
        events.push_back({NiActorManager::ANIM_DEACTIVATED, id, "", current, time});
    }
    void TextKeyReached(NiActorManager*, NiActorManager::SequenceID id, const char* key, float current,
                        float time) override
    {
        // A std::string must not be made from a null pointer, so a null key is recorded as empty
        // text.
        events.push_back({NiActorManager::TEXT_KEY_EVENT, id, key ? key : "", current, time});
    }
    void EndOfSequence(NiActorManager*, NiActorManager::SequenceID id, float current, float time) override
    {
        // The callback brings no text; "end" is filled in here, and expected events must carry it
        // too.
        events.push_back({NiActorManager::END_OF_SEQUENCE, id, "end", current, time});
    }

    std::vector<Event> events;
};

// One frame: the actor's step, then the scene (which updates the controller manager).
inline void Frame(NiActorManager& actor, float time)
{
    actor.UpdateAtTime(time);
    // The root is dereferenced unchecked, so the actor must have its model loaded.
    actor.GetNIFRoot()->UpdateTree(time);
}
} // namespace actortest
