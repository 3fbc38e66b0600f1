// The lion's generated sequence file plays on the generated lion: idle, a cross-fade into the
// walk that carries the figure forwards, and a morph back into the idle, checked on the bones.
#include "tools/scenegen/LionMotion.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float Step = 0.05f;

class LionMotionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    void SetUp() override
    {
        // Both files go through the engine's writer and reader, as the game gets them.
        const std::vector<std::uint8_t> scene = EncodeScene(BuildLionScene());
        ASSERT_TRUE(m_kScene.LoadFromBuffer(reinterpret_cast<const char*>(scene.data()),
                                            static_cast<std::uint32_t>(scene.size())));
        m_spRoot = NiDynamicCast<NiNode>(m_kScene.GetObjectAt(0));
        ASSERT_TRUE(m_spRoot);
        const std::vector<std::uint8_t> motion = EncodeSequenceFile(BuildLionMotion());
        ASSERT_TRUE(m_kMotion.LoadFromBuffer(reinterpret_cast<const char*>(motion.data()),
                                             static_cast<std::uint32_t>(motion.size())));
        ASSERT_EQ(m_kMotion.GetObjectCount(), 2u);
        m_spManager = new NiControllerManager(m_spRoot, true);
        m_pkIdle = m_spManager->AdoptSequenceFromStream(m_kMotion, 0, nullptr);
        m_pkWalk = m_spManager->AdoptSequenceFromStream(m_kMotion, 1, nullptr);
        ASSERT_NE(m_pkIdle, nullptr);
        ASSERT_NE(m_pkWalk, nullptr);
        m_pkBase = m_spRoot->FindObjectByName("base");
        m_pkBody = m_spRoot->FindObjectByName("body");
        m_pkNeck = m_spRoot->FindObjectByName("neck");
        ASSERT_TRUE(m_pkBase && m_pkBody && m_pkNeck);
    }

    // Updates the figure every step up to (and at) the given step number.
    void RunTo(int step)
    {
        for (; m_iStep <= step; ++m_iStep)
        {
            m_spRoot->UpdateTree(m_iStep * Step);
        }
    }

    static float PitchOf(const NiAVObject& object)
    {
        // A rotation about y: the x axis turns into (cos, 0, -sin).
        const Matrix3x3& m = object.GetRotate();
        return std::atan2(-m.m[2][0], m.m[0][0]);
    }

    NiStream m_kScene;
    NiStream m_kMotion;
    NiNodePtr m_spRoot;
    NiPointer<NiControllerManager> m_spManager;
    NiControllerSequence* m_pkIdle = nullptr;
    NiControllerSequence* m_pkWalk = nullptr;
    NiAVObject* m_pkBase = nullptr;
    NiAVObject* m_pkBody = nullptr;
    NiAVObject* m_pkNeck = nullptr;
    int m_iStep = 0;
};
} // namespace

TEST_F(LionMotionTest, IdleCrossFadesIntoAWalkThatCarriesTheLionAndMorphsBack)
{
    EXPECT_STREQ(m_pkIdle->GetName(), "idle");
    EXPECT_STREQ(m_pkWalk->GetName(), "walk");
    EXPECT_TRUE(m_pkIdle->HasMatchingMorphKeys(m_pkWalk));
    EXPECT_STREQ(m_pkWalk->GetAccumRootName(), "base");

    // Idle from time 0: at 1 s the head is down by 0.2 and the body raised by 5.
    ASSERT_TRUE(m_pkIdle->StartPlaying(0, true, 1, 0, nullptr, false));
    RunTo(20);
    EXPECT_NEAR(PitchOf(*m_pkNeck), 0.2f, 2e-3f);
    EXPECT_NEAR(m_pkBody->GetTranslate().z, 75.0f, 1e-2f);
    EXPECT_NEAR(m_pkBase->GetTranslate().x, 0.0f, 1e-2f);

    // Cross-fade into the walk over half a second; its window opens at the next update (1.05).
    ASSERT_TRUE(m_spManager->HandOver(m_pkIdle, m_pkWalk, 0.5f, 0, true, 1, nullptr));
    RunTo(26);
    EXPECT_EQ(m_pkIdle->GetState(), NiControllerSequence::HandingOver);
    EXPECT_NEAR(m_pkWalk->GetWeightFactor(), 0.5f, 1e-4f);
    RunTo(31);
    EXPECT_EQ(m_pkIdle->GetState(), NiControllerSequence::Stopped);
    EXPECT_EQ(m_pkWalk->GetState(), NiControllerSequence::Running);

    // Three walk cycles carry the base three strides further, across the loop wraps.
    const float before = m_pkBase->GetTranslate().x;
    RunTo(31 + static_cast<int>(3 * LionWalkCycle / Step));
    EXPECT_NEAR(m_pkBase->GetTranslate().x - before, 3 * LionWalkStride, 2.0f);
    // The walk started at 1.05: at 4.55 its key time is 0.5, the body at rest, the head up 0.1.
    ASSERT_EQ(m_iStep, 92);
    EXPECT_NEAR(m_pkWalk->GetLastScaledTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(m_pkBody->GetTranslate().z, 70.0f, 1e-2f);
    EXPECT_NEAR(PitchOf(*m_pkNeck), 0.1f, 2e-3f);

    // Morph back, aligned at the next update (4.6): the walk at 0.55 lies 0.6 of the way from
    // its morph:left (0.25) to morph:right (0.75), so the idle joins at 0.5 + 0.6 x 1 = 1.1 and
    // runs on from there.
    ASSERT_TRUE(m_spManager->MorphInto(m_pkWalk, m_pkIdle, 0.5f, 0, 1, 1));
    RunTo(93);
    EXPECT_NEAR(m_pkIdle->GetLastScaledTime(), 1.15f, 1e-3f);
    RunTo(104);
    EXPECT_EQ(m_pkWalk->GetState(), NiControllerSequence::Stopped);
    EXPECT_EQ(m_pkIdle->GetState(), NiControllerSequence::Running);
    // Idle key time 1.7 at 5.2: the head rises from 0.2 at 1.0 to 0 at 2.0.
    EXPECT_NEAR(m_pkIdle->GetLastScaledTime(), 1.7f, 1e-3f);
    EXPECT_NEAR(PitchOf(*m_pkNeck), 0.06f, 2e-3f);
}
