// The animation vocabulary: names both ways, the classification, the fallback chains, the
// parameter keys and their registration order, the blend modes, range checks and the release.
#include "CodeTablesFixture.h"

#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>
#include <climits>
#include <set>

using AnimCodesTest = CodeTablesFixture;

// Checks lookups by word and by code. The two directions are not exact inverses, because several
// words may share a code while a code has one name. Code 0 stands for no such word, and the empty
// string for no such name.
TEST_F(AnimCodesTest, WordsAndCodesTranslateBothWays)
{
    // Lookup is case sensitive, so "Walk" gives 0. Some codes appear twice on purpose: ridefeed
    // and ridetalk both give 387, and drivenarcotized and enterembark both give 490.
    const struct
    {
        const char* word;
        AnimCode code;
    } words[] = {
        {"walk", 114},
        {"Walk", 0},
        {"", 0},
        {"embark", 347},
        {"watchground", 354},
        {"walkhindlegs", 361},
        {"drive", 413},
        {"default", 1},
        {"takeoff", 573},
        {"stand", 110},
        // The words chosen where the two lists of the vocabulary disagree.
        {"ridefeed", 387},
        {"ridetalk", 387},
        {"leavehorseleft", 452},
        {"leavehorseright", 453},
        {"drivenarcotized", 490},
        {"enterembark", 490},
        {"leaveembark", 491},
        {"nosuchword", 0},
    };
    for (const auto& w : words)
    {
        EXPECT_EQ(AnimCodes::GetCode(w.word), w.code) << w.word;
        // FindByName must miss exactly where GetCode gives 0, so a caller may use either to test
        // for an unknown word.
        EXPECT_EQ(AnimCodes::FindByName(w.word) == AnimCodes::NameEnd(), w.code == 0) << w.word;
    }
    // 120 and 699 are codes without a name; -1, 700 and the two int limits lie outside the table
    // and must give the empty string as well, not a read beyond its ends.
    const struct
    {
        AnimCode code;
        const char* word;
    } names[] = {{0, ""},
                 {120, ""},
                 {114, "walk"},
                 {347, "embark"},
                 {387, "ridefeed"},
                 {452, "leavehorseleft"},
                 {490, "drivenarcotized"},
                 {699, ""},
                 {-1, ""},
                 {700, ""},
                 {INT_MIN, ""},
                 {INT_MAX, ""}};
    for (const auto& n : names)
    {
        EXPECT_EQ(AnimCodes::GetName(n.code), n.word) << n.code;
    }
}

// Goes from codes to words and back, then from map entries to codes and back, so that a word
// entered in one list but not in the other is noticed.
TEST_F(AnimCodesTest, NameListAndNameMapAgree)
{
    int named = 0;
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        const std::string& word = AnimCodes::GetName(code);
        if (!word.empty())
        {
            ++named;
            EXPECT_EQ(AnimCodes::GetCode(word), code) << word;
        }
    }
    // Pins the number of named codes; adding or removing a name has to change it too.
    EXPECT_EQ(named, 413);
    // Every word of the map names its code, but for the two further words of 387 and 490.
    for (auto entry = AnimCodes::FindByName("default"); entry != AnimCodes::NameEnd(); ++entry)
    {
        // These two words cannot make the round trip: "ridetalk" gives 387, whose name is
        // "ridefeed", and "enterembark" gives 490, whose name is "drivenarcotized".
        if (entry->first != "ridetalk" && entry->first != "enterembark")
        {
            EXPECT_EQ(AnimCodes::GetName(entry->second), entry->first);
        }
    }
}

