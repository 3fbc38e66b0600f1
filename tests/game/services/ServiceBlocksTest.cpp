// The blocks of the game document that the services own: the message log with its running
// numbers and texts, and the level settings with their pending start settings.
#include "GameDocumentFixture.h"
#include "MinimalApplication.h"

#include "base/Application/LanguageImpl.h"
#include "base/Application/LocationState.h"
#include "base/time/AITime.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

namespace
{
using ServiceBlocks = GameDocumentFixture;

// Wraps a body in one element, and calls can be nested to build a tree. The body brings its own
// line ends: Node("a", "<b.b>1</b.b>\n") gives <a>, the line and </a>, each on a line of its own.
std::string Node(const std::string& name, const std::string& body)
{
    return "<" + name + ">\n" + body + "</" + name + ">\n";
}

// A location state whose location file is given.
class StateAt : public LocationState
{
public:
    // Sets the path directly, so no location file has to exist or be loaded.
    StateAt(const char* name, const std::wstring& path) : LocationState(name) { m_locationPath = path; }
};
} // namespace

TEST_F(ServiceBlocks, MessagesKeepTheirOrderAndTheirOwnNumbers)
{
    MessageSystem* messages = MESSAGESYSTEM();
    messages->AddMessage(L"first");
    messages->AddMessage(L"second");
    // A reference to the live log, not a copy: the size and rows checked after the removals below
    // are those of the moment.
    const std::deque<MessageSystem::tMessage>& log = messages->GetLog();
    ASSERT_EQ(log.size(), 2u);
    // The newest message stands at the front, so row numbers shift with each new message while the
    // message numbers stay.
    EXPECT_EQ(log[0].label, L"second");
    EXPECT_EQ(log[1].label, L"first");
    EXPECT_GT(log[0].number, log[1].number);
    // Kept as plain numbers, since the rows they are read from move or vanish later in the test.
    const std::int32_t first = log[1].number;
    const std::int32_t second = log[0].number;

    // A copy is a message of its own; an assignment takes the number with the rest.
    const MessageSystem::tMessage copy(log[0]);
    // Copying draws a new number, so code that looks for a message by number must not expect a
    // copy to carry the original's.
    EXPECT_NE(copy.number, second);
    MessageSystem::tMessage assigned;
    assigned = log[0];
    EXPECT_EQ(assigned.number, second);
    EXPECT_TRUE(assigned == log[0]);

    // Local messages: none for object 0, numbered from the same counter, never found in the log.
    messages->AddObjectMessage(L"hungry", 0);
    // Object id 0 means no object, so the message is dropped and no empty list is made for it.
    EXPECT_TRUE(messages->GetObjectMessages().empty());
    messages->AddObjectMessage(L"hungry", 8);
    messages->AddObjectMessageWithParams(L"ill", L"flu", 8);
    const MessageSystem::ObjectMessageList* local = messages->GetObjectMessageList(8);
    ASSERT_TRUE(local);
    ASSERT_EQ(local->size(), 2u);
    EXPECT_EQ((*local)[1].parameters, std::vector<std::wstring>{L"flu"});
    // Higher than the newest logged message, which shows that both kinds draw from one counter and
    // a number can't stand for one of each.
    EXPECT_GT((*local)[0].number, second);
    EXPECT_EQ(messages->FindMessage((*local)[0].number), nullptr);
    messages->ClearObjectMessages(8);
    // Clearing removes the object's entry altogether, so the answer is null and not an empty list.
    EXPECT_EQ(messages->GetObjectMessageList(8), nullptr);

    // Removing the newest keeps the others' numbers, so a remembered number still finds its row.
    messages->RemoveMessage(0);
    // There is no row 5; the call must change nothing, which the size of 1 confirms.
    messages->RemoveMessage(5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(messages->FindMessage(second), nullptr);
    ASSERT_NE(messages->FindMessage(first), nullptr);
    EXPECT_EQ(messages->FindMessage(first)->label, L"first");
}

TEST_F(ServiceBlocks, MessageTextsFillTheirPlaceholdersInOrder)
{
    // Parameters fill the placeholders from left to right. A placeholder without a parameter stays
    // visible and a surplus parameter is dropped. Inserted text isn't searched again: in
    // "<value>!" the first parameter puts in a literal "<value>", and "x" must not replace that
    // one.
    const struct
    {
        const wchar_t* text;
        std::vector<std::wstring> parameters;
        const wchar_t* shown;
    } cases[] = {
        {L"plain", {}, L"plain"},
        {L"<value> and <value>", {L"Leo"}, L"Leo and <value>"},
        {L"<value> and <value>", {L"Leo", L"Mia"}, L"Leo and Mia"},
        {L"no placeholder", {L"Leo"}, L"no placeholder"},
        {L"<value>!", {L"<value>", L"x"}, L"<value>!"},
        {L"<value><value><value>", {L"a", L"b", L"c"}, L"abc"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FillValuePlaceholders(c.text, c.parameters), c.shown) << testing::PrintToString(std::wstring(c.text));
    }
    // More than three parameters show nothing, in both kinds of message.
    MessageSystem::tMessageLocal local(L"<value>");
    // Four parameters, one over the limit of three: the whole text comes out empty instead of
    // being filled with the first three.
    local.parameters = {L"a", L"b", L"c", L"d"};
    EXPECT_EQ(local.GetText(), L"");
    MessageSystem::tMessage logged(L"<value>");
    logged.parameters = local.parameters;
    EXPECT_EQ(logged.GetText(), L"");
    // One line from each kind of message.
    EXPECT_EQ(CountDebug(L"Messagesystem has more than 3 Parameters!"), 2);
}

TEST_F(ServiceBlocks, FastGameTimeLogsMessagesWithoutSpeech)
{
    // The speech selects the message folder before it looks up the label's audio: a folder left
    // alone shows the speech was not even begun.
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    // At speed 2 the message must still reach the log; speech alone is left out.
    AITIME()->m_Speed = 2;
    MESSAGESYSTEM()->AddMessage(L"fast");
    EXPECT_EQ(MESSAGESYSTEM()->GetLogCount(), 1u);
    EXPECT_EQ(language->GetSelectedFolder(), L"global");
    // The counterpart at normal speed: the folder does change, which proves that the check above
    // can tell the two apart.
    AITIME()->m_Speed = 1;
    MESSAGESYSTEM()->AddMessage(L"normal");
    EXPECT_EQ(MESSAGESYSTEM()->GetLogCount(), 2u);
    EXPECT_EQ(language->GetSelectedFolder(), L"message");
}

TEST_F(ServiceBlocks, TheMessageBlockReadsWhatItFindsAndBoundsItsCounts)
{
    // An entry with everything in it: label, object id, camera jump, and a count of 1 followed by
    // the one parameter under its index. Wide strings are stored in the form WideHex gives.
    const std::string complete = Node("0", "<label.wst>" + WideHex("a") +
                                               "</label.wst>\n<objectid.ul>7</objectid.ul>\n"
                                               "<camerajump.b>1</camerajump.b>\n<size.ul>1</size.ul>\n<0.wst>" +
                                               WideHex("p") + "</0.wst>\n");
    // Lacks the object id, which is tolerated: the message loads with object 0.
    const std::string noObject = Node("1", "<label.wst>" + WideHex("b") +
                                               "</label.wst>\n<camerajump.b>0</camerajump.b>\n<size.ul>0</size.ul>\n");
    // Lacks the camera jump as well, and that makes the load fail.
    const std::string noJump = Node("1", "<label.wst>" + WideHex("b") + "</label.wst>\n<size.ul>0</size.ul>\n");
    // The count is an upper bound for the log and not an exact size, because a failed load may
    // keep the entries read so far. The two absurd sizes must end at the data that is there,
    // without reserving or looping for billions of entries.
    const struct
    {
        const char* name;
        std::string block;
        bool loads;
        std::size_t count;
    } cases[] = {
        {"whole", Node("messagesystem", "<size.ul>2</size.ul>\n" + complete + noObject), true, 2},
        {"no camera jump", Node("messagesystem", "<size.ul>2</size.ul>\n" + complete + noJump), false, 2},
        {"no size", Node("messagesystem", complete), false, 0},
        {"absurd size", Node("messagesystem", "<size.ul>4000000000</size.ul>\n" + complete), false, 2},
        {"absurd parameter count",
         Node("messagesystem", "<size.ul>1</size.ul>\n" + Node("0", "<label.wst>" + WideHex("a") +
                                                                        "</label.wst>\n<camerajump.b>1</camerajump.b>\n"
                                                                        "<size.ul>3000000000</size.ul>\n")),
         false, 1},
        {"no block", "", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of missing entries below belongs to this case alone.
        console.clear();
        // Local messages aren't restored from the block, so this one must be gone after Load,
        // whether or not the load succeeds.
        MESSAGESYSTEM()->AddObjectMessage(L"stale", 3);
        WriteDocument("messages.sav", c.block);
        XMLDocument document;
        ASSERT_TRUE(OpenDocument(document, "messages.sav"));
        EXPECT_EQ(MESSAGESYSTEM()->Load(document), c.loads);
        EXPECT_LE(MESSAGESYSTEM()->GetLogCount(), c.count);
        EXPECT_TRUE(MESSAGESYSTEM()->GetObjectMessages().empty());
        // The entry in the skipped case has no object id and no parameter "p", so these checks
        // don't fit it.
        if (std::string(c.name) != "absurd parameter count" && MESSAGESYSTEM()->GetLogCount() > 0)
        {
            const MessageSystem::tMessage& message = MESSAGESYSTEM()->GetLog()[0];
            EXPECT_EQ(message.label, L"a");
            EXPECT_EQ(message.objectId, 7u);
            EXPECT_EQ(message.parameters, std::vector<std::wstring>{L"p"});
        }
        if (std::string(c.name) == "whole")
        {
            EXPECT_EQ(MESSAGESYSTEM()->GetLog()[1].objectId, 0u);
            // The second entry is the one without an object id; it loads, yet the gap is still
            // reported once.
            EXPECT_EQ(CountConsole(L"xml-tag objectid not found"), 1) << "reported like every missing entry";
        }
    }
}

TEST_F(ServiceBlocks, LevelSettingsLoadTheirNodeOrThePendingStart)
{
    LevelSettings* settings = LEVELSETTINGS();
    // Two values here are wrong on purpose: a probability of 250, and a category list that claims
    // two entries but holds one.
    const std::string node =
        Node("locationsettings",
             "<animalsellfactor.f>0.5</animalsellfactor.f>\n<credits.ll>777</credits.ll>\n"
             "<globalmarketanimalsenabled.b>1</globalmarketanimalsenabled.b>\n"
             "<randomquestsprobability.us>250</randomquestsprobability.us>\n" +
                 Node("buildcategorieshidden", "<size.ui>2</size.ui>\n" + Node("vector", "<0.st>roads</0.st>\n")));

    // A document without the node: the reset values, the locked park level kept.
    settings->lockedParkLevel = true;
    // These are set away from their reset values first, otherwise a Load that did nothing would
    // pass the checks below.
    settings->globalMarketAnimalsEnabled = true;
    settings->animalSellFactor = 3.0f;
    settings->hiddenBuildCategories = {"old"};
    WriteDocument("none.sav", "");
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "none.sav"));
    // A missing node isn't an error: Load answers true and leaves the settings reset.
    EXPECT_TRUE(settings->Load(document));
    document.Close();
    EXPECT_TRUE(settings->lockedParkLevel);
    EXPECT_FALSE(settings->globalMarketAnimalsEnabled);
    EXPECT_TRUE(settings->disposalEnabled);
    EXPECT_EQ(settings->animalSellFactor, 1.0f);
    EXPECT_TRUE(settings->hiddenBuildCategories.empty());

    // The node: probability held to 100, a category list shorter than its size left out.
    WriteDocument("node.sav", node);
    ASSERT_TRUE(OpenDocument(document, "node.sav"));
    EXPECT_TRUE(settings->Load(document));
    document.Close();
    EXPECT_EQ(settings->animalSellFactor, 0.5f);
    EXPECT_EQ(settings->start.credits, 777);
    EXPECT_TRUE(settings->globalMarketAnimalsEnabled);
    // 250 from the file is cut to the upper limit of 100.
    EXPECT_EQ(settings->randomQuestsProbability, 100);
    // The list is taken whole or not at all; the one category that could be read isn't kept.
    EXPECT_TRUE(settings->hiddenBuildCategories.empty());

    // A level started with 50,000 credits gets them whatever the file stores; the record's market
    // flags are not applied.
    LevelSettingsRecord start;
    // Credits count only together with this flag, just as the park level needs hasParkLevel
    // further down.
    start.hasCredits = true;
    start.credits = 50000;
    start.unlockedFacilities = true;
    start.globalMarketAnimalsEnabled = false;
    settings->SetPendingStartSettings(start);
    // The document without the node comes first, to show that it doesn't use up the pending start.
    ASSERT_TRUE(OpenDocument(document, "none.sav"));
    settings->Load(document);
    document.Close();
    EXPECT_NE(ECOSIM()->GetDeposit(), 50000) << "a document without the node leaves the start pending";
    ASSERT_TRUE(OpenDocument(document, "node.sav"));
    settings->Load(document);
    document.Close();
    // The node stores 777, but the pending start is applied after it and wins.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 50000);
    EXPECT_TRUE(settings->unlockedFacilities);
    EXPECT_FALSE(settings->globalMarketAnimalsEnabled);
    // Asked with an empty record, so the credits in the answer must come from the settings
    // themselves. No park level was given in this start, and none is reported.
    const LevelSettingsRecord current = settings->GetCurrent(LevelSettingsRecord{});
    EXPECT_TRUE(current.hasCredits);
    EXPECT_EQ(current.credits, 50000);
    EXPECT_FALSE(current.hasParkLevel);

    // A start with a park level gives it to the statistics, after their own block was read.
    start.hasParkLevel = true;
    start.parkLevel = 4;
    // Set to a level other than 4, so the change below can only come from the pending start.
    STATISTIC()->m_parkLevel = 1;
    settings->SetPendingStartSettings(start);
    ASSERT_TRUE(OpenDocument(document, "node.sav"));
    settings->Load(document);
    document.Close();
    EXPECT_EQ(STATISTIC()->m_parkLevel, 4);
    // The level is also remembered in the settings, not just handed to the statistics.
    EXPECT_EQ(settings->GetCurrent(LevelSettingsRecord{}).parkLevel, 4);
}

