// The need vocabulary and the need tables: names both ways, the per-need keys and which codes
// have them, the satisfaction-key map, the pairing with animations, range checks and release.
#include "CodeTablesFixture.h"

#include <climits>

using NeedCodesTest = CodeTablesFixture;

TEST_F(NeedCodesTest, WordsAndCodesTranslateBothWays)
{
    const struct
    {
        const char* word;
        NeedCode code;
    } words[] = {
        {"eat", 36},       {"toilet", 35},    {"trainswim", 272},  {"trainclimb", 273}, {"run", 1},
        {"Eat", 0},        {"", 0},           {"feedsoilage", 44}, {"feedfruit", 45},   {"feedvegetable", 46},
        {"feedgrain", 47}, {"feedflesh", 48}, {"feedfish", 49},    {"feedmilk", 50},    {"examine", 501},
    };
    for (const auto& w : words)
    {
        const auto entry = NeedCodes::FindByName(w.word);
        // Code 0 in the table marks a word that must not be found: Eat fails because case matters,
        // and the empty string is not a word.
        if (w.code == 0)
        {
            EXPECT_EQ(entry, NeedCodes::NameEnd()) << w.word;
        }
        else
        {
            ASSERT_NE(entry, NeedCodes::NameEnd()) << w.word;
            EXPECT_EQ(entry->second, w.code) << w.word;
        }
        EXPECT_EQ(NeedCodes::GetCode(w.word), w.code) << w.word;
    }
    // None of these has a word: 0 and 69 are gaps, -1 and 502 lie just outside the range, and the
    // extremes would expose an unchecked index. The key name then shrinks to its bare prefix.
    for (const NeedCode code : {0, 69, -1, 502, INT_MIN, INT_MAX})
    {
        EXPECT_EQ(NeedCodes::GetName(code), "") << code;
        EXPECT_EQ(NeedCodes::MakeKeyName("sat", code), "sat") << code;
    }
    EXPECT_EQ(NeedCodes::GetName(501), "examine");
    // Prefix, word and suffix are joined without separators: list, eat and pos.
    EXPECT_EQ(NeedCodes::MakeKeyName("list", 36, "pos"), "listeatpos");
    EXPECT_EQ(MakeOfferKeyName(36), "offereat");
    EXPECT_EQ(MakeOfferKeyName(9999), "offer");

    int named = 0;
    for (NeedCode code = 0; code < kNeedCodeCount; ++code)
    {
        const std::string& word = NeedCodes::GetName(code);
        if (!word.empty())
        {
            ++named;
            // Leading each word back to its own code also proves that no two codes share a word.
            EXPECT_EQ(NeedCodes::GetCode(word), code) << word;
        }
    }
    // Pins the size of the vocabulary, so a word added or dropped has to be reflected here.
    EXPECT_EQ(named, 118);
}

