// The level's audio lists in a game document: a round trip, the older file versions, a reordered
// play list that keeps its track, over-long lists, and empty lists that write nothing.
#include "AudioSystemFixture.h"
#include "FakeAudioDevice.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Titles = std::vector<std::wstring>;

// Builds a text leaf, with the ".st" suffix in both tags: Leaf("curmusic", "old") gives
// "<curmusic.st>old</curmusic.st>". The value is not escaped, so it must not contain markup
// characters.
std::string Leaf(const std::string& name, const std::string& value)
{
    return "<" + name + ".st>" + value + "</" + name + ".st>";
}
} // namespace

class AudioLevelBlock : public AudioSystemFixture
{
protected:
    // Saves the audio system's lists into a document and opens its text for reading.
    bool SaveAndReopen(XMLDocument& reader)
    {
        // The writer lives only here and the reader parses its text, so no file is needed. If Save
        // fails, nothing is opened and the result is false.
        XMLDocument writer;
        return Audio()->Save(writer) && reader.OpenText(writer.Tree().WriteText());
    }
};

TEST_F(AudioLevelBlock, ListsComeBackAsSavedAndAStartedLevelLosesItsOwn)
{
    AudioSystem* audio = Audio();
    audio->musicPlayList = {L"theme", L"jungle"};
    audio->environmentSoundList = {L"birds"};
    audio->underwaterSoundList = {L"bubbles", L"whale"};
    XMLDocument document;
    ASSERT_TRUE(SaveAndReopen(document));

    // Another level's lists are replaced, whatever they held; the same document twice gives the
    // same lists, never doubled.
    audio->musicPlayList = {L"other"};
    audio->environmentSoundList = {L"wind", L"rain"};
    audio->underwaterSoundList.clear();
    for (int pass = 0; pass < 2; ++pass)
    {
        // Version 69 is late enough for all three lists to be read.
        EXPECT_TRUE(audio->Load(document, 69));
        EXPECT_EQ(audio->musicPlayList, (Titles{L"theme", L"jungle"}));
        EXPECT_EQ(audio->environmentSoundList, (Titles{L"birds"}));
        EXPECT_EQ(audio->underwaterSoundList, (Titles{L"bubbles", L"whale"}));
    }
}

