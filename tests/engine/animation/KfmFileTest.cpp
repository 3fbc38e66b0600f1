/*
 * Runs the KFM reader over a set of fixture files and checks the code it returns and the
 * description it leaves in the tool. A Python script writes the fixtures into a temporary folder
 * when the first one is asked for, and later reads share that folder. Read loads one file into
 * memory, wraps the bytes in a stream and hands it to a new NiKFMTool, so no test sees the edits
 * of another. The tests go from the result codes through the text, legacy and binary forms to
 * damaged files whose sound records must still be there.
 */
#include "TempFolder.h"

#include "engine/animation/NiKFMTool.h"
#include "engine/main/core/NiMemStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The fixtures, written once per test program by the script beside the tests.
class KfmFixtures
{
public:
    // The local static is built on the first call, so the script runs once per program and not at
    // all when no test reads a fixture. The folder member lives until the program ends.
    static const KfmFixtures& Get()
    {
        static const KfmFixtures s_kFixtures;
        return s_kFixtures;
    }
    std::string Bytes(const std::string& name) const { return testsupport::ReadFile(m_folder.Path() / name); }

private:
    // The folder member is constructed before this body runs, so its path exists when the script
    // is started. EXPECT is used because googletest's ASSERT macros return from the function and
    // do not compile in a constructor. If the script fails, the object still counts as built: the
    // script is not tried again and later reads meet a folder without its files.
    KfmFixtures()
    {
        // Both paths are quoted so that a space in one of them does not split it into two
        // arguments.
        const std::string command =
            std::string("python3 \"") + KFM_FIXTURE_SCRIPT + "\" \"" + m_folder.Path().string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    testsupport::TempFolder m_folder;
};

// Holds the tool next to its code, so a test can look at what was read even when the code reports
// an error. Pointers taken from the tool, such as transitions, are good while this result lives.
struct ReadResult
{
    NiKFMTool::KFM_RC code;
    NiPointer<NiKFMTool> tool;
};

// The name picks the fixture, while the path is just the text given to ReadFile, from which the
// tool takes its base folder. The default path need not exist on disk.
ReadResult Read(const std::string& name, const char* path = "Z:\\cast\\actors\\lion.kfm")
{
    const std::string bytes = KfmFixtures::Get().Bytes(name);
    // The stream is given the buffer of the local string, which therefore has to be declared first
    // and outlive the reading.
    NiMemStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    NiPointer<NiKFMTool> tool = new NiKFMTool;
    const NiKFMTool::KFM_RC code = tool->ReadFile(stream, path);
    return {code, tool};
}
} // namespace

