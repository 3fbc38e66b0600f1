// Filling a controller sequence from controllers, converting older forms, and binding its
// records to a live scene under a controller manager.
#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiSequence.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/SequenceFiles.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiProperty.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <strings.h>

namespace
{
constexpr char TransformControllerName[] = "NiTransformController";
constexpr char PropertyMarker[] = "PROP";
// Sequence files hold controller sequences themselves from this version.
constexpr std::uint32_t SequenceObjectVersion = NiStream::Version(5, 0, 0, 0);

// Two nulls count as equal, but null and an empty text do not. A record without a controller id
// therefore matches just those controllers whose id is null as well.
bool SameText(const char* a, const char* b)
{
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// Clamp stays clamp; every other cycle type loops.
std::uint32_t SequenceCycleOf(const NiTimeController& controller)
{
    return controller.GetCycleType() == NiTimeController::CLAMP ? NiTimeController::CLAMP : NiTimeController::LOOP;
}

// A record that cannot be bound takes no part in blending; the reason goes to the log.
void SkipRecord(const NiControllerSequence& sequence, const char* reason, const char* text)
{
    const std::string line = std::string("sequence ") + (sequence.GetName() ? sequence.GetName() : "(unnamed)") +
                             ": a record stays unbound, " + reason + " (" + (text ? text : "none") + ")";
    LogAnimationProblem(line.c_str());
}

// Puts the controller directly after the manager in the target's list.
void MoveAfterManager(NiObjectNET& target, NiTimeController* controller, NiTimeController* manager)
{
    if (!manager || controller == manager)
    {
        return;
    }
    // Holds a reference across the removal; if the target's list had the last one, the controller
    // would be destroyed before it is linked in again.
    NiTimeControllerPtr keep(controller);
    target.RemoveController(controller);
    // The controller must take over the manager's successor before the manager points to it, or
    // the rest of the list would be lost. A list manager, A, C with C moved becomes manager, C, A.
    controller->SetNext(manager->GetNext());
    manager->SetNext(controller);
}
} // namespace

// Makes an empty palette on first need and points the existing target ids at it, because an id
// reads its offsets through its own palette pointer.
NiStringPalette* NiControllerSequence::EnsurePalette()
{
    if (!m_spPalette)
    {
        m_spPalette = new NiStringPalette(0);
        for (TargetIdRecord& id : m_kTargetIds)
        {
            id.m_spPalette = m_spPalette;
        }
    }
    return m_spPalette;
}

// Lengthens both arrays by the same amount, since record i and target id i belong together: 4
// records with a grow-by of 2 become 6. A grow-by of 0 means a fixed size. Growing can move the
// records, so references into the arrays must not be held across a call.
bool NiControllerSequence::GrowArrays()
{
    if (m_uiGrowBy == 0)
    {
        return false;
    }
    NiStringPalette* palette = EnsurePalette();
    const std::size_t size = m_kRecords.size() + m_uiGrowBy;
    m_kRecords.resize(size);
    const std::size_t old = m_kTargetIds.size();
    m_kTargetIds.resize(size);
    for (std::size_t i = old; i < size; ++i)
    {
        m_kTargetIds[i].m_spPalette = palette;
    }
    return true;
}

// Uses the first record without an interpolator, so holes left by TakeInterpolatorAt are filled
// before the arrays grow. Storing a null interpolator leaves the record counted as free, and the
// next call writes over it.
std::int32_t NiControllerSequence::StoreInterpolator(NiInterpolator* interpolator, const TargetIdRecord& targetId)
{
    std::size_t index = 0;
    while (index < m_kRecords.size() && m_kRecords[index].m_spInterpolator)
    {
        ++index;
    }
    if (index == m_kRecords.size() && !GrowArrays())
    {
        return -1;
    }
    m_kRecords[index].Clear();
    m_kRecords[index].m_spInterpolator = interpolator;
    m_kTargetIds[index] = targetId;
    return static_cast<std::int32_t>(index);
}

NiInterpolatorPtr NiControllerSequence::TakeInterpolatorAt(std::uint32_t index)
{
    if (index >= m_kRecords.size())
    {
        return nullptr;
    }
    // The smart pointer is copied before the record is cleared, so the interpolator outlives the
    // record's own reference and passes to the caller.
    NiInterpolatorPtr interpolator = m_kRecords[index].m_spInterpolator;
    m_kRecords[index].Clear();
    m_kTargetIds[index].ClearOffsets();
    return interpolator;
}

// Rebuilds the text form that RecordControllerSlots splits, for example "Door", or
// "Door\nPROP\nNiAlphaProperty" with a property. Controller type, controller id and interpolator
// id are left out, so several records of one object can give the same text.
std::optional<std::string> NiControllerSequence::GetTargetIdString(std::uint32_t index) const
{
    if (index >= m_kRecords.size() || !m_kRecords[index].m_spInterpolator)
    {
        return std::nullopt;
    }
    const TargetIdRecord& id = m_kTargetIds[index];
    const char* object = id.GetText(OBJECT_NAME);
    std::string text = object ? object : "";
    if (const char* property = id.GetText(PROPERTY_TYPE))
    {
        text += '\n';
        text += PropertyMarker;
        text += '\n';
        text += property;
    }
    return text;
}

// Interpolators and target ids stay, so BindToScene can bind the sequence again; it passes over
// records whose blend pointer is still set. The blends themselves are not touched here.
void NiControllerSequence::ReleaseBindings()
{
    for (InterpolatorRecord& record : m_kRecords)
    {
        record.m_spController = nullptr;
        record.m_pkBlendInterp = nullptr;
    }
}

// The sequence's timing is written onto the controller, so cycle type, frequency and phase must be
// set on the sequence before this call. Both conversion methods below read them from the first
// controller for that reason.
bool NiControllerSequence::AdoptController(const char* targetId, NiTimeController* controller)
{
    auto* interpController = NiDynamicCast<NiInterpController>(controller);
    if (!targetId || !interpController)
    {
        return false;
    }
    // The mask keeps the low two bits of the stored number, so 2 stays 2 and 5 becomes 1.
    interpController->SetCycleType(static_cast<NiTimeController::CycleType>(m_uiCycleType & 3u));
    interpController->SetFrequency(m_fFrequency);
    interpController->SetPhase(m_fPhase);
    interpController->SetPlayBackwards(false);
    return RecordControllerSlots(targetId, interpController);
}

// Stores one record per interpolator slot of the controller. The records share object, property
// and controller texts and differ in the interpolator id. When the arrays cannot grow, it returns
// false, but the records stored up to then remain.
bool NiControllerSequence::RecordControllerSlots(const char* targetId, NiInterpController* controller)
{
    if (!targetId || !controller)
    {
        return false;
    }
    if (std::strlen(targetId) > MaxTargetIdLength)
    {
        LogAnimationProblem("a target id of 260 characters or more is refused");
        return false;
    }
    // "object", or "object\nPROP\nproperty class".
    std::string object = targetId;
    std::string middle;
    std::string property;
    if (const std::size_t first = object.find('\n'); first != std::string::npos)
    {
        // The remainder is copied out before the object text is cut. "Door\nPROP\nNiAlphaProperty"
        // gives object "Door", middle "PROP" and property "NiAlphaProperty"; without a second line
        // break the whole remainder becomes the middle part.
        std::string rest = object.substr(first + 1);
        object.resize(first);
        const std::size_t second = rest.find('\n');
        middle = rest.substr(0, second);
        property = second == std::string::npos ? std::string() : rest.substr(second + 1);
    }
    NiStringPalette* palette = EnsurePalette();
    TargetIdRecord id;
    id.m_spPalette = palette;
    id.m_aiOffsets[OBJECT_NAME] = palette->InternText(object.c_str());
    // With another middle text, or none, the property offset stays -1, and binding then looks for
    // the controller on the object itself.
    if (middle == PropertyMarker)
    {
        id.m_aiOffsets[PROPERTY_TYPE] = palette->InternText(property.c_str());
    }
    id.m_aiOffsets[CONTROLLER_TYPE] = palette->InternText(controller->GetClassName());
    id.m_aiOffsets[CONTROLLER_ID] = palette->InternText(controller->GetControllerId());
    const std::uint16_t slots = controller->InterpolatorCount();
    for (std::uint16_t slot = 0; slot < slots; ++slot)
    {
        id.m_aiOffsets[INTERPOLATOR_ID] = palette->InternText(controller->InterpolatorTextId(slot));
        const std::int32_t index = StoreInterpolator(controller->InterpolatorAt(slot), id);
        if (index < 0)
        {
            return false;
        }
        // Kept so that BindToScene can attach this controller when the target has no matching one
        // of its own.
        m_kRecords[static_cast<std::size_t>(index)].m_spController = controller;
    }
    return true;
}

// Gathers the transform records under one multi-target controller on the manager's target, which
// is made if there is none. Records bound here have their blend set, so the main loop of
// BindToScene passes over them. The result tells whether a controller was added, not whether
// records were bound.
bool NiControllerSequence::TakeOverTransformControllers(NiAVObject* managerTarget)
{
    NiDefaultAVObjectPalette* palette = m_pkOwner ? m_pkOwner->GetObjectPalette() : nullptr;
    const bool cumulative = m_pkOwner && m_pkOwner->GetCumulative();
    if (!palette)
    {
        // Without a manager's palette no object can be found: nothing to take over.
        return false;
    }
    bool changed = false;
    auto* multi = static_cast<NiMultiTargetTransformController*>(
        managerTarget->FindControllerOfType(&NiMultiTargetTransformController::ms_kTypeRecord));
    if (!multi)
    {
        // One slot per transform record is an upper limit, as records naming the same object share
        // a slot.
        std::size_t count = 0;
        for (const TargetIdRecord& id : m_kTargetIds)
        {
            const char* type = id.GetText(CONTROLLER_TYPE);
            count += type && strcasecmp(type, TransformControllerName) == 0 ? 1 : 0;
        }
        if (count == 0)
        {
            return false;
        }
        // The slot count is 16 bits wide. Without the limit, 70000 records would wrap to 4464
        // slots instead of stopping at 65535.
        NiMultiTargetTransformControllerPtr created =
            new NiMultiTargetTransformController(static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF)));
        created->BindTarget(managerTarget);
        created->SetManagerControlled(true);
        if (m_pkOwner && m_pkOwner->GetTarget() == managerTarget)
        {
            MoveAfterManager(*managerTarget, created, m_pkOwner);
        }
        multi = created;
        changed = true;
    }
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        InterpolatorRecord& record = m_kRecords[i];
        if (!record.m_spInterpolator || !SameText(m_kTargetIds[i].GetText(CONTROLLER_TYPE), TransformControllerName))
        {
            continue;
        }
        NiAVObject* object = palette->GetAVObject(m_kTargetIds[i].GetText(OBJECT_NAME));
        // Under a cumulative manager the accumulation root is left to BindToScene, which asks for
        // its blend with the accumulate flag set.
        if (!object || (object == m_pkAccumRoot && cumulative))
        {
            continue;
        }
        std::uint16_t slot = NiInterpController::InvalidIndex;
        // A slot that already serves the object wins over a free one, so sequences over the same
        // object meet in one blend. With slot targets A, null, B, object B gets slot 2, while a
        // new object C finds nothing here and gets slot 1 from the next loop.
        for (std::uint16_t s = 0; s < multi->GetSlotCount() && slot == NiInterpController::InvalidIndex; ++s)
        {
            slot = multi->GetSlotTarget(s) == object ? s : slot;
        }
        for (std::uint16_t s = 0; s < multi->GetSlotCount() && slot == NiInterpController::InvalidIndex; ++s)
        {
            slot = multi->GetSlotTarget(s) == nullptr ? s : slot;
        }
        if (slot == NiInterpController::InvalidIndex)
        {
            LogAnimationProblem("the multi-target controller has no free slot for another object");
            continue;
        }
        multi->SetSlotTarget(slot, object);
        // The slot drives the object from now on, so its own transform controller is taken off
        // rather than left to write the same transform.
        if (NiTimeController* own = object->FindControllerOfType(&NiTransformController::ms_kTypeRecord))
        {
            object->RemoveController(own);
        }
        NiBlendTransformInterpolator* blend = multi->GetSlotBlend(slot);
        blend->SetManagerControlled(true);
        record.m_spController = multi;
        record.m_pkBlendInterp = blend;
    }
    return changed;
}