TEST_F(AnimCodesTest, ClassificationQueries)
{
    // An outside code is in no special class, while code 0, which has no name, counts as on land.
    EXPECT_FALSE(AnimCodes::IsMountedClass(700));
    EXPECT_TRUE(AnimCodes::IsMountedClass(518));
    EXPECT_TRUE(AnimCodes::IsOnLandClass(0));
    // The seated words spreen, spreen1 and samused are not of the seated class around them.
    for (const AnimCode code : {232, 233, 235})
    {
        EXPECT_EQ(AnimCodes::GetClass(code), kAnimClassOther) << code;
    }
    EXPECT_EQ(AnimCodes::GetClass(231), kAnimClassMounted);
    EXPECT_TRUE(AnimCodes::IsInWaterClass(134));
    EXPECT_TRUE(AnimCodes::IsInWaterClass(141));
    EXPECT_FALSE(AnimCodes::IsInWaterClass(152));
    // 114 is walk and its water form is 134. Asking for the water form of 134 gives 134 again, so
    // a caller may apply the query to a code that is already a variant.
    EXPECT_EQ(AnimCodes::GetWaterVariant(114), 134);
    EXPECT_EQ(AnimCodes::GetWaterVariant(134), 134);
    EXPECT_EQ(AnimCodes::GetHighVariant(182), 182);
    EXPECT_EQ(AnimCodes::GetHighVariant(178), 167);
    EXPECT_TRUE(AnimCodes::IsEatAnimation(198));
    // Being an eat animation does not decide about the sound: 198 is one without a looped sound,
    // while its neighbour 199 has one.
    EXPECT_FALSE(AnimCodes::HasLoopedSound(198));
    EXPECT_TRUE(AnimCodes::HasLoopedSound(199));
    EXPECT_TRUE(AnimCodes::HasLoopedSound(114)); // class 2
    EXPECT_TRUE(AnimCodes::HasLoopedSound(406)); // listed on its own
    EXPECT_FALSE(AnimCodes::HasLoopedSound(110));
    EXPECT_TRUE(AnimCodes::IsTurnAnimation(291));
    EXPECT_FALSE(AnimCodes::IsTurnAnimation(114));
    EXPECT_TRUE(AnimCodes::IsEnterOrLeaveAnimation(404));
    // 489 and 490 sit on either side of a boundary: 490 no longer counts as entering or leaving.
    EXPECT_TRUE(AnimCodes::IsEnterOrLeaveAnimation(489));
    EXPECT_FALSE(AnimCodes::IsEnterOrLeaveAnimation(490));
    EXPECT_TRUE(AnimCodes::IsRideTrick(398));
    EXPECT_TRUE(AnimCodes::IsFightAnimation(228));
    EXPECT_EQ(AnimCodes::GetFallback(550), 520);
    EXPECT_EQ(AnimCodes::GetFallback(490), 221);
    // Fallback and base action are separate tables. For 490 the fallback is 221 while the base
    // action is 413, the code of "drive"; 491 has no other base action and answers with itself.
    EXPECT_EQ(AnimCodes::GetBaseAction(490), 413);
    EXPECT_EQ(AnimCodes::GetBaseAction(491), 491);
    EXPECT_EQ(AnimCodes::GetFallback(491), kAnimStand);

    // Codes from outside answer as an unnamed code, before, while and after the tables exist.
    for (int built = 0; built < 2; ++built)
    {
        for (const AnimCode code : {-1, 700, INT_MIN, INT_MAX})
        {
            EXPECT_EQ(AnimCodes::GetClass(code), kAnimClassOther) << code;
            EXPECT_FALSE(AnimCodes::IsMountedClass(code)) << code;
            EXPECT_TRUE(AnimCodes::IsOnLandClass(code)) << code;
            EXPECT_FALSE(AnimCodes::HasLoopedSound(code)) << code;
            EXPECT_FALSE(AnimCodes::IsTurnAnimation(code)) << code;
            EXPECT_EQ(AnimCodes::GetFallback(code), kAnimStand) << code;
            EXPECT_EQ(AnimCodes::GetBaseAction(code), code);
            EXPECT_EQ(AnimCodes::GetHighVariant(code), code);
            EXPECT_EQ(AnimCodes::GetWaterVariant(code), code);
            EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::Move, code), 0u);
            // The two directions differ in their default: 3 for a blend to standing, 0 for one
            // from standing.
            EXPECT_EQ(AnimCodes::GetTransitionInterpolation(AnimTransition::ToStand, code), 3);
            EXPECT_EQ(AnimCodes::GetTransitionInterpolation(AnimTransition::FromStand, code), 0);
        }
        // The first pass runs with the tables built and ends by releasing them, so the second pass
        // asks the same questions of empty tables. The release runs again after that pass and once
        // more in TearDown, so it has to bear being repeated.
        AnimCodes::ReleaseTables();
    }
}

