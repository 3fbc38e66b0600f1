// The guest book: five parallel lists, one entry per author, the oldest dropped first.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "game/ai/AppAI.h"

#include <string>
#include <vector>

namespace
{
// Checks how the hub edits a guest book that lives as five separate lists on a game object, where
// one index across all five makes up one entry. Book builds an object with the flag, the size
// limit and empty lists; each test then sends entries through the hub and reads the lists back.
// The readers return copies, so each check sees the state at that moment, and they dereference the
// list without a test, so they need an object that has it.
class AppAIBlogTest : public HubFixture
{
protected:
    GameObjectPtr Book(std::uint32_t size)
    {
        GameObjectPtr object = MakeObject(3);
        object->AddBool("blog", true);
        object->AddULong("blogsize", size);
        object->AddStringList("blogtextlabellist", {});
        object->AddWStringList("blogtextsubstitutionlist", {});
        object->AddWStringList("blogauthorlist", {});
        object->AddFloatList("blogsatisfactionlist", {});
        object->AddULongList("bloglevellist", {});
        return object;
    }

    static std::vector<std::string> Labels(const GameObjectPtr& o)
    {
        return *o->StringListAtByName("blogtextlabellist");
    }
    static std::vector<std::wstring> Authors(const GameObjectPtr& o)
    {
        return *o->WStringListAtByName("blogauthorlist");
    }
    static std::vector<std::wstring> Texts(const GameObjectPtr& o)
    {
        return *o->WStringListAtByName("blogtextsubstitutionlist");
    }
    static std::vector<float> Moods(const GameObjectPtr& o) { return *o->FloatListAtByName("blogsatisfactionlist"); }
    static std::vector<std::uint32_t> Levels(const GameObjectPtr& o) { return *o->ULongListAtByName("bloglevellist"); }
};

TEST_F(AppAIBlogTest, FullBookDropsTheOldestAndAuthorsKeepTheirPlace)
{
    AppAI* hub = APPAI();
    GameObjectPtr book = Book(2);
    hub->AddBlogEntry(book, "nice", L"a1", L"A", 0.5f, 1);
    hub->AddBlogEntry(book, "good", L"b1", L"B", 0.6f, 2);
    hub->AddBlogEntry(book, "great", L"c1", L"C", 0.7f, 3);
    // The limit is 2, so the third entry pushes out index 0, author A, and B and C move up one
    // place.
    EXPECT_EQ(Authors(book), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_EQ(Labels(book), (std::vector<std::string>{"good", "great"}));

    // B already has an entry, so the new one overwrites index 0 in place: nobody is dropped,
    // although the book is full, and B does not move behind C. All five lists are compared because
    // a list left out of the overwrite would pair C's or B's old data with the wrong author.
    hub->AddBlogEntry(book, "bad", L"b2", L"B", 0.1f, 9);
    EXPECT_EQ(Authors(book), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_EQ(Labels(book), (std::vector<std::string>{"bad", "great"}));
    EXPECT_EQ(Texts(book), (std::vector<std::wstring>{L"b2", L"c1"}));
    EXPECT_EQ(Moods(book), (std::vector<float>{0.1f, 0.7f}));
    EXPECT_EQ(Levels(book), (std::vector<std::uint32_t>{9, 3}));
}

TEST_F(AppAIBlogTest, OnceAddsALabelOnlyOnce)
{
    AppAI* hub = APPAI();
    GameObjectPtr book = Book(5);
    hub->AddBlogEntryOnce(book, "hello", L"x", L"A");
    // The label alone decides: another author and another text do not get a second "hello" in. The
    // entry that was kept has mood 0 and level 0, since this call takes neither.
    hub->AddBlogEntryOnce(book, "hello", L"y", L"B");
    EXPECT_EQ(Authors(book), (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(Moods(book), (std::vector<float>{0.0f}));
    EXPECT_EQ(Levels(book), (std::vector<std::uint32_t>{0}));
}

TEST_F(AppAIBlogTest, RemovingTheMiddleEntryKeepsTheOthersInOrder)
{
    AppAI* hub = APPAI();
    GameObjectPtr book = Book(5);
    hub->AddBlogEntry(book, "one", L"1", L"A", 0.1f, 1);
    hub->AddBlogEntry(book, "two", L"2", L"B", 0.2f, 2);
    hub->AddBlogEntry(book, "three", L"3", L"C", 0.3f, 3);
    // Removal goes by label and must take index 1 out of each of the five lists, or the third
    // entry's values would slip onto another author.
    hub->RemoveBlogEntry(book, "two");
    EXPECT_EQ(Labels(book), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(Authors(book), (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(Texts(book), (std::vector<std::wstring>{L"1", L"3"}));
    EXPECT_EQ(Moods(book), (std::vector<float>{0.1f, 0.3f}));
    EXPECT_EQ(Levels(book), (std::vector<std::uint32_t>{1, 3}));

    // Clearing empties the entries but leaves the size limit of 5, so the book can be filled
    // again.
    hub->ClearBlog(book);
    EXPECT_TRUE(Labels(book).empty());
    EXPECT_TRUE(Levels(book).empty());
    EXPECT_EQ(*book->ULongAtByName("blogsize"), 5u);
}

TEST_F(AppAIBlogTest, ListsOfOtherLengthsFollowTheLabels)
{
    AppAI* hub = APPAI();
    GameObjectPtr book = Book(4);
    *book->StringListAtByName("blogtextlabellist") = {"old"};
    *book->ULongListAtByName("bloglevellist") = {1, 2, 3};
    // The label list sets the entry count, here 1. The author and mood lists are shorter and get
    // filled with an empty name and 0.0, the level list of three is cut to {1}, and only then does
    // the new entry go to index 1 everywhere.
    hub->AddBlogEntry(book, "new", L"n", L"N", 1.0f, 4);
    EXPECT_EQ(Labels(book), (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(Authors(book), (std::vector<std::wstring>{L"", L"N"}));
    EXPECT_EQ(Levels(book), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(Moods(book), (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(AppAIBlogTest, BooksThatCannotTakeEntries)
{
    AppAI* hub = APPAI();
    GameObjectPtr closed = Book(0);
    // With a size of 0 there is no room even for the first entry, so the lists stay empty.
    hub->AddBlogEntry(closed, "x", L"", L"A", 0.0f, 0);
    EXPECT_TRUE(Labels(closed).empty());

    // No lists at all: reported, nothing kept, nothing broken.
    GameObjectPtr bare = MakeObject(4);
    bare->AddULong("blogsize", 3);
    bare->AddBool("blog", true);
    // The flag and the size allow entries, but there is no list to hold them. The hub must not
    // create the lists itself, which the check after these calls confirms.
    hub->AddBlogEntry(bare, "x", L"s", L"A", 0.5f, 1);
    hub->AddBlogEntry(bare, "y", L"t", L"B", 0.5f, 1);
    hub->RemoveBlogEntry(bare, "x");
    hub->ClearBlog(bare);
    EXPECT_FALSE(bare->HasStringListByName("blogtextlabellist"));
    EXPECT_GT(CountDebug(L"blogauthorlist"), 0);

    // Without BLOG true the book is not edited.
    GameObjectPtr shut = Book(3);
    hub->AddBlogEntry(shut, "x", L"", L"A", 0.0f, 0);
    *shut->BoolAtByName("blog") = false;
    // The entry went in while the flag was still true; removing and clearing must now both leave
    // it there, hence the size of 1.
    hub->RemoveBlogEntry(shut, "x");
    hub->ClearBlog(shut);
    EXPECT_EQ(Labels(shut).size(), 1u);
    // There is nothing to compare for a null object: the call only has to return.
    hub->AddBlogEntry(GameObjectPtr(), "x", L"", L"A", 0.0f, 0);
}
} // namespace
