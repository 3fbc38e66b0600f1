#include "base/Application/EncryptionImpl.h"

#include "TempFolder.h"
#include "base/utils/File.h"
#include "base/utils/FileEncrypted.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Used both to build the scrambled files and to initialise the system; the two have to agree for
// the content to be read back.
const std::wstring kKey = L"zoo key";

class EncryptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        temp.Write("data/sound.wav", "plain wav");
        temp.Write("data/music.ogg", "plain ogg");
        temp.Write("data/tree.nif", "plain nif");
        WriteScrambled("data/sound.aud", "scrambled wav");
        WriteScrambled("data/tree.mod", "scrambled nif");
    }
    // The settings of Initialize live in the singleton, so it is deleted to keep them out of the
    // next test.
    void TearDown() override { DeleteSingleton<EncryptionImpl>(); }

    void WriteScrambled(const std::string& relative, const std::string& text)
    {
        const std::vector<std::uint8_t> content(text.begin(), text.end());
        const std::vector<std::uint8_t> image = FileEncrypted::BuildImage(content, L"x", kKey);
        temp.Write(relative, std::string(image.begin(), image.end()));
    }

    // The content of the opened file, or "<null>".
    std::string Open(const std::string& name)
    {
        std::unique_ptr<File> file(ENCRYPTION()->OpenDataFile(Path(name)));
        if (!file)
        {
            return "<null>";
        }
        std::string bytes(static_cast<std::size_t>(file->GetSize()), '\0');
        // Cut to the number of bytes really read, so a short read shows up as a shorter text.
        bytes.resize(file->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        return bytes;
    }

    std::wstring Path(const std::string& name) const
    {
        // The folder was written as "data" and is asked for as "DATA", so opening has to ignore
        // case.
        return temp.ProgramPath() + L"\\DATA\\" + std::wstring(name.begin(), name.end());
    }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(EncryptionTest, ScramblingOffOpensEveryFilePlain)
{
    ENCRYPTION()->Initialize({L"wav", L"nif"}, false, kKey);
    EXPECT_FALSE(ENCRYPTION()->IsScrambled(L"wav"));
    EXPECT_EQ(Open("sound.wav"), "plain wav");
    std::wstring kind;
    EXPECT_FALSE(ENCRYPTION()->KindOfExtension(L"wav", kind));
    // The kinds are known even when nothing is scrambled, and naming one opens nothing.
    EXPECT_TRUE(ENCRYPTION()->IsKind(L"AUD"));
    EXPECT_EQ(Open("sound.aud"), "<null>");
}

TEST_F(EncryptionTest, ScrambledTypesOpenTheirStandIns)
{
    ENCRYPTION()->Initialize({L"WAV", L"nif", L"mp3", L""}, true, kKey);
    EXPECT_TRUE(ENCRYPTION()->IsScrambled(L"WAV"));
    EXPECT_TRUE(ENCRYPTION()->IsScrambled(L"aud"));
    EXPECT_TRUE(ENCRYPTION()->IsScrambled(L"mod"));
    EXPECT_FALSE(ENCRYPTION()->IsScrambled(L"ogg"));
    EXPECT_FALSE(ENCRYPTION()->IsScrambled(L"mp3"));
    EXPECT_FALSE(ENCRYPTION()->IsScrambled(L""));
    std::wstring kind;
    // KFM is not among the configured types; its kind is known once scrambling is on.
    ASSERT_TRUE(ENCRYPTION()->KindOfExtension(L"KFM", kind));
    EXPECT_EQ(kind, L"stm");

    EXPECT_EQ(Open("music.ogg"), "plain ogg");
    EXPECT_EQ(Open("SOUND.WAV"), "scrambled wav");
    EXPECT_EQ(Open("tree.nif"), "scrambled nif");
    EXPECT_EQ(Open("sound.aud"), "scrambled wav");
    // ani is a kind no configured type maps to.
    EXPECT_EQ(Open("walk.ani"), "<null>");
}

TEST_F(EncryptionTest, MissingOrDamagedFilesGiveNull)
{
    ENCRYPTION()->Initialize({L"wav"}, true, kKey);
    temp.Write("data/broken.aud", "no header here");
    EXPECT_EQ(ENCRYPTION()->OpenDataFile(L""), nullptr);
    EXPECT_EQ(Open("missing.wav"), "<null>");
    EXPECT_EQ(Open("broken.wav"), "<null>");
}
