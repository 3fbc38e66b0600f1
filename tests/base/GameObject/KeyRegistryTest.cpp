#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <string>

TEST(KeyRegistryTest, HandsOutDenseIdsInOrderOfFirstRequest)
{
    KeyRegistry registry(false);
    EXPECT_EQ(registry.GetKeyId("price"), 0u);
    EXPECT_EQ(registry.GetKeyId("animal"), 1u);
    EXPECT_EQ(registry.GetKeyId("price"), 0u);
    EXPECT_EQ(registry.GetKeyCount(), 2u);
    // The empty name is an ordinary key.
    EXPECT_EQ(registry.GetKeyId(""), 2u);
    EXPECT_EQ(registry.GetKeyName(2), "");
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
        EXPECT_EQ(registry.GetKeyId("k" + std::to_string(i)), static_cast<KeyId>(i + 1));
    }
    // A reference taken before the growth still reads the name.
    EXPECT_EQ(first, "first");
    EXPECT_EQ(registry.GetKeyName(129), "k128");
    KeyId found = 0;
    EXPECT_TRUE(registry.FindKeyId("k999", found));
    EXPECT_EQ(found, 1000u);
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
    for (std::size_t count = 0; count < std::size_t(kNames);)
    {
        count = registry.GetKeyCount();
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
    EXPECT_EQ(registry.GetKeyName(kNames), "");
}

TEST(KeyRegistryTest, MemorySizeCountsIndexEntriesAndNames)
{
    KeyRegistry registry(false);
    registry.GetKeyId("ab");
    registry.GetKeyId("c");
    EXPECT_EQ(registry.GetMemorySize(), (2u + 4u) + (1u + 4u) + 2u + 1u);
}

TEST(KeyVocabularyTest, RegistryStartsWithTheWholeVocabularyInListOrder)
{
    KeyRegistry registry(true);
    ASSERT_EQ(kKeyVocabularySize, 1096u);
    ASSERT_EQ(registry.GetKeyCount(), 1096u);
    for (std::size_t i = 0; i < kKeyVocabularySize; ++i)
    {
        const std::string upper = GetKeyVocabularyName(i);
        ASSERT_EQ(registry.GetKeyName(static_cast<KeyId>(i)), LowerCase(upper)) << i;
    }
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
    EXPECT_GE(upper, 1096u);
}
