/*
 * Turns animation files of two layouts into NiSequence objects. LoadSequenceFromFile opens a
 * stream and hands it to SequenceFromStream, which looks at the file version: newer files already
 * hold the sequence, while older ones hold a helper whose extra data and controllers
 * SequenceFromHelper pairs up by position. That pairing empties the helper, so one helper yields
 * its sequence only once.
 */
#include "engine/animation/SequenceFiles.h"

#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiSequenceStreamHelper.h"
#include "engine/animation/NiTransformController.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiStringExtraData.h"

#include <string>
#include <vector>

namespace
{
// From this version on sequence files hold NiSequence objects themselves.
constexpr std::uint32_t SequenceObjectVersion = NiStream::Version(4, 1, 0, 3);

} // namespace

NiSequencePtr SequenceFromHelper(NiSequenceStreamHelper& helper, const char* name)
{
    NiSequencePtr sequence = new NiSequence(name ? name : helper.GetName(), 12, 12);
    std::vector<NiExtraData*> entries;
    bool keysTaken = false;
    for (std::uint32_t i = 0; i < helper.GetExtraDataSize(); ++i)
    {
        NiExtraData* extra = helper.GetExtraDataAt(i);
        auto* keys = NiDynamicCast<NiTextKeyExtraData>(extra);
        // Only the first text-key block becomes the sequence's keys; a later one joins the
        // entries, where it uses up a controller under a null name.
        if (keys && !keysTaken)
        {
            sequence->SetTextKeys(keys);
            keysTaken = true;
        }
        else if (extra)
        {
            entries.push_back(extra);
        }
    }
    // The names pair with the controllers in list order; names beyond the controllers, or paired
    // with another kind of controller, keep their place with no controller.
    for (NiExtraData* entry : entries)
    {
        const auto* text = NiDynamicCast<NiStringExtraData>(entry);
        // The smart pointer holds the controller while it is unlinked from the helper.
        NiTimeControllerPtr controller = helper.GetControllers();
        if (controller)
        {
            helper.RemoveController(controller);
        }
        // A controller of another kind has been unlinked too, so later names stay in step: with
        // names A, B, C and controllers transform, other, transform, B alone gets none.
        NiTimeController* kept = NiDynamicCast<NiTransformController>(controller.Get()) ? controller.Get() : nullptr;
        sequence->AddObject(text ? text->GetValue() : nullptr, kept);
    }
    // Must come last, because the entries are plain pointers to objects the helper holds.
    helper.RemoveAllExtraData();
    return sequence;
}

NiSequencePtr SequenceFromStream(NiStream& stream, std::uint32_t index, const char* name)
{
    if (index >= stream.GetObjectCount())
    {
        return nullptr;
    }
    NiObject* top = stream.GetObjectAt(index);
    if (stream.GetFileVersion() >= SequenceObjectVersion)
    {
        NiSequencePtr sequence = NiDynamicCast<NiSequence>(top);
        if (sequence && name)
        {
            sequence->SetName(name);
        }
        return sequence;
    }
    auto* helper = NiDynamicCast<NiSequenceStreamHelper>(top);
    return helper ? SequenceFromHelper(*helper, name) : nullptr;
}

NiSequencePtr LoadSequenceFromFile(const char* path, std::uint32_t index, const char* name)
{
    NiStream stream;
    if (!path || !stream.LoadFile(path))
    {
        // A null path is replaced here because a std::string cannot be built from one.
        const std::string reason = std::string("sequence file ") + (path ? path : "(none)") +
                                   " does not load: " + stream.GetLastErrorMessage();
        LogAnimationProblem(reason.c_str());
        return nullptr;
    }
    NiSequencePtr sequence = SequenceFromStream(stream, index, name);
    if (!sequence)
    {
        const std::string reason = std::string("sequence file ") + path + " holds no sequence at that index";
        LogAnimationProblem(reason.c_str());
    }
    return sequence;
}
