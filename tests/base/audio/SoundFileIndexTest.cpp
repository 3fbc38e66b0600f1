// The sound file index over real folders: which file keeps a title, how folders and titles are
// keyed and looked up, and what roots and names that are no good contribute.
#include "base/audio/SoundFileIndex.h"
#include "TempFolder.h"
#include "platform/win32/PathResolver.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
const std::vector<AudioFileKind> kOggThenWav = {kAudioFileOgg, kAudioFileWav};

class SoundFileIndexTest : public ::testing::Test
{
protected:
    std::wstring Root(const std::string& name) const { return m_folder.ProgramPath() + L"\\" + ToWideAscii(name); }
    void Write(const std::string& relative) const { m_folder.Write(relative, "RIFF"); }

    static std::wstring ToWideAscii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    // The path the index holds for (name, folder); empty when it finds none.
    std::wstring Find(const std::wstring& name, const std::wstring& folder) const
    {
        SoundFileEntry entry;
        return m_index.FindSoundFile(entry, name, folder) ? entry.path : std::wstring();
    }

    testsupport::TempFolder m_folder;
    SoundFileIndex m_index;
};

TEST_F(SoundFileIndexTest, TheFirstFileOfATitleKeepsIt)
{
    Write("b/sound/thunder.wav");
    Write("a/sound/Thunder.wav");
    Write("a/sound/rain.wav");
    Write("a/sound/rain.ogg");
    Write("b/Sound/Deep/Birds.OGG");
    Write("a/photo.wav");
    Write("a/music/readme.txt");
    Write("a/sound/\xC3\x89"
          "CLAIR.wav");
    // The set orders "...\a" before "...\b", whatever order the configuration lists them in.
    m_index.BuildSoundIndex(MakeSoundRootFolders({Root("b"), Root("a")}), kOggThenWav);

    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        std::wstring path;
    };
    const Case cases[] = {
        // The earlier root wins, also when the title's case differs between the roots.
        {L"thunder", L"sound", Root("a") + L"\\sound\\Thunder.wav"},
        // Within a root the earlier kind wins.
        {L"rain", L"sound", Root("a") + L"\\sound\\rain.ogg"},
        // Directly in a root: the folder ".".
        {L"photo", L".", Root("a") + L"\\photo.wav"},
        // Lookups in any case; the listed path keeps the case found on disk.
        {L"THUNDER", L"SOUND", Root("a") + L"\\sound\\Thunder.wav"},
        {L"birds", L"sound\\deep", Root("b") + L"\\Sound\\Deep\\Birds.OGG"},
        {L"Birds", L"Sound\\Deep", Root("b") + L"\\Sound\\Deep\\Birds.OGG"},
        // The folder key is matched exactly otherwise: no '/' at lookup, no sub-folder search.
        {L"birds", L"sound/deep", L""},
        {L"birds", L"sound", L""},
        {L"readme", L"music", L""},
        {L"missing", L"sound", L""},
        {L"thunder", L"nofolder", L""},
        // Only A-Z are lower-cased: a capital beyond them stays in the key and must be asked for.
        {L"\u00C9CLAIR", L"sound", Root("a") + L"\\sound\\\u00C9CLAIR.wav"},
        {L"\u00E9clair", L"sound", L""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Find(c.name, c.folder), c.path) << c.name << " in " << c.folder;
    }
    SoundFileEntry entry;
    ASSERT_TRUE(m_index.FindSoundFile(entry, L"rain", L"sound"));
    EXPECT_EQ(entry.extension, L"ogg");
    EXPECT_EQ(m_index.GetFileCount(), 5u);
}

TEST_F(SoundFileIndexTest, AddingATitleTwiceKeepsTheFirstAndSlashesBecomeBackslashes)
{
    EXPECT_TRUE(m_index.AddSoundFile(L"x\\one.ogg", L"ogg", L"one", L"music/sub"));
    EXPECT_FALSE(m_index.AddSoundFile(L"x\\one.wav", L"wav", L"one", L"music\\sub"));
    EXPECT_TRUE(m_index.AddSoundFile(L"x\\two.wav", L"wav", L"two", L"music\\sub"));
    EXPECT_EQ(Find(L"one", L"music\\sub"), L"x\\one.ogg");

    SoundFileIndex::TitleMap titles;
    ASSERT_TRUE(m_index.ListSoundFolder(titles, L"MUSIC\\SUB"));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles.begin()->first, L"one");
    EXPECT_FALSE(m_index.ListSoundFolder(titles, L"music"));

    m_index.ClearSoundIndex();
    EXPECT_EQ(Find(L"one", L"music\\sub"), L"");
    EXPECT_EQ(m_index.GetFolderCount(), 0u);
}

TEST_F(SoundFileIndexTest, ARootWithAClosingSeparatorKeysLikeOneWithout)
{
    Write("a/sound/succeed.wav");
    m_index.BuildSoundIndex(MakeSoundRootFolders({Root("a") + L"\\"}), kOggThenWav);
    EXPECT_EQ(Find(L"succeed", L"sound"), Root("a") + L"\\sound\\succeed.wav");
}

TEST_F(SoundFileIndexTest, RootsThatAreNoFoldersAndKindsWithoutExtensionAddNothing)
{
    Write("a/sound/succeed.wav");
    Write("file.wav");
    m_index.BuildSoundIndex(MakeSoundRootFolders({L"", Root("missing"), Root("file.wav"), Root("a")}),
                            {static_cast<AudioFileKind>(0), static_cast<AudioFileKind>(99), kAudioFileWav});
    EXPECT_EQ(m_index.GetFileCount(), 1u);
    EXPECT_EQ(Find(L"succeed", L"sound"), Root("a") + L"\\sound\\succeed.wav");
    m_index.ScanSoundFolder(L"", L"wav");
    EXPECT_EQ(m_index.GetFileCount(), 1u);
}

TEST_F(SoundFileIndexTest, NamesThatAreNoTextFindTheirFilesAgain)
{
    // Linux names are bytes: one that is no UTF-8 is decoded byte by byte and still opens.
    Write("a/sound/caf\xE9.wav");
    m_index.BuildSoundIndex(MakeSoundRootFolders({Root("a")}), kOggThenWav);
    SoundFileIndex::TitleMap titles;
    ASSERT_TRUE(m_index.ListSoundFolder(titles, L"sound"));
    ASSERT_EQ(titles.size(), 1u);
    const std::wstring title = titles.begin()->first;
    EXPECT_EQ(title.substr(0, 3), L"caf");
    const std::wstring path = Find(title, L"sound");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(win32::ResolvePath(path)), m_folder.Path() / "a" / "sound" / "caf\xE9.wav");
}

TEST_F(SoundFileIndexTest, AFolderLinkedBackToItsParentEndsTheWalk)
{
    Write("a/sound/succeed.wav");
    std::filesystem::create_directory_symlink(m_folder.Path() / "a", m_folder.Path() / "a" / "sound" / "loop");
    m_index.BuildSoundIndex(MakeSoundRootFolders({Root("a")}), kOggThenWav);
    EXPECT_EQ(Find(L"succeed", L"sound"), Root("a") + L"\\sound\\succeed.wav");
    EXPECT_TRUE(m_index.GetFolderCount() > 1u);
}
} // namespace