// Walks all codes and checks where their high and water variants lead. A high variant must keep
// the base action of its plain form, and a water variant must belong to the water class.
TEST_F(AnimCodesTest, VariantsShareTheBaseActionOfTheirPlainForm)
{
    int high = 0;
    int water = 0;
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        const AnimCode highVariant = AnimCodes::GetHighVariant(code);
        // A code that answers with itself has no separate variant, so it is neither counted nor
        // checked.
        if (highVariant != code)
        {
            ++high;
            EXPECT_EQ(AnimCodes::GetBaseAction(highVariant), AnimCodes::GetBaseAction(code)) << code;
        }
        water += AnimCodes::GetWaterVariant(code) != code ? 1 : 0;
        if (AnimCodes::GetWaterVariant(code) != code)
        {
            EXPECT_TRUE(AnimCodes::IsInWaterClass(AnimCodes::GetWaterVariant(code))) << code;
        }
    }
    // The totals guard against a table that lost its entries, since the checks inside the loop
    // would then pass without testing anything.
    EXPECT_EQ(high, 19);
    EXPECT_EQ(water, 31);
}

TEST_F(AnimCodesTest, FallbackChainsEndWithinTheConsumersLimit)
{
    // The table is not a tree: two pairs fall back to each other.
    for (const auto& [a, b] : {std::pair{130, 134}, std::pair{152, 155}})
    {
        // Following fallbacks without a repeat check would go round for ever here: 130 leads to
        // 134 and 134 back to 130.
        EXPECT_EQ(AnimCodes::GetFallback(a), b);
        EXPECT_EQ(AnimCodes::GetFallback(b), a);
    }
    // A code may also fall back to itself, as stand and 200 do, which ends a chain at once.
    EXPECT_EQ(AnimCodes::GetFallback(kAnimStand), kAnimStand);
    EXPECT_EQ(AnimCodes::GetFallback(200), 200);
    // The chain starts with the code itself and follows one fallback per step: 510, 509, 129 and
    // then stand, 110. For 130 it stops after 134, because the next step would repeat 130.
    EXPECT_EQ(AnimCodes::FallbackChain(510), (std::vector<AnimCode>{510, 509, 129, 110}));
    EXPECT_EQ(AnimCodes::FallbackChain(130), (std::vector<AnimCode>{130, 134}));
    // Five steps from 210 to stand; the consumers' limit cuts it.
    EXPECT_EQ(AnimCodes::FallbackChain(210, 10), (std::vector<AnimCode>{210, 117, 211, 259, 258, 110}));
    // Without an explicit limit, four of the six codes above are left, so this chain ends before
    // it reaches stand.
    EXPECT_EQ(AnimCodes::FallbackChain(210).size(), 4u);
    // Starts and ends two codes outside the table on each side, so outside codes go through the
    // same checks.
    for (AnimCode code = -2; code <= kAnimCodeCount + 1; ++code)
    {
        // The limit of 1000 is far above any real chain, which leaves the end of the chain to the
        // table and the repeat check.
        const std::vector<AnimCode> chain = AnimCodes::FallbackChain(code, 1000);
        EXPECT_LE(chain.size(), 7u) << code;
        // The set drops duplicates, so equal sizes mean that no code occurs twice in the chain.
        EXPECT_EQ(std::set<AnimCode>(chain.begin(), chain.end()).size(), chain.size()) << code;
        EXPECT_LE(AnimCodes::FallbackChain(code).size(), static_cast<std::size_t>(kAnimFallbackSteps + 1));
    }
}

