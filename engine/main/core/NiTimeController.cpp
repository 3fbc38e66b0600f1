/*
 * Turns the caller's time into a time inside a controller's key range, and keeps controllers
 * chained on the object they drive. Activate resets the clock, SkipUpdate decides whether an
 * update has work to do, and FoldTime advances the accumulated time and folds it through a memo
 * shared by all controllers. The rest carries a controller through loading, saving, comparing and
 * cloning. Loading runs in three stages: plain fields, then links, then work that needs the links.
 */
#include "engine/main/core/NiTimeController.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/EngineLocks.h"
#include "engine/main/core/NiObjectNET.h"
#include "engine/main/core/NiStream.h"

#include <cmath>
#include <mutex>
#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiTimeController, NiObject)

namespace
{
// The last evaluation of the folding steps, by any controller: the controllers of one model
// usually share range and time, so most folds are answered from here.
struct FoldMemo
{
    // Keeps the initial zeros from passing as a stored answer before the first fold.
    bool m_bValid = false;
    std::uint16_t m_usCycleType = 0;
    bool m_bPlayBackwards = false;
    float m_fLo = 0.0f;
    float m_fHi = 0.0f;
    float m_fValue = 0.0f;
    float m_fResult = 0.0f;
};

// Shared by all controllers, so it is read and written only under ControllerTimeLock.
FoldMemo s_kFoldMemo;

// Maps a running time into lo..hi by cycle type, clamps it, then mirrors it for backwards play.
// LOOP over 2..5 takes 9 to 2 + fmod(7, 3) = 3.
float FoldIntoRange(std::uint16_t cycleType, float lo, float hi, float value, bool playBackwards)
{
    const float span = hi - lo;
    float folded;
    switch (cycleType)
    {
    case NiTimeController::LOOP:
        // An empty range would make fmod divide by zero and give NaN.
        if (span == 0.0f)
        {
            return lo;
        }
        folded = lo + std::fmod(value - lo, span);
        // fmod keeps the sign of its first argument. Over 2..5 a value of 1 gives 2 - 1 = 1, which
        // one span lifts to 4.
        if (folded < lo)
        {
            folded += span;
        }
        break;
    case NiTimeController::REVERSE:
    {
        if (span == 0.0f)
        {
            return lo;
        }
        const float twoSpans = 2.0f * span;
        float offset = std::fmod(value, twoSpans);
        if (offset < 0.0f)
        {
            offset += twoSpans;
        }
        // The second half of the double span runs back down: over 0..3 a value of 4 is past the
        // span and becomes 6 - 4 = 2.
        if (offset > span)
        {
            offset = twoSpans - offset;
        }
        folded = lo + offset;
        break;
    }
    default:
        folded = value;
        break;
    }
    // Does the whole work of CLAMP, and for the other types catches a result that rounding has
    // pushed just outside the range.
    if (folded > hi)
    {
        folded = hi;
    }
    else if (folded < lo)
    {
        folded = lo;
    }
    if (playBackwards)
    {
        // Mirrors within the range: over 2..5 a folded time of 3 becomes 5 - 1 = 4.
        folded = hi - (folded - lo);
    }
    return folded;
}
} // namespace

NiTimeController::NiTimeController() = default;

NiTimeController::~NiTimeController()
{
    // Released one by one: letting each controller release the next would recurse once per
    // controller of a long chain.
    NiTimeControllerPtr walk = m_spNextController;
    // Cleared first so that walk is the only holder this object leaves on the next controller,
    // which the count test below depends on.
    m_spNextController = nullptr;
    // A count of 1 means only walk holds the controller. One held elsewhere stops the loop and
    // keeps the rest of its chain.
    while (walk && walk->GetRefCount() == 1)
    {
        // The tail is taken over before the link is cut, so moving walk on destroys a controller
        // that no longer has a successor.
        NiTimeControllerPtr after = walk->m_spNextController;
        walk->m_spNextController = nullptr;
        walk = after;
    }
}

void NiTimeController::SetCycleType(CycleType type)
{
    // The second mask keeps an out-of-range type from spilling into neighbouring flags.
    m_usFlags =
        static_cast<std::uint16_t>((m_usFlags & ~CYCLETYPE_MASK) | ((type << CYCLETYPE_SHIFT) & CYCLETYPE_MASK));
}

