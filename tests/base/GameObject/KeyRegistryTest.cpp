/*
 * Checks the registry that turns names into consecutive ids and ids back into names. Built with
 * false it starts without names, so ids count from 0; built with true it first takes in the
 * vocabulary, so the global key constants match their place in the list and new names start at
 * 1096. Two tests run threads against one registry, to check reading during registration and
 * agreement on ids. Most tests use a registry of their own for predictable ids, whereas
 * KEYREGISTRY() is shared and may already hold further names.
 */
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

TEST(KeyRegistryTest, HandsOutDenseIdsInOrderOfFirstRequest)
{
    KeyRegistry registry(false);
    EXPECT_EQ(registry.GetKeyId("price"), 0u);
    EXPECT_EQ(registry.GetKeyId("animal"), 1u);
    // Asking again returns the id already given and adds nothing, so the count stays at 2.
    EXPECT_EQ(registry.GetKeyId("price"), 0u);
    EXPECT_EQ(registry.GetKeyCount(), 2u);
    // The empty name is an ordinary key.
    EXPECT_EQ(registry.GetKeyId(""), 2u);
    EXPECT_EQ(registry.GetKeyName(2), "");
    // An unknown id also reads as an empty name, so it is the count that proves the empty name was
    // stored.
    EXPECT_EQ(registry.GetKeyCount(), 3u);
}

TEST(KeyRegistryTest, NamesAreCaseSensitive)
{
    KeyRegistry registry(false);
    const KeyId lower = registry.GetKeyId("price");
    const KeyId mixed = registry.GetKeyId("Price");
    EXPECT_NE(lower, mixed);
    EXPECT_EQ(registry.GetKeyName(mixed), "Price");
}

TEST(KeyRegistryTest, NameOfUnknownIdIsEmpty)
{
    KeyRegistry registry(false);
    registry.GetKeyId("a");
    registry.GetKeyId("b");
    // With two names registered, 2 is the first id past the end, where an off-by-one in the range
    // check would show.
    for (KeyId id : {KeyId{2}, KeyId{1000}, static_cast<KeyId>(-1)})
    {
        EXPECT_EQ(registry.GetKeyName(id), "") << id;
    }
    EXPECT_EQ(registry.GetKeyName(1), "b");
}

TEST(KeyRegistryTest, NamesStayPutWhileTheListGrows)
{
    KeyRegistry registry(false);
    const std::string& first = registry.GetKeyName(registry.GetKeyId("first"));
    for (int i = 0; i < 1000; ++i)
    {
        // The name registered before the loop holds id 0, so each number is one behind its id: k0
        // gets 1 and k999 gets 1000.
        EXPECT_EQ(registry.GetKeyId("k" + std::to_string(i)), static_cast<KeyId>(i + 1));
    }
    // A reference taken before the growth still reads the name.
    EXPECT_EQ(first, "first");
    EXPECT_EQ(registry.GetKeyName(129), "k128");
    KeyId found = 0;
    EXPECT_TRUE(registry.FindKeyId("k999", found));
    EXPECT_EQ(found, 1000u);
    // FindKeyId only looks up: a name it does not know is reported as false and not registered.
    EXPECT_FALSE(registry.FindKeyId("missing", found));
}

// Names are read without the lock while another thread registers more, across the blocks
// in which they are published.
TEST(KeyRegistryTest, NamesReadWhileAnotherThreadRegisters)
{
    KeyRegistry registry(false);
    constexpr int kNames = 5000;
    std::thread writer(
        [&]
        {
            for (int i = 0; i < kNames; ++i)
            {
                registry.GetKeyId("k" + std::to_string(i));
            }
        });
    int wrong = 0;
    // Polls until all 5000 names are counted, reading the newest 64 on each pass, where a name
    // counted before it was readable would show. A single writer registers in order, so id n must
    // read as k followed by n.
    for (std::size_t count = 0; count < std::size_t(kNames);)
    {
        count = registry.GetKeyCount();
        // The test on count avoids wrapping below zero while fewer than 64 names exist.
        for (std::size_t id = count > 64 ? count - 64 : 0; id < count; ++id)
        {
            wrong += registry.GetKeyName(KeyId(id)) != "k" + std::to_string(id);
        }
    }
    writer.join();
    EXPECT_EQ(wrong, 0);
    for (const KeyId id : {KeyId{1023}, KeyId{1024}, KeyId{2048}, KeyId{kNames - 1}})
    {
        EXPECT_EQ(registry.GetKeyName(id), "k" + std::to_string(id));
    }
    // Ids run from 0 to 4999, so this one is the first without a name.
    EXPECT_EQ(registry.GetKeyName(kNames), "");
}

TEST(KeyRegistryTest, MemorySizeCountsIndexEntriesAndNames)
{
    KeyRegistry registry(false);
    registry.GetKeyId("ab");
    registry.GetKeyId("c");
    // Each name is counted twice, once in the index with 4 more bytes and once as text: 6 + 5 + 2
    // + 1 = 14.
    EXPECT_EQ(registry.GetMemorySize(), (2u + 4u) + (1u + 4u) + 2u + 1u);
}