// Connects each record to the blend in its controller's slot. The owner must be set first, because
// objects are found through its palette. True does not mean that every record was bound: those
// that fail are skipped. Records may change places, so indices from before the call no longer
// hold.
bool NiControllerSequence::BindToScene(NiAVObject* managerTarget)
{
    if (!managerTarget)
    {
        return false;
    }
    NiDefaultAVObjectPalette* palette = m_pkOwner ? m_pkOwner->GetObjectPalette() : nullptr;
    const bool cumulative = m_pkOwner && m_pkOwner->GetCumulative();
    // Must come before the transform takeover, which compares objects with the accumulation root.
    m_pkAccumRoot = palette && m_kAccumRootName ? palette->GetAVObject(m_kAccumRootName->c_str()) : nullptr;
    bool changed = TakeOverTransformControllers(managerTarget);

    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        InterpolatorRecord& record = m_kRecords[i];
        const TargetIdRecord& id = m_kTargetIds[i];
        // Targets are resolved before the blend test, so records already bound by the takeover or
        // an earlier call still have their interpolator's targets resolved.
        if (!record.m_spInterpolator || !record.m_spInterpolator->ResolveTargets(palette) || record.m_pkBlendInterp)
        {
            continue;
        }
        NiAVObject* object = palette ? palette->GetAVObject(id.GetText(OBJECT_NAME)) : nullptr;
        if (!object)
        {
            SkipRecord(*this, "no object of that name", id.GetText(OBJECT_NAME));
            continue;
        }
        NiObjectNET* target = object;
        if (const char* propertyType = id.GetText(PROPERTY_TYPE))
        {
            for (const NiPointer<NiProperty>& property : object->GetProperties())
            {
                if (property && std::strcmp(property->GetClassName(), propertyType) == 0)
                {
                    target = property;
                    break;
                }
            }
        }
        const char* controllerType = id.GetText(CONTROLLER_TYPE);
        const char* controllerId = id.GetText(CONTROLLER_ID);
        NiInterpController* controller = nullptr;
        // A controller already on the target is preferred to the one the record carries, so
        // sequences over the same object share it. Class and id must both match.
        for (NiTimeController* walk = target->GetControllers(); walk && !controller; walk = walk->GetNext())
        {
            auto* candidate = NiDynamicCast<NiInterpController>(walk);
            if (candidate && SameText(candidate->GetClassName(), controllerType) &&
                SameText(candidate->GetControllerId(), controllerId))
            {
                controller = candidate;
            }
        }
        if (!controller)
        {
            controller = record.m_spController;
            if (!controller)
            {
                SkipRecord(*this, "no controller of that class and id", controllerType);
                continue;
            }
            controller->BindTarget(target);
            changed = true;
            if (target == managerTarget && m_pkOwner)
            {
                MoveAfterManager(*managerTarget, controller, m_pkOwner);
            }
        }
        // The slot is looked up by its text id, so the record does not depend on the order of the
        // controller's slots.
        const std::uint16_t slot = controller->FindInterpolatorIndex(id.GetText(INTERPOLATOR_ID));
        if (slot == NiInterpController::InvalidIndex)
        {
            SkipRecord(*this, "the controller has no interpolator of that id", id.GetText(INTERPOLATOR_ID));
            continue;
        }
        // A blend found in the slot was put there earlier, perhaps by another sequence, and is
        // shared. Otherwise a new one replaces the slot's interpolator, while the record keeps its
        // own in its smart pointer.
        NiBlendInterpolator* blend = NiDynamicCast<NiBlendInterpolator>(controller->InterpolatorAt(slot));
        if (!blend)
        {
            const bool accumulate = object == m_pkAccumRoot && cumulative;
            NiPointer<NiBlendInterpolator> made = controller->MakeBlendInterpolator(slot, true, accumulate, 0.0f, 2);
            if (!made)
            {
                SkipRecord(*this, "the controller makes no blend interpolator", controllerType);
                continue;
            }
            controller->SetInterpolatorAt(made, slot);
            blend = made;
        }
        controller->SetManagerControlled(true);
        record.m_spController = controller;
        record.m_pkBlendInterp = blend;
    }

    // The update flags depend on which controllers the scene carries, so they are recomputed just
    // when one was attached.
    if (changed)
    {
        bool selective = false;
        bool rigid = true;
        managerTarget->ComputeUpdateFlags(selective, false, rigid);
    }

    // Records in the order of their blends' addresses walk memory forwards each frame.
    std::vector<std::size_t> order(m_kRecords.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) {
                         // std::less gives a total order even for pointers to unrelated objects,
                         // which the plain operator does not promise. Unbound records compare
                         // equal and keep their relative order.
                         return std::less<const NiBlendInterpolator*>()(m_kRecords[a].m_pkBlendInterp,
                                                                        m_kRecords[b].m_pkBlendInterp);
                     });
    std::vector<InterpolatorRecord> records;
    std::vector<TargetIdRecord> ids;
    records.reserve(order.size());
    ids.reserve(order.size());
    // Both arrays are rebuilt in the same order to keep each record beside its target id. Blends
    // at addresses 30, 10, 20 give the order 1, 2, 0.
    for (std::size_t index : order)
    {
        records.push_back(std::move(m_kRecords[index]));
        ids.push_back(std::move(m_kTargetIds[index]));
    }
    m_kRecords = std::move(records);
    m_kTargetIds = std::move(ids);
    return true;
}