void NiTimeController::SetPlayBackwards(bool backwards)
{
    m_usFlags =
        static_cast<std::uint16_t>(backwards ? m_usFlags | PLAY_BACKWARDS_MASK : m_usFlags & ~PLAY_BACKWARDS_MASK);
}

void NiTimeController::SetManagerControlled(bool managed)
{
    m_usFlags = static_cast<std::uint16_t>(managed ? m_usFlags | MANAGER_CONTROLLED_MASK
                                                   : m_usFlags & ~MANAGER_CONTROLLED_MASK);
}

void NiTimeController::Activate(float time)
{
    m_usFlags |= ACTIVE_MASK;
    // -FLT_MAX marks a clock that has not run yet; the next FoldTime sees it and restarts the
    // accumulated time.
    m_fLastTime = -FLT_MAX;
    if (GetAnimType() == APP_INIT)
    {
        m_fStartTime = time;
    }
}

void NiTimeController::Deactivate()
{
    m_usFlags = static_cast<std::uint16_t>(m_usFlags & ~ACTIVE_MASK);
    m_fLastTime = -FLT_MAX;
    if (GetAnimType() == APP_INIT)
    {
        // Marks the start as unset, so FoldTime fills it with the first time it is given.
        m_fStartTime = -FLT_MAX;
    }
}

// Moves the controller from its old target's chain to the new one's. A null target only detaches
// it.
void NiTimeController::BindTarget(NiObjectNET* target)
{
    if (target == m_pTarget)
    {
        return;
    }
    // Leaving the old chain drops that chain's reference, which may be the last one.
    NiTimeControllerPtr keep(this);
    if (m_pTarget && m_pTarget->GetControllers())
    {
        m_pTarget->RemoveController(this);
    }
    // Set before PrependController runs, so a nested call with the same target would return at the
    // first test.
    m_pTarget = target;
    if (!target)
    {
        return;
    }
    // The controller may already be on the target's chain, and linking it in a second time could
    // close the chain into a loop.
    bool listed = false;
    for (const NiTimeController* walk = target->GetControllers(); walk && !listed; walk = walk->GetNext())
    {
        listed = walk == this;
    }
    if (!listed)
    {
        target->PrependController(this);
    }
    if (ChangesVertexData())
    {
        target->MarkVertexDataAnimated();
    }
}

// Adds only the time since the last call, scaled by the frequency, so a frequency change affects
// later time and causes no jump. With APP_INIT, frequency 2 and calls at 10 and 10.5, the
// accumulated time goes from 0 to 1. The phase is added to the result and never accumulated.
float NiTimeController::FoldTime(float time)
{
    if (m_fStartTime == -FLT_MAX)
    {
        m_fStartTime = time;
    }
    float elapsed;
    if (m_fLastTime == -FLT_MAX)
    {
        m_fAccumTime = 0.0f;
        // On the first call APP_INIT counts from this moment, while the other type takes the whole
        // time as elapsed.
        elapsed = GetAnimType() == APP_INIT ? 0.0f : time;
    }
    else
    {
        elapsed = time - m_fLastTime;
    }
    m_fAccumTime = m_fFrequency * elapsed + m_fAccumTime;
    const float value = m_fAccumTime + m_fPhase;
    m_fLastTime = time;

    const std::uint16_t cycleType = GetCycleType();
    const bool backwards = GetPlayBackwards();
    // Held over both the comparison and the refill, so no thread sees a memo that is half written.
    std::lock_guard<std::recursive_mutex> lock(ControllerTimeLock());
    FoldMemo& memo = s_kFoldMemo;
    // Exact float comparison is intended: identical inputs give the identical result, and a near
    // miss is just folded again.
    if (memo.m_bValid && memo.m_usCycleType == cycleType && memo.m_bPlayBackwards == backwards &&
        memo.m_fLo == m_fLoKeyTime && memo.m_fHi == m_fHiKeyTime && memo.m_fValue == value)
    {
        return memo.m_fResult;
    }
    memo.m_fResult = FoldIntoRange(cycleType, m_fLoKeyTime, m_fHiKeyTime, value, backwards);
    memo.m_bValid = true;
    memo.m_usCycleType = cycleType;
    memo.m_bPlayBackwards = backwards;
    memo.m_fLo = m_fLoKeyTime;
    memo.m_fHi = m_fHiKeyTime;
    memo.m_fValue = value;
    return memo.m_fResult;
}