TEST(KeyVocabularyTest, RegistryStartsWithTheWholeVocabularyInListOrder)
{
    KeyRegistry registry(true);
    ASSERT_EQ(kKeyVocabularySize, 1096u);
    // Equal counts also show that no two vocabulary words become the same in lower case, since a
    // repeated name would have reused an id.
    ASSERT_EQ(registry.GetKeyCount(), 1096u);
    for (std::size_t i = 0; i < kKeyVocabularySize; ++i)
    {
        const std::string upper = GetKeyVocabularyName(i);
        ASSERT_EQ(registry.GetKeyName(static_cast<KeyId>(i)), LowerCase(upper)) << i;
    }
    // The index one past the last word gives null, not an empty string.
    EXPECT_EQ(GetKeyVocabularyName(kKeyVocabularySize), nullptr);
    // The first name after the vocabulary follows it.
    EXPECT_EQ(registry.GetKeyId("notavocabularyname"), 1096u);
}

TEST(KeyVocabularyTest, GlobalsHoldTheirPlaceInTheList)
{
    struct Sample
    {
        KeyId id;
        KeyId expected;
        const char* name;
    };
    // Holds the first and last entries, and neighbours such as 13 and 14 or 451 and 452 that are
    // not in alphabetical order, so sorting the list would be noticed.
    const Sample samples[] = {
        {ACCELERATION, 0, "acceleration"},
        {ADDITIONALITEMLIST, 13, "additionalitemlist"},
        {ADDICTIONQUALITY, 14, "addictionquality"},
        {ANIMAL, 29, "animal"},
        {LINKEDOBJECTS, 451, "linkedobjects"},
        {LINKEDDIRECTIONS, 452, "linkeddirections"},
        {PRICE, 789, "price"},
        {RAILVEHICLEID, 810, "railvehicleid"},
        {TRANSLATION, 1019, "translation"},
        {ZOOMGODVIEW, 1095, "zoomgodview"},
    };
    KeyRegistry* registry = KEYREGISTRY();
    for (const Sample& sample : samples)
    {
        EXPECT_EQ(sample.id, sample.expected) << sample.name;
        EXPECT_EQ(registry->GetKeyName(sample.id), sample.name);
    }
}

TEST(KeyVocabularyTest, LowerCaseLookupMatchesTheGlobals)
{
    EXPECT_EQ(GetKeyIdLowerCase("PRICE"), PRICE);
    EXPECT_EQ(GetKeyIdLowerCase("Translation"), TRANSLATION);
    EXPECT_EQ(KEYREGISTRY()->GetKeyId("animal"), ANIMAL);
    // Upper case straight to the registry is another key.
    const KeyId upper = KEYREGISTRY()->GetKeyId("ANIMAL");
    EXPECT_NE(upper, ANIMAL);
    // Only a lower bound is certain, because other tests may have added names to the shared
    // registry before this one.
    EXPECT_GE(upper, 1096u);
}

// Threads ask for vocabulary names by view, pointer and string while they register the same new
// names at run time: every name keeps one id, whichever thread asked first, and a view is read to
// its length only.
TEST(KeyVocabularyTest, NamesKeepOneIdAcrossThreadsAndForms)
{
    KeyRegistry registry(true);
    constexpr int kNames = 2000;
    constexpr int kThreads = 4;
    // Each thread writes only its own row here and its own counter below, so the results need no
    // lock.
    std::vector<std::vector<KeyId>> ids(kThreads, std::vector<KeyId>(kNames));
    std::vector<int> wrong(kThreads, 0);
    // Characters 2 to 12 spell translation and 13 to 17 spell price, with no terminator after
    // either. Reading past the length of a view would therefore look up a different name.
    const std::string padded = "xxtranslationpricexx";
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kNames; ++i)
                {
                    // Half the threads go through the names backwards, so each name has a race.
                    const int n = t % 2 ? kNames - 1 - i : i;
                    // The view points into a temporary string that ends with this statement, so
                    // the registry must keep its own copy of the name.
                    ids[t][n] = registry.GetKeyId(std::string_view("run" + std::to_string(n)));
                    wrong[t] += registry.GetKeyId(std::string_view(padded).substr(2, 11)) != TRANSLATION;
                    wrong[t] += registry.GetKeyId(std::string_view(padded).substr(13, 5)) != PRICE;
                    wrong[t] += registry.GetKeyId("animal") != ANIMAL;
                    wrong[t] += registry.GetKeyId(std::string("acceleration")) != ACCELERATION;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    // Equal rows mean that every thread was given the same id for each name, whoever registered it
    // first.
    for (int t = 1; t < kThreads; ++t)
    {
        EXPECT_EQ(ids[t], ids[0]) << "thread " << t;
    }
    // Four threads asked for 2000 new names each, yet only 2000 were added: 1096 + 2000 = 3096.
    EXPECT_EQ(registry.GetKeyCount(), kKeyVocabularySize + kNames);
    for (const int n : {0, 999, kNames - 1})
    {
        KeyId found = 0;
        ASSERT_TRUE(registry.FindKeyId("run" + std::to_string(n), found));
        EXPECT_EQ(found, ids[0][n]);
        // The race decides the order of the new names, so a single id can only be checked against
        // the lower bound and the other threads.
        EXPECT_GE(found, kKeyVocabularySize);
        EXPECT_EQ(registry.GetKeyName(found), "run" + std::to_string(n));
    }
    // A prefix of a vocabulary name is a name of its own, and upper case is another key.
    const KeyId prefix = registry.GetKeyId(std::string_view("translat"));
    // Comes after everything above, so its id is 3096 or higher. A lookup that accepted partial
    // matches would return the id of translation.
    EXPECT_GE(prefix, kKeyVocabularySize + kNames);
    EXPECT_EQ(registry.GetKeyName(prefix), "translat");
    EXPECT_NE(registry.GetKeyId(std::string_view("PRICE")), PRICE);
}