TEST_F(NeedCodesTest, KeysOfANeedAreItsWordsWithPrefixAndSuffix)
{
    const struct
    {
        NeedKey which;
        const char* word;
    } eat[] = {
        {NeedKey::Need, "needeat"},
        {NeedKey::Sat, "sateat"},
        {NeedKey::Use, "useeat"},
        {NeedKey::Speed, "speedeat"},
        {NeedKey::Offer, "offereat"},
        {NeedKey::List, "listeat"},
        {NeedKey::ListValue, "listeatvalue"},
        {NeedKey::ListPos, "listeatpos"},
        {NeedKey::Pos, "poseat"},
        {NeedKey::SoundSatisfied, "soundsatisfiedeat"},
        {NeedKey::IndicationSatisfied, "indicationsatisfiedeat"},
        {NeedKey::IndicationSatisfactionIncrease, "indicationsatisfactionincreaseeat"},
    };
    for (const auto& k : eat)
    {
        // Compared by name instead of by id, because the id of a key depends on the order of
        // registration.
        EXPECT_EQ(KEYREGISTRY()->GetKeyName(NeedCodes::GetKey(k.which, 36)), k.word);
    }
    // Each feeding need has keys of its own.
    EXPECT_EQ(NeedCodes::GetKey(NeedKey::Sat, 48), Id("satfeedflesh"));
    // The soilage and grain feeds must not fall back on one common key.
    EXPECT_NE(NeedCodes::GetKey(NeedKey::Sat, 44), NeedCodes::GetKey(NeedKey::Sat, 47));

    // Which codes have which keys: list keys for the list-flagged needs, satisfaction keys for
    // the named ones, the rest for all; codes without a word share the bare words.
    for (NeedCode code = 0; code < kNeedCodeCount; ++code)
    {
        const bool named = !NeedCodes::GetName(code).empty();
        for (std::size_t which = 0; which < kNeedKeyCount; ++which)
        {
            const auto key = static_cast<NeedKey>(which);
            // Holds for the kinds not singled out below, which have a key even for a code without
            // a word.
            bool built = true;
            if (key == NeedKey::List || key == NeedKey::ListValue || key == NeedKey::ListPos)
            {
                built = NeedCodes::HasListFlag(code);
            }
            else if (key >= NeedKey::SoundSatisfied)
            {
                // The comparison relies on the order of the enumeration: the satisfaction kinds
                // must stay at its end, or other kinds would be judged by this rule.
                built = named;
            }
            // Id 0 means that no key was built. It cannot be mistaken for a real need key, as the
            // vocabulary gives 0 to acceleration.
            EXPECT_EQ(NeedCodes::GetKey(key, code) != 0, built) << code << " key " << which;
        }
    }
    // Code 10, rest, has a word but no list flag, so its list keys are 0 while its speed key
    // exists.
    EXPECT_FALSE(NeedCodes::HasListFlag(10));
    EXPECT_EQ(NeedCodes::GetKey(NeedKey::ListValue, 10), 0u);
    EXPECT_EQ(NeedCodes::GetKey(NeedKey::Speed, 10), Id("speedrest"));
    EXPECT_EQ(NeedCodes::GetKey(NeedKey::Need, 69), Id("need"));
    EXPECT_EQ(NeedCodes::GetKey(NeedKey::Need, 499), Id("need"));
    // Codes outside the range are answered with zero or false by each lookup, not only by GetKey.
    for (const NeedCode code : {-1, 502, INT_MAX})
    {
        EXPECT_EQ(NeedCodes::GetKey(NeedKey::Sat, code), 0u) << code;
        EXPECT_FALSE(NeedCodes::HasListFlag(code));
        EXPECT_FALSE(NeedCodes::HasSatisfactionFlag(code));
        EXPECT_EQ(NeedCodes::GetAnimation(code), 0);
        EXPECT_EQ(NeedCodes::GetThreshold(code), 0.0f);
        EXPECT_EQ(NeedCodes::GetInitialValue(code), 0.0f);
    }
}

TEST_F(NeedCodesTest, SatisfactionKeysLeadBackToTheirNeeds)
{
    EXPECT_EQ(NeedCodes::GetCodeOfSatisfactionKey(Id("sateat")), 36);
    // The codes without a word share the bare word; the last of them keeps it.
    EXPECT_EQ(NeedCodes::GetCodeOfSatisfactionKey(Id("sat")), 499);
    // Only satisfaction keys lead back to a need; another key of the same need gives 0, as does id
    // 0.
    EXPECT_EQ(NeedCodes::GetCodeOfSatisfactionKey(Id("needeat")), 0);
    EXPECT_EQ(NeedCodes::GetCodeOfSatisfactionKey(0), 0);
    const std::size_t entries = NeedCodes::SatisfactionKeyNeedMap().size();
    EXPECT_EQ(entries, 119u); // the 118 words and the bare word

    // The map outlives the other tables.
    NeedCodes::ReleaseTables();
    // With the tables released, lookups answer as they do for an unknown word or code.
    EXPECT_EQ(NeedCodes::FindByName("eat"), NeedCodes::NameEnd());
    EXPECT_EQ(NeedCodes::GetName(36), "");
    EXPECT_TRUE(NeedCodes::KeyTable(NeedKey::Sat).empty());
    EXPECT_TRUE(NeedCodes::NeedThresholdTable().empty());
    EXPECT_EQ(NeedCodes::GetCodeOfSatisfactionKey(Id("sateat")), 36);
    // Building the tables again must refill them without adding to the surviving map, which stays
    // at 119 entries.
    ASSERT_TRUE(NeedCodes::InitializeTables());
    EXPECT_EQ(NeedCodes::SatisfactionKeyNeedMap().size(), entries);
}