TEST_F(ServiceBlocks, TheLocationSourceFollowsTheLevelStartOrTheStateItIsLoadedIn)
{
    MinimalApplication app;
    StateAt ingame("ingame", L"levels\\Mission_2.loc");
    StateAt editor("editor", L"");
    app.AddState(&ingame);
    app.AddState(&editor);
    LevelSettings* settings = LEVELSETTINGS();
    // Loads a document with the given body. A failed ASSERT in here leaves the lambda alone, and
    // the test goes on after it.
    const auto load = [&](const std::string& body)
    {
        WriteDocument("source.sav", body);
        XMLDocument document;
        ASSERT_TRUE(OpenDocument(document, "source.sav"));
        EXPECT_TRUE(settings->Load(document));
    };
    const std::string stored =
        Node("locationsettings", "<locationsource.wst>" + WideHex("mission_5.loc") + "</locationsource.wst>\n");
    // The element is there but holds no text, which Load treats differently from a stored source.
    const std::string empty = Node("locationsettings", "<locationsource.wst></locationsource.wst>\n");

    // A state without a location file leaves the source as it was.
    app.RequestState("editor", false);
    // RequestState only asks for the change, and the update carries it out. The qualified call
    // runs the state machine's own update and not an override in the application.
    app.StringStateMachine::Update();
    settings->locationSource = L"before.loc";
    settings->Reset();
    EXPECT_EQ(settings->locationSource, L"before.loc");

    // A location state gives its file title, lower-cased, as a location.
    app.RequestState("ingame", false);
    app.StringStateMachine::Update();
    // Reset takes the source from the current state: "levels\\Mission_2.loc" loses its folder and
    // its capital and becomes "mission_2.loc".
    settings->Reset();
    EXPECT_EQ(settings->locationSource, L"mission_2.loc");

    // The file's own source, or an empty one taken from "ingame"'s file as it stands.
    load(stored);
    EXPECT_EQ(settings->locationSource, L"mission_5.loc");
    load(empty);
    // Here the folder and the capital stay, unlike after Reset, so the two ways don't give the
    // same spelling for the same file.
    EXPECT_EQ(settings->locationSource, L"levels\\Mission_2.loc");

    // A level start's source wins once, over the file's; a file without the node keeps it pending.
    settings->SetPendingSource(L"mission_9.loc");
    // This document has no node, so the pending source must outlive it and be used by the next
    // load.
    load("");
    load(stored);
    EXPECT_EQ(settings->locationSource, L"mission_9.loc");
    // The same document again: the pending source was used up by the load before, so the file's
    // own one counts now.
    load(stored);
    EXPECT_EQ(settings->locationSource, L"mission_5.loc");
}