TEST_F(AnimCodesTest, ParameterKeysAreRegisteredPerCodeInTableOrder)
{
    // Key names are put together from a fixed part and the word of the code: "walk" gives
    // "movewalk", "timestand2walk" for the blend from standing and "timewalk2stand" for the one
    // back.
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::Move, 114), Id("movewalk"));
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeFromStand, 114), Id("timestand2walk"));
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeToStand, 114), Id("timewalk2stand"));
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeFromRun, 114), Id("timerun2walk"));
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeToRun, 114), Id("timewalk2run"));
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::DistanceToWaterStand, 114), Id("distancewalk2wstand"));
    // Stand is not of the ground class, so it has no keys for blending from or to a run; 0 means
    // that there is no key. Its sound key exists all the same.
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeFromRun, 110), 0u);
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::TimeToRun, 110), 0u);
    EXPECT_NE(AnimCodes::GetParameterKey(AnimParameterKey::Sound, 110), 0u);
    // The chosen words carry their own keys.
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::Move, 452), Id("moveleavehorseleft"));
    // 387 has two words, but its keys are built from the one that GetName returns.
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::Move, 387), Id("moveridefeed"));

    // The first named code registers first, right after the attribute vocabulary, in table
    // order: these ids are fixed.
    for (std::size_t which = 0; which < kAnimParameterKeyCount - 2; ++which)
    {
        // Code 1 has no run blend keys, so its ids run on across those two slots. If TimeFromRun
        // were slot 5, which 4 would be slot 4 and which 5 would be slot 7, with the ids
        // kKeyVocabularySize + 4 and + 5. This needs TimeToRun to come right after TimeFromRun in
        // the enum.
        const std::size_t slot = which < static_cast<std::size_t>(AnimParameterKey::TimeFromRun) ? which : which + 2;
        EXPECT_EQ(AnimCodes::GetParameterKey(static_cast<AnimParameterKey>(slot), 1), kKeyVocabularySize + which)
            << slot;
    }

    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        const bool named = !AnimCodes::GetName(code).empty();
        for (std::size_t which = 0; which < kAnimParameterKeyCount; ++which)
        {
            const auto key = static_cast<AnimParameterKey>(which);
            const bool runBlend = key == AnimParameterKey::TimeFromRun || key == AnimParameterKey::TimeToRun;
            // A named code has every key except the two run blends, which need the ground class as
            // well. An unnamed code has none.
            const bool built = named && (!runBlend || AnimCodes::GetClass(code) == kAnimClassGround);
            EXPECT_EQ(AnimCodes::GetParameterKey(key, code) != 0, built) << code << " key " << which;
        }
    }
}

// Samples the mode of single codes per transition table. 360 and 361 are neighbours with different
// modes, and 114 differs from one table to another: 3 towards the water stand but 1 from a run.
TEST_F(AnimCodesTest, BlendInterpolationModes)
{
    const struct
    {
        AnimTransition table;
        AnimCode code;
        std::int32_t mode;
    } cases[] = {
        {AnimTransition::ToStand, 200, 3},         {AnimTransition::FromStand, 200, 0},
        {AnimTransition::ToStand, 360, 0},         {AnimTransition::ToStand, 361, 1},
        {AnimTransition::FromStand, 361, 1},       {AnimTransition::ToWaterStand, 134, 1},
        {AnimTransition::ToWaterStand, 114, 3},    {AnimTransition::FromWaterStand, 270, 1},
        {AnimTransition::FromFlyingStand, 152, 1}, {AnimTransition::FromRun, 114, 1},
        {AnimTransition::ToRun, 114, 1},           {AnimTransition::ToRun, 121, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AnimCodes::GetTransitionInterpolation(c.table, c.code), c.mode)
            << static_cast<int>(c.table) << " " << c.code;
    }
    const std::vector<std::int32_t>& toFlying = AnimCodes::AnimTransitionInterpolation(AnimTransition::ToFlyingStand);
    // The size has to be checked first, since all_of is true for an empty table.
    ASSERT_EQ(toFlying.size(), static_cast<std::size_t>(kAnimCodeCount));
    EXPECT_TRUE(std::all_of(toFlying.begin(), toFlying.end(), [](std::int32_t mode) { return mode == 0; }));
}

// After the release, lookups must give their empty answers instead of failing, even for words and
// codes that were valid before.
TEST_F(AnimCodesTest, ReleaseEmptiesEveryTable)
{
    AnimCodes::ReleaseTables();
    EXPECT_EQ(AnimCodes::GetCode("walk"), 0);
    EXPECT_EQ(AnimCodes::FindByName("walk"), AnimCodes::NameEnd());
    EXPECT_EQ(AnimCodes::GetName(114), "");
    EXPECT_TRUE(AnimCodes::AnimationClassTable().empty());
    EXPECT_TRUE(AnimCodes::AnimFallbackTable().empty());
    EXPECT_TRUE(AnimCodes::AnimLoopedSoundFlags().empty());
    EXPECT_TRUE(AnimCodes::AnimParameterKeys(AnimParameterKey::Move).empty());
    EXPECT_TRUE(AnimCodes::AnimTransitionInterpolation(AnimTransition::ToStand).empty());
    // A rebuild over the same registry hands out the same ids.
    const KeyId walk = Id("movewalk");
    // The key registry outlives the release, so "movewalk" is still registered and the rebuild
    // finds its id instead of making a new one. TearDown then releases these rebuilt tables.
    AnimCodes::InitializeTables();
    EXPECT_EQ(AnimCodes::GetParameterKey(AnimParameterKey::Move, 114), walk);
}