void NiControllerSequence::ConvertLoadedControllers()
{
    if (!m_bOlderRecordsPending)
    {
        return;
    }
    // Cleared before the work starts, so a second call leaves the converted records alone.
    m_bOlderRecordsPending = false;
    float begin = FLT_MAX;
    float end = -FLT_MAX;
    for (const NiTimeControllerPtr& controller : m_kLoadedControllers)
    {
        if (controller)
        {
            // The key range becomes the span over the loaded controllers: 0 to 2 and 1 to 5 give 0
            // to 5.
            begin = std::min(begin, controller->GetLoKeyTime());
            end = std::max(end, controller->GetHiKeyTime());
        }
    }
    // Without a controller the start values would remain as a range running backwards, so it
    // becomes 0 to 0.
    if (begin == FLT_MAX && end == -FLT_MAX)
    {
        begin = 0.0f;
        end = 0.0f;
    }
    m_fBeginKeyTime = begin;
    m_fEndKeyTime = end;
    std::vector<std::optional<std::string>> names;
    std::vector<NiTimeControllerPtr> controllers = std::move(m_kLoadedControllers);
    m_kLoadedControllers.clear();
    for (std::size_t i = 0; i < m_kRecords.size(); ++i)
    {
        // The names are copied out first, because clearing the offsets loses them. The records are
        // emptied since one controller may fill several of them, after which record i no longer
        // belongs to controller i.
        const char* name = m_kTargetIds[i].GetText(OBJECT_NAME);
        names.push_back(name ? std::optional<std::string>(name) : std::nullopt);
        m_kRecords[i].Clear();
        m_kTargetIds[i].ClearOffsets();
    }
    bool first = true;
    for (std::size_t i = 0; i < controllers.size() && i < names.size(); ++i)
    {
        NiTimeController* controller = controllers[i];
        if (!controller)
        {
            continue;
        }
        // The first controller present sets the timing for the whole sequence, and this must
        // happen before AdoptController copies that timing onto the controllers.
        if (first)
        {
            m_uiCycleType = SequenceCycleOf(*controller);
            m_fFrequency = controller->GetFrequency();
            m_fPhase = controller->GetPhase();
            first = false;
        }
        if (names[i])
        {
            AdoptController(names[i]->c_str(), controller);
        }
    }
}