TEST_F(ServiceBlocks, LevelSettingsRefuseValuesThatAreNoSettings)
{
    // Each case must end with the default factor of 1. A factor that isn't finite or is below zero
    // is refused and reported. One stored under another type suffix, ".l" instead of ".f", isn't
    // seen as the factor at all and gives no such line.
    const struct
    {
        const char* name;
        std::string body;
        float factor;
        std::vector<std::string> categories;
        bool errorLogged;
    } cases[] = {
        {"nan factor", "<animalsellfactor.f>nan</animalsellfactor.f>\n", 1.0f, {}, true},
        {"infinite factor", "<animalsellfactor.f>inf</animalsellfactor.f>\n", 1.0f, {}, true},
        {"negative factor", "<animalsellfactor.f>-2</animalsellfactor.f>\n", 1.0f, {}, true},
        {"absurd category count",
         Node("buildcategorieshidden", "<size.ui>4000000000</size.ui>\n" + Node("vector", "<0.st>a</0.st>\n")),
         1.0f,
         {},
         false},
        {"categories",
         Node("buildcategorieshidden", "<size.ui>1</size.ui>\n" + Node("vector", "<0.st>a</0.st>\n")),
         1.0f,
         {"a"},
         false},
        {"factor of another type", "<animalsellfactor.l>2</animalsellfactor.l>\n", 1.0f, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        errors.clear();
        console.clear();
        // The settings object is shared by the cases. The last one follows a case that loaded
        // category "a" and expects none, so Load must drop what an earlier load left.
        WriteDocument("case.sav", Node("locationsettings", c.body));
        XMLDocument document;
        ASSERT_TRUE(OpenDocument(document, "case.sav"));
        // Refused values don't fail the load; the rest of the game document can still be read.
        EXPECT_TRUE(LEVELSETTINGS()->Load(document));
        EXPECT_EQ(LEVELSETTINGS()->animalSellFactor, c.factor);
        EXPECT_EQ(LEVELSETTINGS()->hiddenBuildCategories, c.categories);
        // Logged for the console; an error line would end the game over a damaged file.
        EXPECT_EQ(CountConsole(L"is no price factor"), c.errorLogged ? 1 : 0);
        EXPECT_EQ(CountError(L""), 0) << testing::PrintToString(errors);
    }
}

TEST_F(ServiceBlocks, ReadFlagsNeedsTheDisposalFlag)
{
    // Two flags are present, but the disposal flag is left out.
    WriteDocument("flags.sav", Node("locationsettings", "<unlimitedcreditline.b>1</unlimitedcreditline.b>\n"
                                                        "<lockedparklevel.b>1</lockedparklevel.b>\n"));
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "flags.sav"));
    LevelSettingsRecord record;
    // Set beforehand to see that a flag missing from the file leaves the record's value alone.
    record.disposalEnabled = false;
    // False doesn't mean an untouched record: the two flags found in the node are filled in all
    // the same, as the next checks show.
    EXPECT_FALSE(LevelSettings::ReadFlags(document, record));
    EXPECT_TRUE(record.unlimitedCreditLine);
    EXPECT_TRUE(record.lockedParkLevel);
    EXPECT_FALSE(record.unlockedFacilities);
    EXPECT_FALSE(record.disposalEnabled);
    // Closed here because the same document object is opened again for the next file.
    document.Close();

    WriteDocument("none.sav", "");
    ASSERT_TRUE(OpenDocument(document, "none.sav"));
    // Without the node the answer is false too, so a caller can't tell a missing node from a
    // missing disposal flag by the result.
    EXPECT_FALSE(LevelSettings::ReadFlags(document, record));
}