TEST(KfmFile, HeadersChooseTheFormAndVersionOrGiveTheirCodes)
{
    struct Case
    {
        const char* file;
        NiKFMTool::KFM_RC code;
    };
    // The legacy rows bracket the accepted versions: 1.0 and 6.0 are refused as a format error,
    // while 1.5 and 2.0 load. The damaged rows separate a file that is not taken as KFM at all
    // (FILE_FORMAT) from one that is, but whose body is wrong (FILE_CONTENT).
    const Case cases[] = {
        {"text_1_1.kfm", NiKFMTool::KFM_SUCCESS},
        {"text_no_end.kfm", NiKFMTool::KFM_SUCCESS},
        {"text_1_2_4.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"binary_1_3_0.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"legacy_1_0.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"legacy_1_5.kfm", NiKFMTool::KFM_SUCCESS},
        {"legacy_2_0.kfm", NiKFMTool::KFM_SUCCESS},
        {"legacy_6_0.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"binary_1_2.kfm", NiKFMTool::KFM_SUCCESS},
        {"binary_1_2_0.kfm", NiKFMTool::KFM_SUCCESS},
        {"binary_1_2_4.kfm", NiKFMTool::KFM_SUCCESS},
        {"not_kfm.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"empty.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"header_cut.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"long_header.kfm", NiKFMTool::KFM_ERR_FILE_FORMAT},
        {"long_line.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"unknown_keyword.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"unknown_type.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"missing_paths.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"short_counts.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"lying_count.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"lying_string.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
        {"lying_truncated.kfm", NiKFMTool::KFM_ERR_FILE_CONTENT},
    };
    for (const Case& c : cases)
    {
        // EXPECT and the printed file name let the remaining rows run after a mismatch.
        EXPECT_EQ(Read(c.file).code, c.code) << c.file;
    }
    // What a broken text file held before its fault stays read.
    EXPECT_STREQ(Read("unknown_keyword.kfm").tool->GetModelPath(), "lion.nif");
}

TEST(KfmFile, TextFormReadsEveryKeywordWithDefaultPathsAndChainEnds)
{
    // Both files go through the same checks, so whatever differs between them must not change the
    // description.
    for (const char* file : {"text_1_1.kfm", "text_no_end.kfm"})
    {
        SCOPED_TRACE(file);
        const ReadResult read = Read(file);
        // The tool's records are dereferenced below, so a failed read has to end the test here.
        ASSERT_EQ(read.code, NiKFMTool::KFM_SUCCESS);
        NiKFMTool& tool = *read.tool;
        // The base is the folder part of the path given to Read, with its closing backslash.
        // GetModelFilePath joins it to the stored relative path: "Z:\cast\actors\" and
        // "models\lion.nif".
        EXPECT_STREQ(tool.GetBasePath(), "Z:\\cast\\actors\\");
        EXPECT_STREQ(tool.GetModelPath(), "models\\lion.nif");
        EXPECT_STREQ(tool.GetModelRoot(), "Lion Root");
        EXPECT_STREQ(tool.GetModelFilePath(), "Z:\\cast\\actors\\models\\lion.nif");
        EXPECT_EQ(tool.GetSequenceIds(), (std::vector<std::uint32_t>{1, 2, 3, 4, 7}));
        EXPECT_STREQ(tool.GetSequence(2)->GetFilename(), "anims\\walk.kf");
        // A sequence without a file name gives null, not the default folder alone.
        EXPECT_EQ(tool.GetSequence(7)->GetFilename(), nullptr);
        EXPECT_EQ(tool.GetSequence(7)->m_iAnimIndex, 2);

        // The second 1 -> 2 line replaced the first.
        const NiKFMTool::Transition* blend = tool.GetTransition(1, 2);
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->m_eType, NiKFMTool::TYPE_BLEND);
        EXPECT_FLOAT_EQ(blend->m_fDuration, 0.3f);
        ASSERT_EQ(blend->m_kTextKeyPairs.size(), 1u);
        EXPECT_STREQ(blend->m_kTextKeyPairs[0].GetStartKey(), "end");
        // A pair on a morph is dropped.
        EXPECT_TRUE(tool.GetTransition(1, 3)->m_kTextKeyPairs.empty());
        EXPECT_EQ(tool.GetTransition(1, 3)->m_eType, NiKFMTool::TYPE_MORPH);

        // One intermediate sequence (7) that blends into the destination from its "end" key:
        // the step stays 0 s.
        const NiKFMTool::Transition* chain = tool.GetTransition(1, 4);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->m_eType, NiKFMTool::TYPE_CHAIN);
        // The chain lists just the steps between: source 1 and destination 4 are not stored in it,
        // which leaves one entry.
        ASSERT_EQ(chain->m_kChainInfo.size(), 1u);
        EXPECT_EQ(chain->m_kChainInfo[0].m_uiSequenceID, 7u);
        EXPECT_EQ(chain->m_kChainInfo[0].m_fDuration, 0.0f);

        const NiKFMTool::SequenceGroup* group = tool.GetSequenceGroup(5);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_kSequenceInfo.size(), 2u);
        EXPECT_EQ(group->m_kSequenceInfo[1].m_uiSequenceID, 2u);
        EXPECT_EQ(group->m_kSequenceInfo[1].m_iPriority, 4);
        // The same -2 is expected below from binary versions that store no synchronising id.
        EXPECT_EQ(group->m_kSequenceInfo[1].m_iSynchronizeSequenceID, -2);
    }
}

TEST(KfmFile, LegacyFilesFollowTheirVersionRules)
{
    // 2.0 skips the default paths but reads the full transition lines.
    const ReadResult two = Read("legacy_2_0.kfm");
    ASSERT_EQ(two.code, NiKFMTool::KFM_SUCCESS);
    // The same getters give "models\lion.nif" for version 3.0 below, so the missing folder shows
    // that the default path was passed over.
    EXPECT_STREQ(two.tool->GetModelPath(), "lion.nif");
    EXPECT_STREQ(two.tool->GetSequence(2)->GetFilename(), "walk.kf");
    EXPECT_EQ(two.tool->GetTransition(1, 2)->m_eType, NiKFMTool::TYPE_MORPH);
    // 3.0 honours them.
    const ReadResult three = Read("legacy_3_0.kfm");
    ASSERT_EQ(three.code, NiKFMTool::KFM_SUCCESS);
    EXPECT_STREQ(three.tool->GetModelPath(), "models\\lion.nif");
    // 1.5: one key pair after the duration, no keywords.
    const ReadResult old = Read("legacy_1_5.kfm");
    ASSERT_EQ(old.code, NiKFMTool::KFM_SUCCESS);
    const NiKFMTool::Transition* blend = old.tool->GetTransition(1, 2);
    ASSERT_NE(blend, nullptr);
    ASSERT_EQ(blend->m_kTextKeyPairs.size(), 1u);
    EXPECT_STREQ(blend->m_kTextKeyPairs[0].GetStartKey(), "end");
    // A pair with one key leaves the other null, not an empty string.
    EXPECT_EQ(blend->m_kTextKeyPairs[0].GetTargetKey(), nullptr);
}

TEST(KfmFile, BinaryVersionsReadTheirGatedFields)
{
    // Says which fields a version is expected to have. Default paths apply up to 1.2.2, stored
    // default transitions start at 1.2.2 and synchronising ids at 1.2.1. So 1.2.2 is the one row
    // with all three set: "defaults\lion.nif", durations 0.5 and 0.75, and id 2.
    struct Case
    {
        const char* file;
        bool defaultPaths;
        bool defaultKinds;
        bool syncIds;
    };
    const Case cases[] = {{"binary_1_2.kfm", true, false, false},  {"binary_1_2_0.kfm", true, false, false},
                          {"binary_1_2_1.kfm", true, false, true}, {"binary_1_2_2.kfm", true, true, true},
                          {"binary_1_2_3.kfm", false, true, true}, {"binary_1_2_4.kfm", false, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A path without a folder gives no base, so GetBasePath returns null below.
        const ReadResult read = Read(c.file, "lion.kfm");
        ASSERT_EQ(read.code, NiKFMTool::KFM_SUCCESS);
        NiKFMTool& tool = *read.tool;
        EXPECT_EQ(tool.GetBasePath(), nullptr);
        EXPECT_STREQ(tool.GetModelPath(), c.defaultPaths ? "defaults\\lion.nif" : "lion.nif");
        EXPECT_STREQ(tool.GetSequence(2)->GetFilename(), c.defaultPaths ? "anims\\walk.kf" : "walk.kf");
        EXPECT_EQ(tool.GetSequence(3)->GetFilename(), nullptr);
        EXPECT_EQ(tool.GetSequence(2)->m_iAnimIndex, 1);

        // Compares addresses: a default transition is a link to the tool's shared record, not a
        // copy of it.
        EXPECT_EQ(tool.GetTransition(1, 3), &tool.GetDefaultSyncTransition());
        EXPECT_EQ(tool.GetTransition(1, 5), &tool.GetDefaultNonSyncTransition());
        // Without stored defaults both records keep a duration of 0.25.
        EXPECT_FLOAT_EQ(tool.GetDefaultSyncTransition().m_fDuration, c.defaultKinds ? 0.5f : 0.25f);
        EXPECT_FLOAT_EQ(tool.GetDefaultNonSyncTransition().m_fDuration, c.defaultKinds ? 0.75f : 0.25f);
        EXPECT_EQ(tool.GetDefaultNonSyncTransition().m_eType, NiKFMTool::TYPE_CROSSFADE);

        const NiKFMTool::Transition* blend = tool.GetTransition(1, 2);
        ASSERT_NE(blend, nullptr);
        ASSERT_EQ(blend->m_kTextKeyPairs.size(), 1u);
        EXPECT_STREQ(blend->m_kTextKeyPairs[0].GetTargetKey(), "start");
        // Before 1.2.4 the first stored chain entry is dropped.
        const NiKFMTool::Transition* chain = tool.GetTransition(1, 4);
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(chain->m_kChainInfo.size(), 1u);
        // The expected entry is the same for all six versions, so the rest of the program need not
        // know which one was read.
        EXPECT_EQ(chain->m_kChainInfo[0].m_uiSequenceID, 2u);
        EXPECT_EQ(chain->m_kChainInfo[0].m_fDuration, -1.0f);
        EXPECT_EQ(tool.GetTransition(2, 1)->m_eType, NiKFMTool::TYPE_CROSSFADE);

        const NiKFMTool::SequenceGroup* group = tool.GetSequenceGroup(5);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_kSequenceInfo.size(), 1u);
        EXPECT_FLOAT_EQ(group->m_kSequenceInfo[0].m_fEaseOutTime, 0.2f);
        EXPECT_EQ(group->m_kSequenceInfo[0].m_iSynchronizeSequenceID, c.syncIds ? 2 : -2);
    }
}

TEST(KfmFile, RefusedRecordsOfDamagedFilesLeaveTheRestRead)
{
    // An unknown transition kind drops that transition only.
    const ReadResult kind = Read("lying_transition.kfm");
    ASSERT_EQ(kind.code, NiKFMTool::KFM_SUCCESS);
    EXPECT_EQ(kind.tool->GetTransition(1, 2), nullptr);
    EXPECT_NE(kind.tool->GetTransition(1, 3), nullptr);
    // A chain of 2000 steps is refused, in both forms.
    const ReadResult chain = Read("lying_chain.kfm");
    ASSERT_EQ(chain.code, NiKFMTool::KFM_SUCCESS);
    EXPECT_EQ(chain.tool->GetTransition(1, 2), nullptr);
    EXPECT_NE(chain.tool->GetSequence(1), nullptr);
    const ReadResult self = Read("self_chain.kfm");
    ASSERT_EQ(self.code, NiKFMTool::KFM_SUCCESS);
    // Here the 3 -> 3 transition itself stays, with an empty chain, while in the file before it
    // the whole 1 -> 2 transition is missing.
    EXPECT_TRUE(self.tool->GetTransition(3, 3)->m_kChainInfo.empty());
    EXPECT_EQ(self.tool->GetTransition(1, 2)->m_kChainInfo.size(), 1u);
}
