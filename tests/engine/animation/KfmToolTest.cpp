/*
 * Edits NiKFMTool descriptions in memory, without files, and checks result codes, shared default
 * transitions, chain expansion and path joining. The calls build on each other: a sequence must be
 * there before a transition can start from it, and a transition of the right type before it can
 * take key pairs or chain entries. Refused calls are mixed with accepted ones, and the records are
 * then read back to show that the refused ones left nothing behind.
 */
#include "engine/animation/NiKFMTool.h"

#include <gtest/gtest.h>

namespace
{
// The sequences differ in their ids alone, which is enough for tests about transitions.
NiPointer<NiKFMTool> ToolWith(std::initializer_list<std::uint32_t> ids)
{
    NiPointer<NiKFMTool> tool = new NiKFMTool;
    for (const std::uint32_t id : ids)
    {
        tool->AddSequence(id, "clip", "clip.kf", 0);
    }
    return tool;
}
} // namespace

TEST(KfmTool, EditingCodesLeaveTheDescriptionUnchangedOnFailure)
{
    NiPointer<NiKFMTool> tool = ToolWith({1, 2, 3});
    EXPECT_EQ(tool->SetTransition(9, 1, NiKFMTool::TYPE_BLEND, 0.2f), NiKFMTool::KFM_ERR_SEQUENCE);
    EXPECT_EQ(tool->AddTextKeyPair(1, 2, "end", "start"), NiKFMTool::KFM_ERR_TRANSITION);
    // These two transitions serve the refusals that follow: a blend takes no chain entry and a
    // chain takes no key pair.
    ASSERT_EQ(tool->SetTransition(1, 2, NiKFMTool::TYPE_BLEND, 0.2f), NiKFMTool::KFM_SUCCESS);
    ASSERT_EQ(tool->SetTransition(1, 3, NiKFMTool::TYPE_CHAIN, 0.0f), NiKFMTool::KFM_SUCCESS);
    EXPECT_EQ(tool->AddChainEntry(1, 2, 3, -1.0f), NiKFMTool::KFM_ERR_TRANSITION_TYPE);
    EXPECT_EQ(tool->AddTextKeyPair(1, 3, "end", "start"), NiKFMTool::KFM_ERR_TRANSITION_TYPE);
    EXPECT_EQ(tool->AddTextKeyPair(1, 2, nullptr, nullptr), NiKFMTool::KFM_ERR_NULL_TEXT_KEYS);
    EXPECT_EQ(tool->AddTextKeyPair(1, 2, nullptr, "start"), NiKFMTool::KFM_SUCCESS);
    EXPECT_EQ(tool->AddGroupMember(4, 1, 0, 1, 0, 0, -2), NiKFMTool::KFM_ERR_SEQUENCE_GROUP);
    EXPECT_EQ(tool->AddChainEntry(7, 3, 2, -1.0f), NiKFMTool::KFM_ERR_SEQUENCE);
    // One pair came from the single accepted call. The pair of two nulls must not have been stored
    // before it was refused.
    EXPECT_TRUE(tool->GetTransition(1, 2)->m_kTextKeyPairs.size() == 1);
    EXPECT_TRUE(tool->GetTransition(1, 3)->m_kChainInfo.empty());

    // Starts as true so that the false below proves the output is written even when an error is
    // returned.
    bool exists = true;
    EXPECT_EQ(tool->HasTransition(8, 1, exists), NiKFMTool::KFM_ERR_SEQUENCE);
    EXPECT_FALSE(exists);
    // A missing transition between known sequences is an answer, not an error.
    EXPECT_EQ(tool->HasTransition(2, 1, exists), NiKFMTool::KFM_SUCCESS);
    EXPECT_FALSE(exists);
    EXPECT_EQ(tool->HasTransition(1, 2, exists), NiKFMTool::KFM_SUCCESS);
    EXPECT_TRUE(exists);
}

TEST(KfmTool, SharedDefaultRecordsSurviveADestroyedSequenceAndFollowTheDefaults)
{
    NiPointer<NiKFMTool> tool = ToolWith({1, 2, 3});
    // The durations 9 and 1 passed for default types are ignored: the links share one record,
    // which keeps its 0.25.
    tool->SetTransition(1, 2, NiKFMTool::TYPE_DEFAULT_NONSYNC, 9.0f);
    tool->SetTransition(3, 2, NiKFMTool::TYPE_DEFAULT_NONSYNC, 1.0f);
    tool->SetTransition(2, 1, NiKFMTool::TYPE_DEFAULT_SYNC, 1.0f);
    NiKFMTool::Transition* shared = tool->GetTransition(1, 2);
    EXPECT_EQ(shared, tool->GetTransition(3, 2));
    EXPECT_EQ(shared->m_eType, NiKFMTool::TYPE_CROSSFADE);
    // The record's own type says how to blend, while EffectiveType tells that it is the shared
    // default.
    EXPECT_EQ(shared->EffectiveType(), NiKFMTool::TYPE_DEFAULT_NONSYNC);
    EXPECT_FLOAT_EQ(shared->m_fDuration, 0.25f);
    EXPECT_EQ(tool->GetTransition(2, 1)->m_eType, NiKFMTool::TYPE_MORPH);

    // Replacing the sequence destroys its own transitions only; replacing a shared link too.
    tool->AddSequence(1, "again", nullptr, 0);
    tool->SetTransition(3, 2, NiKFMTool::TYPE_BLEND, 0.5f);
    EXPECT_EQ(tool->GetTransition(1, 2), nullptr);
    tool->GetDefaultNonSyncTransition().m_fDuration = 0.6f;
    // Both earlier links to the shared record are gone by now. A new link must find it intact,
    // with the 0.6 just written and not the 0 passed here.
    tool->SetTransition(2, 3, NiKFMTool::TYPE_DEFAULT_NONSYNC, 0.0f);
    EXPECT_FLOAT_EQ(tool->GetTransition(2, 3)->m_fDuration, 0.6f);
    EXPECT_EQ(tool->GetTransition(3, 2)->EffectiveType(), NiKFMTool::TYPE_BLEND);
}

