// The saved-game node "ecosim": a round trip through a file, sums following their account type by
// name, and damaged nodes that load into a defined state without trusting their sizes.
#include "EcoSimFixture.h"

#include "base/utils/XMLDocument.h"
#include "game/screens/GuiDeposit.h"

#include <limits>

namespace
{
// Adds saving and loading by file name to the fixture. The helpers use ASSERT macros, which leave
// only the helper itself on failure; the calling test runs on.
class EcoSimSaveTest : public EcoSimFixture
{
protected:
    // Widens the name one char at a time, so it suits plain ASCII names only.
    std::wstring Path(const char* name) const
    {
        return folder.ProgramPath() + L"\\" + std::wstring(name, name + std::char_traits<char>::length(name));
    }

    void SaveTo(const char* name)
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(Path(name), XMLDocument::kCreate));
        ASSERT_TRUE(economy->Save(document));
        ASSERT_TRUE(document.Close());
    }

    // Load is expected to return true for damaged nodes as well, even when "ecosim" is missing.
    // The tests therefore judge a load by the state it leaves, not by its result.
    void LoadFrom(const char* name)
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(Path(name), XMLDocument::kRead));
        EXPECT_TRUE(economy->Load(document));
        document.Close();
    }

    // Loads a document of that text into settings of construction and ground.
    void LoadText(const std::string& text)
    {
        // Leaves a deposit of 77 and an outgo of 5 on ground before the load. A load that merely
        // skipped a missing node would keep these values and fail the cases that expect 0.
        economy->ApplySettings({{"construction", "ground"}, {-100, -100}, {0, 0}, 0.0f});
        economy->SetDeposit(77);
        economy->Transaction("ground", 5, 1.0f, true, false, true);
        folder.Write("text.xml", text);
        LoadFrom("text.xml");
    }
};

// Little-endian bytes of 32-bit values as the "btag" leaf holds them.
std::string Hex(std::initializer_list<std::uint32_t> values)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::uint32_t value : values)
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            // Takes the lowest byte first, but within a byte the high half first: 10 becomes
            // "0a000000".
            const unsigned bits = (value >> (8 * byte)) & 0xFFu;
            text += digits[bits >> 4];
            text += digits[bits & 0xFu];
        }
    }
    return text;
}
} // namespace

