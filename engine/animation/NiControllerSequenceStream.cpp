// The controller sequence's scene-file layouts, cloning and equality.
#include "engine/animation/AnimationLog.h"
#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

#include <array>

namespace
{
// Records hold interpolators from this version; before it, one controller per record.
constexpr std::uint32_t InterpolatorRecordVersion = NiStream::Version(10, 1, 0, 104);
// Before this a byte follows the key times.
constexpr std::uint32_t DroppedByteLastVersion = NiStream::Version(10, 1, 0, 107);
// Before this each record carries a link and a 16-bit value that nothing uses.
constexpr std::uint32_t DroppedLinkLastVersion = NiStream::Version(10, 1, 0, 111);
// From this version the target ids are palette offsets; before it, five texts per record.
constexpr std::uint32_t PaletteOffsetVersion = NiStream::Version(10, 1, 0, 113);

// Decides equality of two links that may each be null: two nulls match, one null does not, and two
// objects are compared by content through IsEqualTo, so separate copies with the same data count
// as equal.
template <class T> bool SameOrBothAbsent(const T* mine, const T* theirs)
{
    if (!mine || !theirs)
    {
        return !mine && !theirs;
    }
    return mine->IsEqualTo(theirs);
}

// Compares as optionals, so an absent text differs from an empty one that is present. Both the
// reader and the palette step keep that distinction.
bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a == b;
}
} // namespace

// --- reading ---

void NiControllerSequence::ReadRecords(NiStream& stream, std::uint32_t count)
{
    // m_kRecords and m_kTargetIds are parallel arrays: entry i of one describes entry i of the
    // other, and the code below, the writer and the comparison all index them with one counter.
    // They must be cleared, grown and dropped together.
    const std::uint32_t version = stream.GetFileVersion();
    m_kRecords.clear();
    m_kTargetIds.clear();
    // Texts of files before 10.1.0.113, interned once every record has been read.
    std::vector<std::array<std::optional<std::string>, ID_PART_COUNT>> texts;
    // Grows per record read, so a lying array size ends at the end of the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // Both references stay valid for this pass only, since the next emplace_back may move the
        // storage. Nothing in the loop body grows either array again.
        InterpolatorRecord& record = m_kRecords.emplace_back();
        TargetIdRecord& id = m_kTargetIds.emplace_back();
        record.m_spInterpolator = ReadLinkNowAs<NiInterpolator>(stream, "a sequence record's interpolator");
        record.m_spController = ReadLinkNowAs<NiInterpController>(stream, "a sequence record's controller");
        if (version < DroppedLinkLastVersion)
        {
            std::uint32_t unusedLink = 0;
            std::uint16_t unusedValue = 0;
            stream.Read(unusedLink);
            stream.Read(unusedValue);
        }
        if (version >= PaletteOffsetVersion)
        {
            id.m_spPalette = ReadLinkNowAs<NiStringPalette>(stream, "a sequence record's palette");
            for (std::int32_t& offset : id.m_aiOffsets)
            {
                stream.Read(offset);
            }
        }
        else
        {
            // One entry is added per record in this branch, so texts[i] belongs to m_kTargetIds[i]
            // when the texts are interned below.
            auto& five = texts.emplace_back();
            for (std::optional<std::string>& text : five)
            {
                stream.ReadString(text);
            }
        }
    }
    // Half-read records are dropped from both arrays, so a failed read leaves no record without
    // its target ids.
    if (stream.IsCorrupt())
    {
        m_kRecords.clear();
        m_kTargetIds.clear();
        return;
    }
    if (version < PaletteOffsetVersion)
    {
        // At this point the loop has finished without corruption, so count equals the number of
        // records really read and can size the palette. Making it before the loop would allocate
        // from an unproven number.
        m_spPalette = new NiStringPalette(count * PaletteBytesPerRecord);
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            TargetIdRecord& id = m_kTargetIds[i];
            // All records of an older file share this one palette, which is also kept as the
            // sequence's own, so their offsets index the same text buffer.
            id.m_spPalette = m_spPalette;
            for (std::uint32_t part = 0; part < ID_PART_COUNT; ++part)
            {
                const std::optional<std::string>& text = texts[i][part];
                // An absent text becomes NoText instead of an offset, while a text that is
                // present, even an empty one, goes to InternText.
                id.m_aiOffsets[part] = text ? m_spPalette->InternText(text->c_str()) : NiStringPalette::NoText;
            }
        }
    }
}

