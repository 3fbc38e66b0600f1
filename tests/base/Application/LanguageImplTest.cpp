/*
 * Checks the language tables from file to finished text: tab-separated UTF-16 files are written to
 * two folders, SetLanguage merges them, SelectFolder picks a table and the text getters look
 * labels up in it. The order of calls matters, since a lookup works on the folder selected last.
 * The fixture's two files overlap in one label and differ in their columns, which lets the tests
 * check precedence and missing columns. The other tests cover failed loads, log text translation
 * and placeholders.
 */
#include "base/Application/LanguageImpl.h"

#include "ProgramHooks.h"
#include "TempFolder.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/UtilsHooks.h"

#include <gtest/gtest.h>

namespace
{
class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        first = temp.ProgramPath() + L"\\first";
        second = temp.ProgramPath() + L"\\second";
        // Upper case in the header and in "Menu" is deliberate: the second row and the lookups use
        // other cases and must still hit the same folder and labels.
        temp.WriteUtf16("first/en.txt", L"FOLDER\tLABEL\tTextual\ttextualplural\thint\taudio\tdescription\tscope\n"
                                        L"Menu\tStart\tStart game\tStart games\tGo\tclick\tBegins\tbase\n"
                                        L"menu\tlines\tone<br>two<br>three\t\t\t\t\t\n");
        // The columns are in another order and most are absent, so they have to be found by header
        // name. The repeated label "start" carries a text that must not win over the first
        // folder's.
        temp.WriteUtf16("second/en.txt", L"label\tfolder\ttextual\n"
                                         L"start\tmenu\tLoser\n"
                                         L"quit\tmenu\tQuit game\n"
                                         L"only\tshop\tOnly here\n");
    }
    void TearDown() override
    {
        // One test installs its own UtilsHooks, so the program's hooks are put back before the
        // next test runs.
        InstallProgramHooks();
        DestroySingletons();
    }

    testsupport::TempFolder temp;
    std::wstring first;
    std::wstring second;
};
} // namespace

TEST_F(LanguageTest, FirstFolderWinsAndEveryLabelIsKept)
{
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {first, second}, false));
    ASSERT_TRUE(language->SelectFolder(L"MENU"));
    const LanguageEntry& start = language->GetText(L"START");
    EXPECT_EQ(start.textual, L"Start game");
    EXPECT_EQ(start.textualplural, L"Start games");
    EXPECT_EQ(start.scope, L"base");
    // This label is in the second file only, although both files have the folder "menu": merging
    // goes label by label, not folder by folder.
    EXPECT_EQ(language->GetText(L"Quit").textual, L"Quit game");
    // The <br> marks of the file become line breaks.
    EXPECT_EQ(language->GetText(L"lines").textual, L"one\ntwo\nthree");
    EXPECT_TRUE(language->SelectFolder(L"shop"));
    EXPECT_EQ(language->GetText(L"only").textual, L"Only here");
}

TEST_F(LanguageTest, MissingColumnsFallBackToTheFirstColumn)
{
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {second}, false));
    language->SelectFolder(L"menu");
    const LanguageEntry& quit = language->GetText(L"quit");
    // The first column of the second file is the label, hence "quit" and not the folder name
    // "menu".
    EXPECT_EQ(quit.hint, L"quit") << "a file without a hint column reads its first column";
    EXPECT_EQ(quit.scope, L"") << "a file without a scope column has empty scopes";
}

