// Render-state sets and stage-state sets: their two lists and what they send through the cache.
#include "ShaderCoreFixture.h"

namespace
{
using StateSetTest = ShaderCoreTest;

TEST_F(StateSetTest, RenderStateSetKeepsEachCodeInOneList)
{
    RenderStateSet* set = RenderStateSet::Obtain();
    EXPECT_TRUE(set->IsFromPool());
    set->Store(D3DRS_ZENABLE, 0, false);
    set->Store(D3DRS_ZENABLE, 1, true);
    EXPECT_EQ(set->GetPlainCount(), 0u);
    EXPECT_EQ(set->GetRestoreCount(), 1u);
    std::uint32_t value = 0;
    bool restore = false;
    ASSERT_TRUE(set->Find(D3DRS_ZENABLE, value, restore));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(restore);
    set->Store(D3DRS_LIGHTING, 0, false);
    set->Store(300, 1, false); // outside the cache
    EXPECT_FALSE(set->Find(300, value, restore));
    EXPECT_FALSE(set->Find(D3DRS_FOGENABLE, value, restore));

    m_kServices->GetRenderState()->WriteRenderState(D3DRS_ZENABLE, 2);
    m_kServices->GetRenderState()->WriteRenderState(D3DRS_LIGHTING, 1);
    Sent();
    set->SendAll();
    EXPECT_EQ(Sent(), (std::vector<Call>{RS(D3DRS_LIGHTING, 0), RS(D3DRS_ZENABLE, 1)}));
    // Only the restore list goes back, to what the cache saved.
    set->RecallAll();
    EXPECT_EQ(Sent(), std::vector<Call>{RS(D3DRS_ZENABLE, 2)});
    set->Release();

    // A set comes back from the pool empty.
    RenderStateSet* again = RenderStateSet::Obtain();
    EXPECT_EQ(again->GetPlainCount() + again->GetRestoreCount(), 0u);
    again->Release();
    // A set made directly is deleted by its release.
    auto* direct = new RenderStateSet;
    direct->Store(D3DRS_CULLMODE, 1, false);
    EXPECT_FALSE(direct->IsFromPool());
    direct->Release();
}

TEST_F(StateSetTest, StageStateSetSendsByStageLimit)
{
    StageStateSet* set = StageStateSet::Obtain();
    set->StoreStageState(D3DTSS_COLOROP, 4, false);
    set->StoreStageState(D3DTSS_COLOROP, 5, true);
    set->StoreStageState(D3DTSS_ALPHAOP, 2, false);
    set->StoreStageState(33, 1, false);   // ignored
    set->StoreSamplerState(14, 1, false); // ignored
    set->StoreSamplerState(4, D3DTEXF_POINT, false);
    EXPECT_EQ(set->GetStageStateCount(false), 1u);
    EXPECT_EQ(set->GetStageStateCount(true), 1u);
    EXPECT_EQ(set->GetSamplerStateCount(false), 1u);
    std::uint32_t value = 0;
    bool restore = false;
    ASSERT_TRUE(set->FindStageState(D3DTSS_COLOROP, value, restore));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(restore);
    EXPECT_FALSE(set->FindSamplerState(14, value, restore));

    set->SendAll(1);
    EXPECT_EQ(Sent(), (std::vector<Call>{TSS(1, D3DTSS_COLOROP, 5), TSS(1, D3DTSS_ALPHAOP, 2),
                                         SS(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT)}));
    // Beyond the stage limit only the samplers are sent.
    set->SendAll(6);
    EXPECT_EQ(Sent(), std::vector<Call>{SS(6, D3DSAMP_MAGFILTER, D3DTEXF_POINT)});
    set->Release();
    StageStateSet* again = StageStateSet::Obtain();
    EXPECT_EQ(again->GetStageStateCount(false) + again->GetStageStateCount(true), 0u);
    again->Release();
}
} // namespace
