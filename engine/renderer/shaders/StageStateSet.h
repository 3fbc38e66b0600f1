#pragma once
// The texture-stage states (D3DTSS codes 0-32) and sampler states (engine sampler indices 0-13)
// of one texture stage, each kept in a plain or a restore list; a state is in at most one list.
// Sets come from a process-wide pool and are sent through the render-state cache.
#include "engine/renderer/shaders/NiD3DObjectPool.h"

#include <cstdint>

class NiD3DRenderState;

class StageStateSet
{
public:
    static constexpr std::uint32_t STAGE_STATES = 33;
    static constexpr std::uint32_t SAMPLER_STATES = 14;

    // The pool of sets (first block 8): made by the renderer library's start (or on first use)
    // and freed by its shutdown.
    static void OpenPool();
    static void ClosePool();
    // The render-state cache the sets send through; null unbinds.
    static void BindRenderState(NiD3DRenderState* renderState);
    static NiD3DRenderState* GetRenderState();

    // An empty set from the pool.
    static StageStateSet* Obtain();
    // Empties the set; a pooled set goes back to its pool, another one is deleted.
    void Release();

    // States above 32 are ignored; the state leaves the other list.
    void StoreStageState(std::uint32_t state, std::uint32_t value, bool restore);
    // Indices 14 and above are ignored; the state leaves the other list.
    void StoreSamplerState(std::uint32_t index, std::uint32_t value, bool restore);
    // The plain list first.
    bool FindStageState(std::uint32_t state, std::uint32_t& value, bool& restore) const;
    bool FindSamplerState(std::uint32_t index, std::uint32_t& value, bool& restore) const;
    // Below the passes' stage limit, every stored stage state of the stage (the plain value when
    // both lists hold one), then, for any stage, every stored sampler state. Answers 0.
    std::uint32_t SendAll(std::uint32_t stage) const;
    // Both lists emptied.
    void Clear();

    std::uint32_t GetStageStateCount(bool restore) const;
    std::uint32_t GetSamplerStateCount(bool restore) const;
    bool IsFromPool() const { return m_bFromPool; }

private:
    template <class> friend class NiD3DObjectPool;

    template <std::uint32_t N> struct StateList
    {
        std::uint32_t m_auiValues[N] = {};
        bool m_abPresent[N] = {};
        std::uint32_t m_uiCount = 0;

        void Put(std::uint32_t state, std::uint32_t value)
        {
            m_uiCount += m_abPresent[state] ? 0 : 1;
            m_abPresent[state] = true;
            m_auiValues[state] = value;
        }
        void Drop(std::uint32_t state)
        {
            m_uiCount -= m_abPresent[state] ? 1 : 0;
            m_abPresent[state] = false;
        }
    };

    StateList<STAGE_STATES> m_kStagePlain;
    StateList<STAGE_STATES> m_kStageRestore;
    StateList<SAMPLER_STATES> m_kSamplerPlain;
    StateList<SAMPLER_STATES> m_kSamplerRestore;
    bool m_bFromPool = false;
    bool m_bInPool = false;
};