void NiControllerSequence::ReadOlderLayout(NiStream& stream)
{
    stream.ReadString(m_kName);
    stream.ReadString(m_kAccumRootName);
    // This index is the text keys' link, which ResolveLinks takes first. The indices taken in the
    // loop below are the controllers'.
    stream.TakeLinkIndex();
    std::uint32_t count = 0;
    stream.Read(count);
    // The older layout stores no grow-by value, so a fixed 12 stands in for the one that newer
    // files supply.
    m_uiGrowBy = 12;
    std::vector<std::optional<std::string>> names;
    // Grows per entry read, so a lying count ends at the end of the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        stream.ReadString(names.emplace_back());
        stream.TakeLinkIndex();
    }
    // Leaving here keeps the records, ids and controller slots unsized, so a corrupt count never
    // reaches the allocations below.
    if (stream.IsCorrupt())
    {
        return;
    }
    m_spPalette = new NiStringPalette(count * PaletteBytesPerRecord);
    // Records start blank. From the file they get only an object name, placed in the OBJECT_NAME
    // part of the matching target id.
    m_kRecords.assign(count, InterpolatorRecord());
    m_kTargetIds.assign(count, TargetIdRecord());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m_kTargetIds[i].m_spPalette = m_spPalette;
        m_kTargetIds[i].m_aiOffsets[OBJECT_NAME] =
            names[i] ? m_spPalette->InternText(names[i]->c_str()) : NiStringPalette::NoText;
    }
    // ResolveLinks takes one link per slot, so the number of slots must equal the number of
    // controller indices taken in the loop above.
    m_kLoadedControllers.assign(count, nullptr);
    m_bOlderRecordsPending = true;
}

// Reads the fields in file order and picks the layout by version. Links are handled in two ways:
// ReadLinkNowAs gives an object during the read, while TakeLinkIndex leaves the link to
// ResolveLinks. In the newer layout the deferred links are the text keys first and the owner
// second, and ResolveLinks must ask for them in that same order.
void NiControllerSequence::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version < InterpolatorRecordVersion)
    {
        ReadOlderLayout(stream);
        return;
    }
    stream.ReadString(m_kName);
    std::uint32_t arraySize = 0;
    stream.Read(arraySize);
    stream.Read(m_uiGrowBy);
    ReadRecords(stream, arraySize);
    stream.Read(m_fWeight);
    stream.TakeLinkIndex();
    stream.Read(m_uiCycleType);
    stream.Read(m_fFrequency);
    stream.Read(m_fPhase);
    stream.Read(m_fBeginKeyTime);
    stream.Read(m_fEndKeyTime);
    if (version < DroppedByteLastVersion)
    {
        stream.ReadBool8();
    }
    stream.TakeLinkIndex();
    stream.ReadString(m_kAccumRootName);
    if (version >= PaletteOffsetVersion)
    {
        m_spPalette = ReadLinkNowAs<NiStringPalette>(stream, "a sequence's string palette");
    }
}

// Takes the deferred links in the order their indices were read: the base class's, then the text
// keys, then either one controller per slot or the owner. Each NextLinkedObjectAs call uses up one
// link, so adding, dropping or swapping a call gives later fields the wrong objects.
void NiControllerSequence::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_spTextKeys = stream.NextLinkedObjectAs<NiTextKeyExtraData>();
    if (stream.GetFileVersion() < InterpolatorRecordVersion)
    {
        for (NiTimeControllerPtr& controller : m_kLoadedControllers)
        {
            controller = stream.NextLinkedObjectAs<NiTimeController>();
        }
        return;
    }
    // The stored owner is not taken: a manager that does not list the sequence would leave it a
    // pointer to an object it does not keep alive. The manager that lists it enters it.
    stream.NextLinkedObjectAs<NiControllerManager>();
}

// Conversion waits for this step because it works from m_kLoadedControllers, whose slots are still
// null until ResolveLinks has run.
void NiControllerSequence::AfterLinkFixup(NiStream& stream)
{
    NiObject::AfterLinkFixup(stream);
    ConvertLoadedControllers();
}

// --- writing ---

bool NiControllerSequence::RegisterForWrite(NiStream& stream)
{
    // A false result from the base ends the walk before any linked object is visited, and the
    // caller receives the same answer.
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    // Registers the objects that WriteToStream refers to by link: interpolators, controllers,
    // palettes and text keys. The owner is not registered from here, so this walk does not by
    // itself lead from a sequence to its manager.
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        if (m_kRecords[i].m_spInterpolator)
        {
            m_kRecords[i].m_spInterpolator->RegisterForWrite(stream);
        }
        if (m_kRecords[i].m_spController)
        {
            m_kRecords[i].m_spController->RegisterForWrite(stream);
        }
        if (m_kTargetIds[i].m_spPalette)
        {
            m_kTargetIds[i].m_spPalette->RegisterForWrite(stream);
        }
    }
    if (m_spTextKeys)
    {
        m_spTextKeys->RegisterForWrite(stream);
    }
    if (m_spPalette)
    {
        m_spPalette->RegisterForWrite(stream);
    }
    return true;
}