TEST(KfmTool, NestedChainsExpandWithRepeatedIdsAndStopPastAThousand)
{
    // A -> B through C, where A -> C is itself a chain through D: A, A, D, C, B.
    constexpr std::uint32_t A = 1, B = 2, C = 3, D = 4;
    NiPointer<NiKFMTool> tool = ToolWith({A, B, C, D});
    tool->SetTransition(A, C, NiKFMTool::TYPE_CHAIN, 0.0f);
    ASSERT_EQ(tool->AddChainEntry(A, C, D, -1.0f), NiKFMTool::KFM_SUCCESS);
    tool->SetTransition(A, B, NiKFMTool::TYPE_CHAIN, 0.0f);
    ASSERT_EQ(tool->AddChainEntry(A, B, C, -1.0f), NiKFMTool::KFM_SUCCESS);
    std::vector<std::uint32_t> ids;
    // The walk starts with A. Its step to C is a chain too and is expanded with its own source,
    // giving A, D, C, and B closes the list. That is why A stands there twice.
    tool->ExpandChain(A, B, *tool->GetTransition(A, B), ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{A, A, D, C, B}));

    // A chain that expands into itself grows until the limit and is refused with code 10.
    tool->SetTransition(C, C, NiKFMTool::TYPE_CHAIN, 0.0f);
    EXPECT_EQ(tool->AddChainEntry(C, C, C, -1.0f), NiKFMTool::KFM_ERR_INFINITE_CHAIN);
    EXPECT_TRUE(tool->GetTransition(C, C)->m_kChainInfo.empty());
    tool->SetTransition(B, D, NiKFMTool::TYPE_CHAIN, 0.0f);
    for (std::uint32_t i = 0; i < 998; ++i)
    {
        // None of B -> A, A -> A and A -> D is a chain here, so an entry adds exactly one id.
        ASSERT_EQ(tool->AddChainEntry(B, D, A, 1.0f), NiKFMTool::KFM_SUCCESS) << i;
    }
    // Source, 998 entries and the destination: 1000 ids; one more is too many.
    EXPECT_TRUE(tool->IsChainShortEnough(B, D, *tool->GetTransition(B, D)));
    EXPECT_EQ(tool->AddChainEntry(B, D, A, 1.0f), NiKFMTool::KFM_ERR_INFINITE_CHAIN);
    // The 999th entry would make 1001 ids and must not stay in the list after it is refused.
    EXPECT_EQ(tool->GetTransition(B, D)->m_kChainInfo.size(), 998u);
}

TEST(KfmTool, PathsResolveAgainstTheBaseUnlessAbsolute)
{
    NiPointer<NiKFMTool> tool = new NiKFMTool("C:\\data\\actors\\");
    // One ".." removes one folder of the base: "actors" goes and "C:\data\" is left.
    EXPECT_STREQ(tool->ResolvePath("..\\anims\\walk.kf", "C:\\data\\actors\\"), "C:\\data\\anims\\walk.kf");
    EXPECT_STREQ(tool->ResolvePath("..\\..\\x.kf", "C:\\data\\actors\\"), "C:\\x.kf");
    EXPECT_STREQ(tool->ResolvePath("walk.kf", "Z:\\cast\\"), "Z:\\cast\\walk.kf");

    EXPECT_EQ(tool->GetModelFilePath(), nullptr);
    // A drive letter or a leading double backslash marks a path as absolute, and the base is then
    // left out.
    const char* cases[][2] = {{"lion.nif", "C:\\data\\actors\\lion.nif"},
                              {"D:\\other\\lion.nif", "D:\\other\\lion.nif"},
                              {"\\\\server\\share\\lion.nif", "\\\\server\\share\\lion.nif"}};
    for (const auto& [model, expected] : cases)
    {
        tool->SetModelPath(model);
        EXPECT_STREQ(tool->GetModelFilePath(), expected) << model;
    }
    tool->AddSequence(4, "walk", "..\\anims\\walk.kf", 0);
    tool->AddSequence(5, "idle", nullptr, 0);
    EXPECT_STREQ(tool->GetSequenceFilePath(4), "C:\\data\\anims\\walk.kf");
    EXPECT_EQ(tool->GetSequenceFilePath(5), nullptr);
    EXPECT_EQ(tool->GetSequenceFilePath(6), nullptr);
    tool->SetBasePath(nullptr);
    // Without a base a relative name cannot be resolved and gives null, while the absolute path
    // below still works.
    EXPECT_EQ(tool->GetSequenceFilePath(4), nullptr);
    tool->SetModelPath("\\\\server\\lion.nif");
    EXPECT_STREQ(tool->GetModelFilePath(), "\\\\server\\lion.nif");
}