TEST_F(EcoSimSaveTest, EverythingComesBackThroughAFile)
{
    // The limits of fodder are equal, so its flag stays 0 however deep the debt, while the other
    // two types block below -1000.
    economy->ApplySettings({{"construction", "ground", "fodder"}, {-1000, -1000, 0}, {0, 0, 0}, 0.0f});
    economy->SetDeposit(-6'000'000'000);
    economy->Transaction("ground", 70, 1.0f, true, false, false);
    economy->Transaction("ground", 20, 1.0f, false, false, false);
    // Fills the income of construction to the top of its 32-bit range. The next booking, with the
    // fifth argument set, lowers the outgo to -3 instead of raising this income, so the round trip
    // covers both the largest sum and a negative one.
    economy->Transaction("construction", std::numeric_limits<std::int32_t>::max(), 1.0f, false, false, false);
    economy->Transaction("construction", 3, 1.0f, false, true, false);
    economy->SetDeposit(-6'000'000'001); // beyond 32 bits, and both building types blocked
    ASSERT_TRUE(economy->IsAccountBlocked("ground"));
    SaveTo("park.sav");

    // Wipes the state and sets another deposit, so that the values checked below can only come
    // from the file.
    economy->Reset();
    economy->SetDeposit(5);
    // Taken after SetDeposit(5), so the higher count expected below has to come from the load
    // itself.
    const std::uint64_t refreshes = GUIDEPOSIT()->GetRefreshCount();
    LoadFrom("park.sav");
    EXPECT_EQ(economy->GetDeposit(), -6'000'000'001);
    EXPECT_EQ(GUIDEPOSIT()->GetShownDeposit(), -6'000'000'001);
    EXPECT_GT(GUIDEPOSIT()->GetRefreshCount(), refreshes);
    EXPECT_EQ(economy->GetOutgo("ground"), 70);
    EXPECT_EQ(economy->GetIncome("ground"), 20);
    EXPECT_EQ(economy->GetIncome("construction"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(economy->GetOutgo("construction"), -3);
    // One flag for each type in the order of the settings: construction, ground, fodder.
    EXPECT_EQ(economy->GetBlockedFlags(), (std::vector<std::int32_t>{1, 1, 0}));
    EXPECT_TRUE(economy->IsAccountBlocked("construction"));

    // Saved twice, the same text: nothing the load read is lost.
    SaveTo("again.sav");
    EXPECT_EQ(folder.Read("park.sav"), folder.Read("again.sav"));
}

TEST_F(EcoSimSaveTest, SumsFollowTheirAccountTypeByNameAndFlagsByPosition)
{
    economy->ApplySettings({{"a", "b"}, {-10, -10}, {0, 0}, 0.0f});
    // Each sum has its own amount, so one that lands on the wrong type or side shows up.
    economy->Transaction("a", 11, 1.0f, false, false, false);
    economy->Transaction("b", 22, 1.0f, false, false, false);
    economy->Transaction("b", 33, 1.0f, true, false, false);
    // Set after the bookings, because a booking evaluates the flags again and could clear it.
    ASSERT_TRUE(economy->SetAccountBlocked("a", true));
    SaveTo("ab.sav");

    // The new list drops a, moves b from second to first place and adds c, so matching by name and
    // matching by position give different results.
    economy->ApplySettings({{"b", "c"}, {-10, -10}, {0, 0}, 0.0f});
    LoadFrom("ab.sav");
    EXPECT_EQ(economy->GetIncome("b"), 22);
    EXPECT_EQ(economy->GetOutgo("b"), 33);
    EXPECT_EQ(economy->GetIncome("c"), 0);
    EXPECT_EQ(economy->GetOutgo("c"), 0);
    EXPECT_EQ(economy->GetIncome("a"), 0); // dropped
    EXPECT_EQ(economy->GetAccountTypes(), (std::vector<std::string>{"b", "c"}));
    // The first flag was a's; by position it is now b's.
    EXPECT_TRUE(economy->IsAccountBlocked("b"));
    EXPECT_FALSE(economy->IsAccountBlocked("c"));

    // Three types now: two saved flags do not fit and are all 0.
    economy->ApplySettings({{"a", "b", "c"}, {-10, -10, -10}, {0, 0, 0}, 0.0f});
    // The sums do not depend on the number of types: a gets its 11 back by name although the flags
    // are dropped.
    LoadFrom("ab.sav");
    EXPECT_EQ(economy->GetBlockedFlags(), (std::vector<std::int32_t>(3, 0)));
    EXPECT_EQ(economy->GetIncome("a"), 11);
}

TEST_F(EcoSimSaveTest, DamagedNodesLoadIntoADefinedState)
{
    // The sums are matched through these names, so most cases include them and damage only what
    // follows.
    const std::string names = "<accounttypelist><size.ul>2</size.ul><0.st>construction</0.st><1.st>ground</1.st>"
                              "</accounttypelist>";
    const std::string blocked = "<blockedaccountlist><size.ul>2</size.ul><blockedaccount><size.ul>2</size.ul>"
                                "<vector><0.l>1</0.l><1.l>0</1.l></vector></blockedaccount></blockedaccountlist>";
    // Each case pairs a node with the state it must leave. Values line up with the end of the
    // saved size: with size 2 and the single value 8, construction gets 0 and ground 8; with size
    // 1 and the values 1 and 2, only the 2 is kept and goes to construction. Flags are stricter: 7
    // counts as 0, and one unreadable flag turns all of them to 0, even a readable 1 before it.
    // The size 4000000000 still fits an unsigned 32-bit number, so it reaches the load as a valid
    // number and has to be refused there.
    const struct
    {
        const char* name;
        std::string text;
        std::int64_t deposit;
        std::int32_t constructionIncome, groundIncome;
        std::vector<std::int32_t> flags;
        const wchar_t* logged; // a console line that holds this, or null
    } cases[] = {
        {"no ecosim node", "<other.l>1</other.l>", 0, 0, 0, {0, 0}, L"\"ecosim\" is missing"},
        {"only a deposit",
         "<ecosim><deposit.ll>-9000000000</deposit.ll></ecosim>",
         -9000000000,
         0,
         0,
         {0, 0},
         L"\"accounttypelist\" is missing"},
        {"whole",
         "<ecosim><deposit.ll>3</deposit.ll>" + names + "<incomeaccountlist><size.ul>2</size.ul><btag.vl>" +
             Hex({4, 5}) + "</btag.vl></incomeaccountlist>" + blocked + "</ecosim>",
         3,
         4,
         5,
         {1, 0},
         L"\"outgoaccountlist\" is missing"},
        {"a size far beyond the names",
         "<ecosim><accounttypelist><size.ul>4000000000</size.ul><0.st>construction</0.st></accounttypelist>"
         "<incomeaccountlist><size.ul>4000000000</size.ul><btag.vl>" +
             Hex({6}) + "</btag.vl></incomeaccountlist></ecosim>",
         0,
         0,
         0,
         {0, 0},
         L"4000000000 saved account types"},
        {"fewer values than the size: the last ones fill the last positions",
         "<ecosim>" + names + "<incomeaccountlist><size.ul>2</size.ul><btag.vl>" + Hex({8}) +
             "</btag.vl></incomeaccountlist></ecosim>",
         0,
         0,
         8,
         {0, 0},
         nullptr},
        {"bytes that are no whole value: the reader keeps the whole ones",
         "<ecosim>" + names + "<incomeaccountlist><size.ul>2</size.ul><btag.vl>" + Hex({9, 10}) +
             "ffff</btag.vl></incomeaccountlist></ecosim>",
         0,
         9,
         10,
         {0, 0},
         nullptr},
        {"a size below the values",
         "<ecosim>" + names + "<incomeaccountlist><size.ul>1</size.ul><btag.vl>" + Hex({1, 2}) +
             "</btag.vl></incomeaccountlist></ecosim>",
         0,
         2,
         0,
         {0, 0},
         nullptr},
        {"a btag of another type",
         "<ecosim>" + names +
             "<incomeaccountlist><size.ul>2</size.ul><btag.vb>0101</btag.vb>"
             "</incomeaccountlist></ecosim>",
         0,
         0,
         0,
         {0, 0},
         nullptr},
        {"blocked flags beyond the types",
         "<ecosim>" + names +
             "<blockedaccountlist><blockedaccount><size.ul>4000000000</size.ul><vector><0.l>1</0.l></vector>"
             "</blockedaccount></blockedaccountlist></ecosim>",
         0,
         0,
         0,
         {0, 0},
         L"4000000000 saved blocked flags"},
        {"a flag that cannot be read",
         "<ecosim>" + names +
             "<blockedaccountlist><blockedaccount><size.ul>2</size.ul><vector><0.l>1</0.l><1.st>x</1.st></vector>"
             "</blockedaccount></blockedaccountlist></ecosim>",
         0,
         0,
         0,
         {0, 0},
         nullptr},
        {"a flag that is neither 0 nor 1",
         "<ecosim>" + names +
             "<blockedaccountlist><blockedaccount><size.ul>2</size.ul><vector><0.l>7</0.l><1.l>1</1.l></vector>"
             "</blockedaccount></blockedaccountlist></ecosim>",
         0,
         0,
         0,
         {0, 1},
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The count at the end of the loop must cover this case's load alone.
        console.clear();
        LoadText(c.text);
        EXPECT_EQ(economy->GetDeposit(), c.deposit);
        EXPECT_EQ(economy->GetIncome("construction"), c.constructionIncome);
        EXPECT_EQ(economy->GetIncome("ground"), c.groundIncome);
        // No case has an outgo list, so the 5 booked by LoadText must be gone each time.
        EXPECT_EQ(economy->GetOutgo("ground"), 0);
        EXPECT_EQ(economy->GetBlockedFlags(), c.flags);
        // A null text means only that the console is not checked, not that the load logs nothing.
        // Otherwise exactly one line must hold the text, so a message repeated for each entry
        // would fail.
        if (c.logged)
        {
            EXPECT_EQ(CountConsole(c.logged), 1);
        }
    }
}
