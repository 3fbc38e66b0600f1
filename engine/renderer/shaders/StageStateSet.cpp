/*
 * Holds the texture-stage and sampler states of one stage in fixed arrays indexed by state code,
 * with a presence flag for each entry. The store methods put a value into one list and drop it
 * from the other, the find methods look it up, and SendAll passes what they find to the shared
 * render-state cache. That cache must be bound first, or SendAll writes nothing. A set does not
 * know its stage: the caller names it when sending.
 */
#include "engine/renderer/shaders/StageStateSet.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/shaders/NiD3DPass.h"

namespace
{
NiD3DObjectPool<StageStateSet>* s_pkStageStateSetPool = nullptr;
NiD3DRenderState* s_pkStageStateSetCache = nullptr;
} // namespace

void StageStateSet::OpenPool()
{
    if (!s_pkStageStateSetPool)
    {
        s_pkStageStateSetPool = new NiD3DObjectPool<StageStateSet>(8);
    }
}

void StageStateSet::ClosePool()
{
    delete s_pkStageStateSetPool;
    s_pkStageStateSetPool = nullptr;
}

// Only the pointer is kept, so the cache must outlive its binding or be unbound with null.
void StageStateSet::BindRenderState(NiD3DRenderState* renderState)
{
    s_pkStageStateSetCache = renderState;
}

NiD3DRenderState* StageStateSet::GetRenderState()
{
    return s_pkStageStateSetCache;
}

StageStateSet* StageStateSet::Obtain()
{
    OpenPool();
    StageStateSet* set = s_pkStageStateSetPool->Take();
    // Release reads this flag to tell a pooled set from one made with new.
    set->m_bFromPool = true;
    return set;
}

void StageStateSet::Release()
{
    if (!m_bFromPool)
    {
        delete this;
        return;
    }
    // Emptied before it goes back, so that no states of this use reach the next one.
    Clear();
    if (s_pkStageStateSetPool)
    {
        s_pkStageStateSetPool->Give(this);
    }
}

void StageStateSet::Clear()
{
    // Assigning an empty list resets values, presence flags and count together. The pool flags are
    // left alone, so Release still works on a cleared set.
    m_kStagePlain = {};
    m_kStageRestore = {};
    m_kSamplerPlain = {};
    m_kSamplerRestore = {};
}

// Put counts a state only when it was absent, and Drop only when it was present, so repeated
// stores keep the counts right. Storing state 5 in the plain list and then in the restore list
// takes the plain count from 1 to 0 and the restore count from 0 to 1.
void StageStateSet::StoreStageState(std::uint32_t state, std::uint32_t value, bool restore)
{
    if (state >= STAGE_STATES)
    {
        return;
    }
    (restore ? m_kStageRestore : m_kStagePlain).Put(state, value);
    (restore ? m_kStagePlain : m_kStageRestore).Drop(state);
}

void StageStateSet::StoreSamplerState(std::uint32_t index, std::uint32_t value, bool restore)
{
    if (index >= SAMPLER_STATES)
    {
        return;
    }
    (restore ? m_kSamplerRestore : m_kSamplerPlain).Put(index, value);
    (restore ? m_kSamplerPlain : m_kSamplerRestore).Drop(index);
}

bool StageStateSet::FindStageState(std::uint32_t state, std::uint32_t& value, bool& restore) const
{
    if (state >= STAGE_STATES)
    {
        return false;
    }
    // The presence flag decides, not the value: Drop leaves the old value in its array, and 0 is a
    // valid stored value. On a miss the outputs stay untouched.
    if (m_kStagePlain.m_abPresent[state])
    {
        value = m_kStagePlain.m_auiValues[state];
        restore = false;
        return true;
    }
    if (m_kStageRestore.m_abPresent[state])
    {
        value = m_kStageRestore.m_auiValues[state];
        restore = true;
        return true;
    }
    return false;
}

bool StageStateSet::FindSamplerState(std::uint32_t index, std::uint32_t& value, bool& restore) const
{
    if (index >= SAMPLER_STATES)
    {
        return false;
    }
    if (m_kSamplerPlain.m_abPresent[index])
    {
        value = m_kSamplerPlain.m_auiValues[index];
        restore = false;
        return true;
    }
    if (m_kSamplerRestore.m_abPresent[index])
    {
        value = m_kSamplerRestore.m_auiValues[index];
        restore = true;
        return true;
    }
    return false;
}

std::uint32_t StageStateSet::SendAll(std::uint32_t stage) const
{
    if (!s_pkStageStateSetCache)
    {
        return 0;
    }
    std::uint32_t value = 0;
    bool restore = false;
    // The limit applies to stage states only; the sampler loop below runs for whatever stage was
    // given.
    if (stage < NiD3DPass::StageLimit())
    {
        // States go out in ascending code order, whatever order they were stored in.
        for (std::uint32_t state = 0; state < STAGE_STATES; ++state)
        {
            if (FindStageState(state, value, restore))
            {
                s_pkStageStateSetCache->WriteStageState(stage, state, value, false);
            }
        }
    }
    for (std::uint32_t index = 0; index < SAMPLER_STATES; ++index)
    {
        if (FindSamplerState(index, value, restore))
        {
            s_pkStageStateSetCache->WriteSamplerState(stage, index, value, false);
        }
    }
    return 0;
}

std::uint32_t StageStateSet::GetStageStateCount(bool restore) const
{
    // Put and Drop keep this count current, so no scan of the flags is needed.
    return (restore ? m_kStageRestore : m_kStagePlain).m_uiCount;
}

std::uint32_t StageStateSet::GetSamplerStateCount(bool restore) const
{
    return (restore ? m_kSamplerRestore : m_kSamplerPlain).m_uiCount;
}