// True means the update can be left out. A pending m_bUpdateNext overrides both time tests but not
// the active test, and it stays set until an update goes ahead.
bool NiTimeController::SkipUpdate(float time)
{
    if (!GetActive())
    {
        return true;
    }
    if (time == m_fLastTime && !m_bUpdateNext)
    {
        return true;
    }
    if (m_bFoldsOwnTime)
    {
        const float folded = FoldTime(time);
        // A clamped controller past its high key folds to the same time on each call, so its
        // updates stop here while its clock keeps advancing.
        if (folded == m_fFoldedTime && !m_bUpdateNext)
        {
            return true;
        }
        m_fFoldedTime = folded;
    }
    m_bUpdateNext = false;
    return false;
}

void NiTimeController::ActivateSubtree(NiObjectNET* object, float time)
{
    // Depth first, each object before its parts, without recursion: a loaded scene may be deep.
    std::vector<NiObjectNET*> pending;
    std::vector<NiObjectNET*> parts;
    if (object)
    {
        pending.push_back(object);
    }
    while (!pending.empty())
    {
        NiObjectNET* walk = pending.back();
        pending.pop_back();
        for (NiTimeController* controller = walk->GetControllers(); controller; controller = controller->GetNext())
        {
            controller->Activate(time);
        }
        parts.clear();
        walk->CollectAnimatedParts(parts);
        // Pushed in reverse, so the first part is popped next and the parts are visited in their
        // own order.
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
}

// Counts this controller and those after it; any that come before it in the chain are not
// included.
std::uint32_t NiTimeController::CountChain() const
{
    std::uint32_t count = 0;
    for (const NiTimeController* walk = this; walk; walk = walk->GetNext())
    {
        ++count;
    }
    return count;
}

void NiTimeController::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    // Link indices are taken in file order, next controller here and target after the key times;
    // ResolveLinks must ask for them in the same order.
    stream.TakeLinkIndex();
    stream.Read(m_usFlags);
    stream.Read(m_fFrequency);
    stream.Read(m_fPhase);
    stream.Read(m_fLoKeyTime);
    stream.Read(m_fHiKeyTime);
    stream.TakeLinkIndex();

    const std::uint32_t version = stream.GetFileVersion();
    // Only this one version stores the direction as a separate byte.
    if (version == NiStream::Version(10, 0, 1, 1))
    {
        SetPlayBackwards(stream.ReadBool8());
    }
    // For example 0x0018 becomes 0x0028: bit 4 moves to bit 5, bit 3 stays and the new bit 4 is
    // left clear.
    if (version < NiStream::Version(10, 0, 1, 1))
    {
        // Play backwards took bit 4 later; the older bits above it move up by one.
        m_usFlags = static_cast<std::uint16_t>(((m_usFlags & 0xFFF0) << 1) | (m_usFlags & 0x000F));
    }
    // Must follow the shift, so that the saved flags have the newer layout. The 0x0028 above is
    // saved whole, while this controller keeps 0x0008.
    if (version < NiStream::Version(10, 0, 1, 2))
    {
        // Derived controllers of these files find their own flags in bits 5 and up.
        stream.m_usLegacyControllerFlags = m_usFlags;
        m_usFlags &= 0x001F;
    }
    if (version < NiStream::Version(10, 1, 0, 109))
    {
        m_usFlags = static_cast<std::uint16_t>(m_usFlags & ~MANAGER_CONTROLLED_MASK);
    }
}

void NiTimeController::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_spNextController = stream.NextLinkedObjectAs<NiTimeController>();
    // Links resolve one at a time and none may close a loop, so this walk always ends; a damaged
    // file whose chain comes back here would otherwise keep its controllers alive forever.
    for (const NiTimeController* walk = m_spNextController; walk; walk = walk->GetNext())
    {
        if (walk == this)
        {
            // Dropping this link opens the loop, so the reference counts can reach zero again.
            m_spNextController = nullptr;
            stream.MarkCorrupt("a controller chain loops back on itself");
            break;
        }
    }
    m_pTarget = stream.NextLinkedObjectAs<NiObjectNET>();
}

void NiTimeController::AfterLinkFixup(NiStream& stream)
{
    NiObject::AfterLinkFixup(stream);
    // Done after every link is resolved, when the target's geometry data is known too.
    if (stream.GetFileVersion() < NiStream::Version(10, 0, 1, 16) && m_pTarget && ChangesVertexData())
    {
        m_pTarget->MarkVertexDataAnimated();
    }
}