NiControllerSequencePtr NiControllerSequence::ConvertOldSequence(NiSequence* old)
{
    if (!old)
    {
        return nullptr;
    }
    const std::uint32_t count = old->GetObjectCount();
    // The object count serves as both size and growth step. Three objects whose controllers have
    // two slots each start with 3 records and grow once to 6.
    NiControllerSequencePtr sequence = new NiControllerSequence(old->GetName(), count, count);
    bool first = true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const char* name = old->GetObjectName(i);
        NiTimeController* controller = old->GetController(i);
        if (!name || !controller)
        {
            continue;
        }
        // The key range comes from the first usable controller alone, whereas
        // ConvertLoadedControllers spans the loaded controllers.
        if (first)
        {
            sequence->m_uiCycleType = SequenceCycleOf(*controller);
            sequence->m_fFrequency = controller->GetFrequency();
            sequence->m_fPhase = controller->GetPhase();
            sequence->m_fBeginKeyTime = controller->GetLoKeyTime();
            sequence->m_fEndKeyTime = controller->GetHiKeyTime();
            first = false;
        }
        sequence->AdoptController(name, controller);
    }
    sequence->m_spTextKeys = old->GetTextKeys();
    sequence->m_kAccumRootName.reset();
    return sequence;
}

NiControllerSequencePtr NiControllerSequence::LoadFromStream(NiStream& stream, std::uint32_t index)
{
    if (index >= stream.GetObjectCount())
    {
        return nullptr;
    }
    // Newer streams hold the sequence itself, and an object of another type at that index gives
    // null. Older streams are read as a NiSequence and converted.
    if (stream.GetFileVersion() >= SequenceObjectVersion)
    {
        return NiDynamicCast<NiControllerSequence>(stream.GetObjectAt(index));
    }
    NiSequencePtr old = SequenceFromStream(stream, index, nullptr);
    return old ? ConvertOldSequence(old) : nullptr;
}