TEST_F(NeedCodesTest, NeedsPairWithTheAnimationsThatServeThem)
{
    for (NeedCode feed = 44; feed <= 50; ++feed)
    {
        // The seven feeding needs and their animations run in step: 44 pairs with 418, 45 with 419
        // and so on up to 50 with 424.
        EXPECT_EQ(NeedCodes::GetAnimation(feed), 418 + feed - 44);
        EXPECT_EQ(NeedCodes::GetNeedOfAnimation(418 + feed - 44), feed);
        EXPECT_EQ(NeedCodes::GetThreshold(feed), 0.75f);
        EXPECT_EQ(NeedCodes::GetInitialValue(feed), 1.0f);
        EXPECT_TRUE(NeedCodes::HasListFlag(feed));
        EXPECT_TRUE(NeedCodes::HasSatisfactionFlag(feed));
    }
    // An animation of 0 means that the need has none. Needs 56 and 67 share animation 417, so the
    // way back can name at most one of them.
    const struct
    {
        NeedCode need;
        AnimCode animation;
    } needAnimations[] = {{36, 201}, {17, 170}, {31, 198}, {56, 417}, {67, 417}, {32, 0}, {53, 0}, {266, 370}};
    for (const auto& p : needAnimations)
    {
        EXPECT_EQ(NeedCodes::GetAnimation(p.need), p.animation) << p.need;
    }
    // The two directions are not mirror images. Need 266 gives animation 370, yet animation 361
    // also leads to 266; need 53 has no animation, although 326 leads to it.
    const struct
    {
        AnimCode animation;
        NeedCode need;
    } animationNeeds[] = {{171, 17}, {199, 31}, {167, 21},  {248, 22}, {361, 266},
                          {326, 53}, {327, 0},  {521, 405}, {-1, 0},   {700, 0}};
    for (const auto& p : animationNeeds)
    {
        EXPECT_EQ(NeedCodes::GetNeedOfAnimation(p.animation), p.need) << p.animation;
    }
    EXPECT_EQ(NeedCodes::GetThreshold(9), 0.499f);
    EXPECT_EQ(NeedCodes::GetThreshold(53), 1.0f);
    // A code inside the range can have a threshold of -1, which differs from the 0 given for codes
    // outside it.
    EXPECT_EQ(NeedCodes::GetThreshold(200), -1.0f);
    EXPECT_EQ(NeedCodes::GetInitialValue(68), 0.85f);
    EXPECT_EQ(NeedCodes::GetInitialValue(31), 0.0f);
}

TEST_F(NeedCodesTest, FeatCodesAreTheEighteenTrainableNeedsAppendedInOrder)
{
    // Starts with an unrelated code, to show that the call appends and leaves the existing
    // contents in place.
    std::vector<NeedCode> codes = {7};
    EXPECT_TRUE(FeatNeedCodes(codes));
    // After the 7 come 11 codes from 250 to 260, then 3 from 265 to 267 and 4 from 271 to 274,
    // which makes 18. The codes between these runs are left out.
    const std::vector<NeedCode> expected = {7,   250, 251, 252, 253, 254, 255, 256, 257, 258,
                                            259, 260, 265, 266, 267, 271, 272, 273, 274};
    EXPECT_EQ(codes, expected);
    // Index 1 is the first appended code, 250, since index 0 still holds the 7.
    EXPECT_EQ(NeedCodes::GetName(codes[1]), "pesade");
    EXPECT_EQ(NeedCodes::GetName(codes.back()), "trainfly");
}