TEST_F(AudioLevelBlock, OlderVersionsReadOnlyTheListsTheyHeld)
{
    // The three lists are what is expected after loading, and `restart` tells whether the running
    // music has to fade out.
    struct Case
    {
        const char* what;
        std::int32_t version;
        std::string body;
        Titles music, environment, underwater;
        bool restart;
    };
    // Holds an entry for each list and the single title as well, so in the cases that use it the
    // version alone decides what is read.
    const std::string lists = Leaf("musicentry0", "theme") + Leaf("envsndentry0", "birds") +
                              Leaf("uwenvsndentry0", "bubbles") + Leaf("curmusic", "old");
    // A list that the version does not know keeps its old content, such as "wind" and "deep" at
    // version 48. At 69 a known list without entries becomes empty instead. In the gap case
    // "musicentry3" is missing, so "c" is never reached, while the empty title at 1 is merely
    // skipped. In the last case the document says "second", "keep", but "keep" was first before
    // and is put first again, so its track plays on.
    const Case cases[] = {
        {"one title of an old file", 48, lists, {L"old"}, {L"wind"}, {L"deep"}, true},
        {"an empty title of an old file empties the list", 48, Leaf("curmusic", ""), {}, {L"wind"}, {L"deep"}, true},
        {"no title in an old file keeps the list",
         48,
         Leaf("envsndentry0", "birds"),
         {L"keep"},
         {L"wind"},
         {L"deep"},
         true},
        {"the play list without environment", 49, lists, {L"theme"}, {L"wind"}, {L"deep"}, true},
        {"the environment without underwater", 57, lists, {L"theme"}, {L"birds"}, {L"deep"}, true},
        {"every list", 58, lists, {L"theme"}, {L"birds"}, {L"bubbles"}, true},
        {"a list ends at the first gap, empty titles are left out",
         69,
         Leaf("musicentry0", "a") + Leaf("musicentry1", "") + Leaf("musicentry2", "b") + Leaf("musicentry4", "c"),
         {L"a", L"b"},
         {},
         {},
         true},
        {"a leaf that holds no text ends its list",
         69,
         Leaf("musicentry0", "a") + "<musicentry1.ul>7</musicentry1.ul>" + Leaf("musicentry2", "b"),
         {L"a"},
         {},
         {},
         true},
        {"a reordered play list keeps its track",
         69,
         Leaf("musicentry0", "second") + Leaf("musicentry1", "keep"),
         {L"keep", L"second"},
         {},
         {},
         false},
    };
    // A track of the random list plays; a restart fades it out.
    testsupport::FakeAudio fake;
    for (const Case& c : cases)
    {
        // The audio object is shared by all cases, so the lists and the music state are set again
        // in each round.
        SCOPED_TRACE(c.what);
        AudioSystem* audio = &fake.Audio();
        audio->musicPlayList = {L"keep", L"second"};
        // Files up to version 48 know a single title, so the list starts with one as well; the
        // case without a title expects exactly this one back.
        if (c.version <= 48)
        {
            audio->musicPlayList = {L"keep"};
        }
        audio->environmentSoundList = {L"wind"};
        audio->underwaterSoundList = {L"deep"};
        // An earlier case may have left the music fading out.
        audio->musicState = kMusicStateRandom;
        XMLDocument document;
        // Written by hand and not by Save, which allows layouts such as the single title of old
        // files.
        ASSERT_TRUE(document.OpenText("<audiosys>" + c.body + "</audiosys>"));
        EXPECT_TRUE(audio->Load(document, c.version));
        EXPECT_EQ(audio->musicPlayList, c.music);
        EXPECT_EQ(audio->environmentSoundList, c.environment);
        EXPECT_EQ(audio->underwaterSoundList, c.underwater);
        EXPECT_EQ(audio->musicState.load(), c.restart ? kMusicStateFadingOut : kMusicStateRandom);
    }
}

TEST_F(AudioLevelBlock, EmptyListsWriteNothingAndAMissingBlockChangesNothing)
{
    testsupport::FakeAudio fake;
    AudioSystem* audio = &fake.Audio();
    XMLDocument document;
    ASSERT_TRUE(SaveAndReopen(document));
    // With nothing to save even the enclosing block is left out.
    EXPECT_FALSE(document.Enter("audiosys", true));

    audio->musicPlayList = {L"theme"};
    audio->environmentSoundList = {L"birds"};
    audio->musicState = kMusicStateRandom;
    // A missing block counts as success and touches neither lists nor music. This differs from a
    // block that is present but lacks a list, which empties that list at version 69.
    EXPECT_TRUE(audio->Load(document, 69));
    EXPECT_EQ(audio->musicPlayList, Titles{L"theme"});
    EXPECT_EQ(audio->environmentSoundList, Titles{L"birds"});
    EXPECT_EQ(audio->musicState.load(), kMusicStateRandom);
}

TEST_F(AudioLevelBlock, OverLongListsAreKeptWholeWithADebugLine)
{
    AudioSystem* audio = Audio();
    // Enough titles to pass the limit of both Save and Load. The limit only triggers messages, no
    // title is cut off.
    for (int i = 0; i < 60; ++i)
    {
        audio->musicPlayList.push_back(L"track" + std::to_wstring(i));
    }
    XMLDocument document;
    ASSERT_TRUE(SaveAndReopen(document));
    // Saving reports the excess once for the whole list, while loading below reports it for each
    // index.
    EXPECT_EQ(CountDebug(L"too much m_MusicList entries? Please check level file!"), 1);

    // Copied, because the list is cleared to prove that the titles come from the document.
    const Titles saved = audio->musicPlayList;
    audio->musicPlayList.clear();
    EXPECT_TRUE(audio->Load(document, 69));
    EXPECT_EQ(audio->musicPlayList, saved);
    // Indices 51 to 60, the missing one that ends the list included.
    EXPECT_EQ(CountDebug(L"too many MusicListEntries? Please check level file!"), 10);
}
