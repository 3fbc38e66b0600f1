/*
 * Checks the reader for tables kept as UTF-16 text, where the first line names the columns and the
 * later lines are records. Most tests write a small file to a temporary folder, load it through
 * the constructor, ask IsLoaded and then read cells by column and row. The last two tests cover
 * the free functions NextToken and ReadWideTextFile on their own.
 */
#include "base/data/DatabaseFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One table text and the cells it must give; the header line is not among the rows.
struct TableCase
{
    const char* name;
    std::wstring text;
    std::vector<std::vector<std::wstring>> rows; // expected cells, row by row
};

// Reads the whole table back for a single comparison. GetCell takes the column first, so the inner
// loop runs over its first argument.
std::vector<std::vector<std::wstring>> Cells(const DatabaseFile& table)
{
    std::vector<std::vector<std::wstring>> rows;
    for (std::uint16_t r = 0; r < table.GetRowCount(); ++r)
    {
        std::vector<std::wstring> row;
        for (std::uint16_t c = 0; c < table.GetColumnCount(); ++c)
        {
            row.push_back(table.GetCell(c, r));
        }
        rows.push_back(row);
    }
    return rows;
}
} // namespace

TEST(DatabaseFile, ParsesBarTables)
{
    // Quotes are removed but do not protect a separator: x"y"|"p|q" gives xy, p and q. In the NUL
    // case the length 12 covers two lines of 5 characters and their line ends, and the record
    // after the NUL is not read.
    const TableCase cases[] = {
        {"missing trailing fields", L"a|b|c\n1|2\n", {{L"1", L"2", L""}}},
        {"surplus fields dropped", L"a|b|c\n1|2|3|4\n", {{L"1", L"2", L"3"}}},
        {"quotes removed and quote nothing", L"a|b|c\nx\"y\"|\"p|q\"\n", {{L"xy", L"p", L"q"}}},
        {"CR LF like LF", L"a|b|c\r\n1|2|3\r\n", {{L"1", L"2", L"3"}}},
        {"everything after the last CR dropped", L"a|b|c\na|b\rc\n", {{L"a", L"b", L""}}},
        {"blank lines give no record", L"a|b|c\n\n1|2|3\n\n\n4|5|6", {{L"1", L"2", L"3"}, {L"4", L"5", L"6"}}},
        {"only separators", L"a|b|c\n||\n", {{L"", L"", L""}}},
        {"last line without LF", L"a|b|c\n1|2|3", {{L"1", L"2", L"3"}}},
        {"blanks kept", L"a|b|c\n 1 | 2|3 \n", {{L" 1 ", L" 2", L"3 "}}},
        {"text ends at NUL", std::wstring(L"a|b|c\n1|2|3\n", 12) + L'\0' + L"4|5|6\n", {{L"1", L"2", L"3"}}},
        {"header only", L"a|b|c\n", {}},
    };
    for (const auto& c : cases)
    {
        testsupport::TempFolder temp;
        temp.WriteUtf16("t.txt", c.text);
        DatabaseFile table(temp.ProgramPath() + L"\\t.txt", L"|");
        ASSERT_TRUE(table.IsLoaded()) << c.name;
        // The header alone sets the number of columns, so it is 3 for short, long and missing
        // records alike.
        EXPECT_EQ(table.GetColumnCount(), 3) << c.name;
        EXPECT_EQ(Cells(table), c.rows) << c.name;
    }
}

TEST(DatabaseFile, TabsNonAsciiAndLookups)
{
    testsupport::TempFolder temp;
    temp.WriteUtf16("lang.txt", L"Name\tTäxt\nzebra\tZèbre \u263A\n");
    // The file was written as lang.txt, so the path is found whatever its letter case, unlike the
    // column names below.
    DatabaseFile table(temp.ProgramPath() + L"\\LANG.TXT", L"\t");
    ASSERT_TRUE(table.IsLoaded());
    std::uint16_t column = 99;
    EXPECT_TRUE(table.FindColumn(L"Täxt", column));
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(table.FindColumn(L"name", column)) << "column names compare exactly";
    EXPECT_EQ(table.GetCell(1, 0), L"Zèbre \u263A");
    // A column or row outside the table gives an empty text, the same as an empty cell.
    EXPECT_EQ(table.GetCell(2, 0), L"");
    EXPECT_EQ(table.GetCell(0, 5), L"");
}

TEST(DatabaseFile, RefusesFilesThatAreNotUtf16)
{
    testsupport::TempFolder temp;
    temp.Write("utf8.txt", "a|b\n1|2\n");
    temp.Write("short.txt", "\xFF");
    temp.WriteUtf16("nobom.txt", L"a|b\n1|2\n", false);
    // A byte order mark with no text after it counts as not loaded, too.
    temp.Write("bomonly.txt", "\xFF\xFE");
    for (const char* name : {"utf8.txt", "short.txt", "nobom.txt", "bomonly.txt", "missing.txt"})
    {
        DatabaseFile table(temp.ProgramPath() + L"\\" + std::wstring(name, name + std::strlen(name)), L"|");
        EXPECT_FALSE(table.IsLoaded()) << name;
        EXPECT_EQ(table.GetColumnCount(), 0) << name;
        EXPECT_EQ(table.GetRowCount(), 0) << name;
    }
}

TEST(DatabaseFile, NextTokenEdgeCases)
{
    std::wstring source;
    std::wstring token = L"old";
    // An empty source is the end of the text: the result is false and the old token is cleared.
    EXPECT_FALSE(NextToken(source, token, L","));
    EXPECT_EQ(token, L"");

    source = L",";
    // An empty token comes with a true result here, so a loop must test the result and not the
    // token.
    EXPECT_TRUE(NextToken(source, token, L","));
    EXPECT_EQ(token, L"");
    EXPECT_EQ(source, L"");

    source = L"whole";
    EXPECT_TRUE(NextToken(source, token, L","));
    EXPECT_EQ(token, L"whole");
    EXPECT_EQ(source, L"");

    source = L"a,b";
    EXPECT_TRUE(NextToken(source, token, L","));
    EXPECT_EQ(token, L"a");
    EXPECT_EQ(source, L"b");
}

TEST(DatabaseFile, ReadWideTextFileKeepsQuotesAndNul)
{
    testsupport::TempFolder temp;
    // The length 9 is 7 characters for the quoted phrase, the NUL and the y. The raw read keeps
    // what the table parser would drop.
    temp.WriteUtf16("t.txt", std::wstring(L"say \"x\"\0y", 9));
    EXPECT_EQ(ReadWideTextFile(temp.ProgramPath() + L"\\t.txt"), std::wstring(L"say \"x\"\0y", 9));
}