bool NiTimeController::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    // Each controller passes the registration on to the next, until the base call answers false or
    // the chain ends.
    if (m_spNextController)
    {
        m_spNextController->RegisterForWrite(stream);
    }
    return true;
}

void NiTimeController::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    // Controllers not saved with their target are stepped over: in a chain A, B, C where B is not
    // saved, A writes a link to C. With none left to save the link is null.
    const NiTimeController* saved = m_spNextController;
    while (saved && !saved->SavedWithTarget())
    {
        saved = saved->GetNext();
    }
    stream.WriteLink(saved);
    // The order of fields and links from here on has to match ReadFromStream.
    stream.Write(m_usFlags);
    stream.Write(m_fFrequency);
    stream.Write(m_fPhase);
    stream.Write(m_fLoKeyTime);
    stream.Write(m_fHiKeyTime);
    stream.WriteLink(m_pTarget);
}

bool NiTimeController::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away null and objects of another type.
    const auto* controller = static_cast<const NiTimeController*>(other);
    // Targets are compared only by whether one is set. The clock state and the next controller
    // take no part.
    return m_usFlags == controller->m_usFlags && m_fFrequency == controller->m_fFrequency &&
           m_fPhase == controller->m_fPhase && m_fLoKeyTime == controller->m_fLoKeyTime &&
           m_fHiKeyTime == controller->m_fHiKeyTime && (m_pTarget == nullptr) == (controller->m_pTarget == nullptr);
}

void NiTimeController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    // Both tables are indexed by the enum value, and the counts passed with them below must match
    // their lengths.
    static const char* const AnimTypeNames[] = {"APP_TIME", "APP_INIT"};
    static const char* const CycleTypeNames[] = {"LOOP", "REVERSE", "CLAMP"};
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTimeController"));
    strings.push_back(MakeFloatViewerString("m_fFrequency", m_fFrequency));
    strings.push_back(MakeFloatViewerString("m_fPhase", m_fPhase));
    strings.push_back(MakeFloatViewerString("m_fLoKeyTime", m_fLoKeyTime));
    strings.push_back(MakeFloatViewerString("m_fHiKeyTime", m_fHiKeyTime));
    strings.push_back(MakeFloatViewerString("m_fStartTime", m_fStartTime));
    strings.push_back(MakeFloatViewerString("m_fLastTime", m_fLastTime));
    strings.push_back(MakePointerViewerString("m_pTarget", m_pTarget));
    strings.push_back(MakeEnumViewerString("anim type", GetAnimType(), AnimTypeNames, 2));
    // The undefined cycle value 3 shows as "UNKNOWN(3)"; it folds like CLAMP.
    strings.push_back(MakeEnumViewerString("cycle type", GetCycleType(), CycleTypeNames, 3));
    strings.push_back(MakeBoolViewerString("Active", GetActive()));
    strings.push_back(MakeBoolViewerString("Play Backwards", GetPlayBackwards()));
}

void NiTimeController::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    // The process map holds back a controller that is already entered there, so it is not finished
    // a second time from this link.
    if (m_spNextController && !context.m_kProcessMap.count(m_spNextController))
    {
        m_spNextController->FinishClone(context);
    }
}

void NiTimeController::CopyMembers(NiTimeController* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_fFrequency = m_fFrequency;
    clone->m_fPhase = m_fPhase;
    clone->m_fLoKeyTime = m_fLoKeyTime;
    clone->m_fHiKeyTime = m_fHiKeyTime;
    // The clock is copied as well, so the clone carries on from the point the original has
    // reached.
    clone->m_fStartTime = m_fStartTime;
    clone->m_fLastTime = m_fLastTime;
    clone->m_fAccumTime = m_fAccumTime;
    // The clone gets a target only if the original's target already has a clone of the same type
    // in the map. Otherwise it stays without one and does not drive the original's object.
    clone->m_pTarget = nullptr;
    if (m_pTarget)
    {
        auto found = context.m_kCloneMap.find(m_pTarget);
        if (found != context.m_kCloneMap.end() && found->second &&
            found->second->GetTypeRecord() == m_pTarget->GetTypeRecord())
        {
            clone->m_pTarget = static_cast<NiObjectNET*>(found->second);
        }
    }
    if (m_spNextController)
    {
        // Gives the clone a cloned successor, so the two chains do not share controllers through
        // this link.
        clone->SetNext(static_cast<NiTimeController*>(m_spNextController->CloneInstance(context)));
    }
}