void NiControllerSequence::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteString(m_kName);
    // The reader uses this number to decide how many record blocks follow, so it has to match the
    // number of passes of the loop below.
    stream.Write(GetArraySize());
    stream.Write(m_uiGrowBy);
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        stream.WriteLink(m_kRecords[i].m_spInterpolator);
        stream.WriteLink(m_kRecords[i].m_spController);
        stream.WriteLink(m_kTargetIds[i].m_spPalette);
        for (std::int32_t offset : m_kTargetIds[i].m_aiOffsets)
        {
            stream.Write(offset);
        }
    }
    stream.Write(m_fWeight);
    stream.WriteLink(m_spTextKeys);
    stream.Write(m_uiCycleType);
    stream.Write(m_fFrequency);
    stream.Write(m_fPhase);
    stream.Write(m_fBeginKeyTime);
    stream.Write(m_fEndKeyTime);
    stream.WriteLink(m_pkOwner);
    stream.WriteString(m_kAccumRootName);
    stream.WriteLink(m_spPalette);
}

// --- cloning ---

NiObject* NiControllerSequence::CloneInstance(CloneContext& context)
{
    // First half of cloning. Some pointers set here still refer to the original scene, because
    // their targets may not have been cloned yet; FinishClone redirects them. The playing state,
    // owner and partner are not copied here.
    auto* clone = new NiControllerSequence;
    NiObject::CopyMembers(clone, context);
    clone->m_kName = m_kName;
    clone->m_uiGrowBy = m_uiGrowBy;
    clone->m_kRecords.resize(m_kRecords.size());
    // Copying the ids copies their palette pointers, so original and clone use the same palettes
    // and the offsets stay valid. The text keys and the sequence's own palette are shared
    // likewise.
    clone->m_kTargetIds = m_kTargetIds;
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        const InterpolatorRecord& record = m_kRecords[i];
        InterpolatorRecord& copy = clone->m_kRecords[i];
        // The clone's record stays blank in this case, but its target ids have already been
        // copied, so the two arrays keep the same length.
        if (!record.m_spInterpolator)
        {
            continue;
        }
        // A sequence with an owner is tied to controllers and blends in the scene, so those are
        // carried over as they are and remapped later. One without an owner makes its own clones
        // of interpolator and controller, and its blend fields keep their defaults.
        if (m_pkOwner)
        {
            // A playing interpolator sits in a blend of this scene: the clone shares it unless
            // the same cloning copies it.
            copy.m_spInterpolator = m_eState == Stopped
                                        ? static_cast<NiInterpolator*>(record.m_spInterpolator->CloneInstance(context))
                                        : record.m_spInterpolator.Get();
            copy.m_ucBlendIdx = record.m_ucBlendIdx;
            copy.m_spController = record.m_spController;
            copy.m_pkBlendInterp = record.m_pkBlendInterp;
        }
        else
        {
            copy.m_spInterpolator = static_cast<NiInterpolator*>(record.m_spInterpolator->CloneInstance(context));
            if (record.m_spController)
            {
                copy.m_spController = static_cast<NiInterpController*>(record.m_spController->CloneInstance(context));
            }
        }
    }
    clone->m_fWeight = m_fWeight;
    clone->m_uiCycleType = m_uiCycleType;
    clone->m_fFrequency = m_fFrequency;
    clone->m_fPhase = m_fPhase;
    clone->m_fBeginKeyTime = m_fBeginKeyTime;
    clone->m_fEndKeyTime = m_fEndKeyTime;
    clone->m_kAccumRootName = m_kAccumRootName;
    clone->m_spTextKeys = m_spTextKeys;
    clone->m_spPalette = m_spPalette;
    clone->m_pkAccumRoot = m_pkAccumRoot;
    return clone;
}