TEST_F(LanguageTest, MissingLabels)
{
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {first}, false));
    language->SelectFolder(L"menu");
    EXPECT_EQ(language->GetText(L"FooBar").textual, L"FooBar") << "the request keeps its case";
    // FindText reports a missing label with an empty entry, where GetText hands back the requested
    // label as its text.
    EXPECT_EQ(language->FindText(L"FooBar").textual, L"");
    EXPECT_FALSE(language->HasText(L"FooBar"));
    EXPECT_TRUE(language->HasText(L"START"));

    EXPECT_FALSE(language->SelectFolder(L"shop"));
    EXPECT_EQ(language->GetText(L"start").textual, L"Start game") << "the previous table stays selected";

    // With the third argument true, a missing label is shown as [folder/label] instead of as plain
    // text.
    ASSERT_TRUE(language->SetLanguage(L"en", {first}, true));
    // The first file has no folder "shop", yet the marker below names it: the requested folder is
    // used, not the table selected before.
    language->SelectFolder(L"shop");
    EXPECT_EQ(language->GetText(L"Foo").textual, L"[shop/Foo]");
}

TEST_F(LanguageTest, NothingToReadFails)
{
    LanguageImpl* language = LANGUAGE();
    EXPECT_FALSE(language->SetLanguage(L"en", {}, false));
    // Neither folder holds a de.txt. A language without a single readable file fails, and nothing
    // counts as loaded.
    EXPECT_FALSE(language->SetLanguage(L"de", {first, second}, false));
    EXPECT_FALSE(language->IsLoaded());
    temp.Write("broken/en.txt", "folder\tlabel\ttextual\nmenu\tx\ty\n"); // not UTF-16
    EXPECT_FALSE(language->SetLanguage(L"en", {temp.ProgramPath() + L"\\broken"}, false));
}

TEST_F(LanguageTest, LogTextsAreTranslatedThroughTheSelectedFolder)
{
    UtilsHooks hooks; // as the program installs it
    hooks.translateLogText = &TranslateThroughLanguage;
    UtilsHooks::Install(hooks);
    std::wstring before = L"Start";
    // The hook may be called before a language is loaded; it must then leave the text untouched.
    TranslateLogText(before);
    EXPECT_EQ(before, L"Start") << "no tables yet";
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {first}, false));
    language->SelectFolder(L"menu");
    std::wstring text = L"Start";
    TranslateLogText(text);
    EXPECT_EQ(text, L"Start game");
}

TEST_F(LanguageTest, ValuesFillTheLabelsPlaceholders)
{
    // The three labels hold no, one and two placeholders, to show what happens when there are more
    // or fewer values than places.
    temp.WriteUtf16("values/en.txt", L"folder\tlabel\ttextual\n"
                                     L"bar\tplain\tLoading\n"
                                     L"bar\tone\tLoading <value>...\n"
                                     L"bar\ttwo\t<value> has <value> animals\n");
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {temp.ProgramPath() + L"\\values"}, false));
    ASSERT_TRUE(language->SelectFolder(L"bar"));
    EXPECT_EQ(language->GetTextWithValue(L"plain", L"x"), L"Loading");
    EXPECT_EQ(language->GetTextWithValue(L"one", L"zoo"), L"Loading zoo...");
    // One value fills just the first placeholder; the second stays visible in the result.
    EXPECT_EQ(language->GetTextWithValue(L"two", L"Pen"), L"Pen has <value> animals");
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit
    // into an int.
    EXPECT_EQ(language->GetTextWithNumber(L"one", -2147483647 - 1), L"Loading -2147483648...");
    EXPECT_EQ(language->GetTextWithNumber(L"plain", 7), L"Loading");
    // The text goes into the first placeholder and the number into the second, the reverse of the
    // argument order.
    EXPECT_EQ(language->GetTextWithValues(L"two", 12, L"Pen"), L"Pen has 12 animals");
    // A placeholder inside the text is not the "next" one.
    EXPECT_EQ(language->GetTextWithValues(L"two", 3, L"<value>"), L"<value> has 3 animals");
    // With a single placeholder the text takes it and the number 3 is dropped.
    EXPECT_EQ(language->GetTextWithValues(L"one", 3, L"zoo"), L"Loading zoo...");
    EXPECT_EQ(language->GetTextWithValue(L"missing <value>", L"v"), L"missing v") << "the label stands in";
}