// Second half of cloning, run on the original. It finds the clone through the clone map and
// replaces references to the original scene with their cloned counterparts. It depends on
// CloneInstance having run for the related objects, since a target missing from the map counts as
// not cloned.
void NiControllerSequence::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    auto self = context.m_kCloneMap.find(this);
    if (self == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiControllerSequence*>(self->second);
    for (std::size_t i = 0; i < m_kRecords.size() && i < clone->m_kRecords.size(); ++i)
    {
        const InterpolatorRecord& record = m_kRecords[i];
        InterpolatorRecord& copy = clone->m_kRecords[i];
        if (!record.m_spInterpolator)
        {
            continue;
        }
        if (m_pkOwner)
        {
            // A playing interpolator was only shared in CloneInstance, so it is looked up here. A
            // stopped one was cloned there and needs its own second half, unless m_kProcessMap
            // shows that it has been handled already.
            if (m_eState != Stopped)
            {
                copy.m_spInterpolator = ClonedOrSame(context, record.m_spInterpolator.Get());
            }
            else if (!context.m_kProcessMap.count(record.m_spInterpolator))
            {
                record.m_spInterpolator->FinishClone(context);
            }
            copy.m_spController = ClonedOrSame(context, record.m_spController.Get());
            copy.m_pkBlendInterp = ClonedOrSame(context, record.m_pkBlendInterp);
            // A blend left to the original scene cannot take the clone's items.
            if (copy.m_pkBlendInterp == record.m_pkBlendInterp)
            {
                // Null equals null, so a record that had no blend also comes through here and its
                // copy ends with no controller and an invalid index.
                copy.m_pkBlendInterp = nullptr;
                copy.m_spController = nullptr;
                copy.m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;
            }
        }
        else
        {
            if (!context.m_kProcessMap.count(record.m_spInterpolator))
            {
                record.m_spInterpolator->FinishClone(context);
            }
            if (record.m_spController && !context.m_kProcessMap.count(record.m_spController))
            {
                record.m_spController->FinishClone(context);
            }
        }
    }
    // The owner and partner follow into the clone when they were cloned too; pointing at the
    // original's manager or sequences (which do not hold the clone) would leave them dangling.
    const auto clonedOrNull = [&context](auto* object) -> decltype(object)
    {
        // A null object is treated like one missing from the map, so both give null.
        auto found = object ? context.m_kCloneMap.find(object) : context.m_kCloneMap.end();
        return found != context.m_kCloneMap.end() ? static_cast<decltype(object)>(found->second) : nullptr;
    };
    clone->m_pkOwner = clonedOrNull(m_pkOwner);
    clone->m_pkPartner = clonedOrNull(m_pkPartner);
    // Unlike the owner and partner, the accumulation root falls back to the original's object when
    // it was not cloned.
    clone->m_pkAccumRoot = ClonedOrSame(context, m_pkAccumRoot);
}

// --- equality ---

bool NiControllerSequence::IsEqualTo(const NiObject* other) const
{
    // The cast below is sound only once the base comparison has accepted the other object, so this
    // check must stay first.
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiControllerSequence*>(other);
    // Equal record counts are settled here, which lets the loop index both sequences with the same
    // i.
    if (!SameText(m_kName, theirs->m_kName) || m_kRecords.size() != theirs->m_kRecords.size() ||
        m_uiGrowBy != theirs->m_uiGrowBy)
    {
        return false;
    }
    // Playback data such as the blend index, blend pointer, state, partner and accumulation root
    // takes no part in equality. The floats further down are compared exactly, with no tolerance.
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        if (!SameOrBothAbsent<NiObject>(m_kRecords[i].m_spInterpolator, theirs->m_kRecords[i].m_spInterpolator) ||
            !SameOrBothAbsent<NiObject>(m_kRecords[i].m_spController, theirs->m_kRecords[i].m_spController) ||
            !(m_kTargetIds[i] == theirs->m_kTargetIds[i]))
        {
            return false;
        }
    }
    // Owners are compared by presence: comparing them whole would compare this sequence again.
    return m_fWeight == theirs->m_fWeight && SameOrBothAbsent<NiObject>(m_spTextKeys, theirs->m_spTextKeys) &&
           m_uiCycleType == theirs->m_uiCycleType && m_fFrequency == theirs->m_fFrequency &&
           m_fPhase == theirs->m_fPhase && m_fBeginKeyTime == theirs->m_fBeginKeyTime &&
           m_fEndKeyTime == theirs->m_fEndKeyTime && (!m_pkOwner) == (!theirs->m_pkOwner) &&
           SameText(m_kAccumRootName, theirs->m_kAccumRootName) &&
           SameOrBothAbsent<NiObject>(m_spPalette, theirs->m_spPalette);
}

// Appends this class's lines after the base's, so the header separates the two groups. The labels
// are fixed texts and need not match the member: "m_eCycleType" shows m_uiCycleType.
void NiControllerSequence::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiControllerSequence"));
    strings.push_back(MakeStringViewerString("m_kName", GetName()));
    strings.push_back(MakeUIntViewerString("m_uiArraySize", GetArraySize()));
    strings.push_back(MakeFloatViewerString("m_fWeight", m_fWeight));
    strings.push_back(MakeUIntViewerString("m_eCycleType", m_uiCycleType));
    strings.push_back(MakeFloatViewerString("m_fFrequency", m_fFrequency));
    strings.push_back(MakeFloatViewerString("m_fBeginKeyTime", m_fBeginKeyTime));
    strings.push_back(MakeFloatViewerString("m_fEndKeyTime", m_fEndKeyTime));
    strings.push_back(MakeIntViewerString("m_eState", m_eState));
    strings.push_back(MakeStringViewerString("m_kAccumRootName", GetAccumRootName()));
}
