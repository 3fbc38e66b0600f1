// The quest commands that change game-object variables, on a hand-made park: every operator word
// through "objectoperation" over the scalar and list types, the assignments of
// "objectsetparameter" with their value texts, the ways both address objects, and what their
// saves keep.
#include "ParkObjectiveFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/AppObjectAndInteractorCommand.h"
#include "game/quests/ObjectParameterCommands.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The helpers take a command along the same way as a quest: built from XML by the factory,
// executed on objects in the test park, then saved to the test folder and built again from that
// file.
class ObjectCommandsTest : public ParkObjectiveFixture
{
protected:
    // The focus list is filled by the interactor test below and isn't part of this fixture, so it
    // is emptied here, before the parent's own teardown runs.
    void TearDown() override
    {
        FOCUSSYSTEM()->ClearFocus();
        ParkObjectiveFixture::TearDown();
    }

    // Wraps the keys in a command element and lets the factory build from it. The result is null
    // both for XML that can't be read and for a command whose loading is refused, which the
    // rejection tests rely on.
    static std::unique_ptr<::Command> MakeCommand(const std::string& body)
    {
        XMLDocument document;
        if (!document.OpenText("<command>" + body + "</command>\n") || !document.Enter("command"))
        {
            return nullptr;
        }
        // The document ends with this function, so the command must have taken over all it needs
        // by the time the factory returns.
        return std::unique_ptr<::Command>(QuestFactory::CreateCommand(&document));
    }

    // The command saved and loaded again, with the saved element's text.
    std::unique_ptr<::Command> Saved(::Command& command, std::string& text)
    {
        const std::wstring path = folder.ProgramPath() + L"\\command.xml";
        {
            // The block ends the writing document before the same path is opened for reading
            // further down.
            XMLDocument document;
            // The quest writes the keyword before the command's own keys.
            if (!document.Open(path, XMLDocument::kCreate) || !document.Enter("command") ||
                !document.SetString("type", QuestFactory::GetCommandKeyword(command.GetTypeCode())) ||
                !command.Save(&document))
            {
                return nullptr;
            }
            // Leaves the element and closes the file first; the text read and the second document
            // below depend on a finished file.
            document.Leave();
            document.Close();
        }
        // The raw text is handed out as well, because a key written twice or left out can't be
        // seen from the loaded command.
        text = folder.Read("command.xml");
        XMLDocument document;
        if (!document.Open(path, XMLDocument::kRead) || !document.Enter("command"))
        {
            return nullptr;
        }
        return std::unique_ptr<::Command>(QuestFactory::CreateCommand(&document));
    }

    // Returns a reference into the object, so tests can set a variable through it as well as read
    // it. The object must already hold the key with exactly the type M, since the lookup result is
    // dereferenced directly.
    template <VariableMap M> static VariableValue<M>& Value(const GameObjectPtr& object, const char* key)
    {
        return *FindValue<M>(*object, KEYREGISTRY()->GetKeyId(key));
    }
};

// Builds the keys for an operation on the object "crate" in the folder "test". The outer element
// is left off so that a caller can append further keys. The arguments go into the XML unchanged
// and must not contain markup characters.
std::string Operation(const std::string& type, const std::string& op, const std::string& value,
                      const std::string& key = "stock")
{
    return "<type.st>objectoperation</type.st><objectname.st>crate</objectname.st><objectfolder.st>test</"
           "objectfolder.st>"
           "<hashkey.st>" +
           key + "</hashkey.st><datatype.st>" + type + "</datatype.st><value.st>" + value + "</value.st><operator.st>" +
           op + "</operator.st>";
}

TEST_F(ObjectCommandsTest, OperatorsOnEveryKindOfVariable)
{
    using M = VariableMap;
    // The rows below calculate from these starting values, and several rows use the same variable
    // one after another, so a changed value or row order changes the later results.
    const GameObjectPtr crate = Make("service", L"crate",
                                     [](GameObject& o)
                                     {
                                         o.AddUChar("food", 254);
                                         o.AddShort("debt", -7);
                                         o.AddUShort("stock", 7);
                                         o.AddFloat("rate", 1.0f);
                                         o.AddLong("count", 7);
                                         o.AddChar("mood", 0);
                                         o.AddInt64("visits", 5);
                                         o.AddLongList("ids", {3, 5, 3});
                                         o.AddStringList("names", {"a", "b"});
                                     });
    // The field result is what Execute should return, and holds looks at the variable afterwards.
    // They are separate because a refused operation must also leave the variable as it was.
    struct Case
    {
        const char* type;
        const char* key;
        const char* op;
        const char* value;
        bool result;
        std::function<bool()> holds;
    };
    // Results are cut to the variable's type: 254 + 5 wraps to 3 in a uchar, and 300 becomes 44 in
    // a char. Integer division drops the fraction, so -7 / 2 gives -3. Text is read as far as it
    // is a number: "3 apples" adds 3 to 12, and "words" counts as 0 and turns 7 into 0. A float
    // divided by 0 becomes infinite and still succeeds.
    const Case cases[] = {
        {"uchar", "food", "add", "5", true, [&] { return Value<M::UChar>(crate, "food") == 3; }},
        {"short", "debt", "divide", "2", true, [&] { return Value<M::Short>(crate, "debt") == -3; }},
        {"ushort", "stock", "divide", "2", true, [&] { return Value<M::UShort>(crate, "stock") == 3; }},
        {"float", "rate", "divide", "0", true, [&] { return std::isinf(Value<M::Float>(crate, "rate")); }},
        // An integer division by 0 is refused and leaves the variable.
        {"long", "count", "divide", "0", false, [&] { return Value<M::Long>(crate, "count") == 7; }},
        {"long", "count", "multiply", "words", true, [&] { return Value<M::Long>(crate, "count") == 0; }},
        {"char", "mood", "set", "300", true, [&] { return Value<M::Char>(crate, "mood") == 44; }},
        {"char", "mood", "set", "  12", true, [&] { return Value<M::Char>(crate, "mood") == 12; }},
        {"char", "mood", "add", "3 apples", true, [&] { return Value<M::Char>(crate, "mood") == 15; }},
        {"__int64", "visits", "subtract", "9000000000", true,
         [&] { return Value<M::Int64>(crate, "visits") == -8999999995LL; }},
        {"long_vector", "ids", "erase", "3", true,
         [&] {
             // Erase removes the first match and no more: {3, 5, 3} becomes {5, 3}, then {5}. A
             // third erase finds no 3 and reports false.
             return Value<M::LongList>(crate, "ids") == std::vector<std::int32_t>{5, 3};
         }},
        {"long_vector", "ids", "erase", "3", true,
         [&] { return Value<M::LongList>(crate, "ids") == std::vector<std::int32_t>{5}; }},
        {"long_vector", "ids", "erase", "3", false,
         [&] { return Value<M::LongList>(crate, "ids") == std::vector<std::int32_t>{5}; }},
        {"long_vector", "ids", "set", "5", false,
         [&] { return Value<M::LongList>(crate, "ids") == std::vector<std::int32_t>{5}; }},
        {"string_vector", "names", "clear", "", true, [&] { return Value<M::StringList>(crate, "names").empty(); }},
        {"string_vector", "names", "append", "abc", true,
         [&] { return Value<M::StringList>(crate, "names") == std::vector<std::string>{"abc"}; }},
        // A scalar operator on a list, a variable of another type, a type no operator takes.
        {"ulong", "stock", "add", "1", false, [&] { return Value<M::UShort>(crate, "stock") == 3; }},
        {"bool", "active", "set", "1", false, [] { return true; }},
    };
    // All rows share the one crate and must run in the listed order. The bool row has a check that
    // is constantly true, because the crate has no variable "active" that could be read.
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.type) + " " + entry.op + " " + entry.value);
        auto command = MakeCommand(Operation(entry.type, entry.op, entry.value, entry.key));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Execute(), entry.result);
        EXPECT_TRUE(entry.holds());
    }
    // Comes from the row that uses "set" on the list; the message gives the operator as its
    // number, 5, and not as its word.
    EXPECT_EQ(CountConsole(L"No vectoroperation action defined for: 5"), 1);
    // Quest files are read lower-cased; a type name of another case set by code matches nothing.
    auto command = MakeCommand(Operation("float", "set", "1", "rate"));
    ASSERT_TRUE(command);
    // The type is changed after loading, since the name has to reach Execute with its capital
    // letter intact.
    static_cast<ObjectOperation&>(*command).m_dataType = "Float";
    EXPECT_FALSE(command->Execute());
    // The rate is still infinite from the division by 0 in the table, which proves that the
    // refused "set" did not write its 1.
    EXPECT_TRUE(std::isinf(Value<M::Float>(crate, "rate")));
    EXPECT_EQ(CountConsole(L"Found no valid operation for operator 5 on datatype Float"), 1);
    EXPECT_EQ(CountConsole(L"Found no valid operation for operator 5 on datatype bool"), 1);
}

TEST_F(ObjectCommandsTest, LoadRejectsMissingKeysAndOperatorWordsOfAnotherCase)
{
    // The word "plus" is no operator although "add" is. Both an unknown and an empty word already
    // stop the loading, so such a command never reaches Execute.
    EXPECT_FALSE(MakeCommand(Operation("long", "plus", "1")));
    EXPECT_EQ(CountDebug(L"operator plus is not valid!"), 1);
    EXPECT_FALSE(MakeCommand(Operation("long", "", "1")));
    // Leaves out the hash key. The message names the member that could not be filled, and the test
    // compares it letter by letter.
    EXPECT_FALSE(
        MakeCommand("<type.st>objectoperation</type.st><datatype.st>long</datatype.st><operator.st>add</operator.st>"));
    EXPECT_EQ(CountConsole(L"Could not load object m_sParameterHashKeyString"), 1);
    // For "objectsetparameter" the value is required, while the operation further down loads
    // without one.
    EXPECT_FALSE(
        MakeCommand("<type.st>objectsetparameter</type.st><hashkey.st>x</hashkey.st><datatype.st>long</datatype.st>"));
    EXPECT_EQ(CountConsole(L"Could not load Object m_sParamterValue"), 1);
    // An address that finds nothing is no failure; the value is optional.
    auto command =
        MakeCommand("<type.st>objectoperation</type.st><objectname.st>nobody</objectname.st>"
                    "<hashkey.st>x</hashkey.st><datatype.st>long</datatype.st><operator.st>add</operator.st>");
    ASSERT_TRUE(command);
    // With no object found there is nothing to do, and that counts as success. An operation
    // reports false when it has found an object but can't be applied to it, such as a division by
    // 0.
    EXPECT_TRUE(command->Execute());
}

// Each value text is converted according to the data type named in the command, and that type must
// match the type under which the object holds the variable.
TEST_F(ObjectCommandsTest, SetParameterReadsItsValueTextAsTheVariablesType)
{
    using M = VariableMap;
    const GameObjectPtr lion = Make("animal", L"lion",
                                    [](GameObject& o)
                                    {
                                        o.AddBool("hungry", false);
                                        o.AddULong("age", 1);
                                        o.AddWString("title", L"");
                                        o.AddDouble("weight", 0.0);
                                    });
    // There is no column for the result, because this command reports success even when it finds
    // no variable to set. An operation with a wrong type returns false instead.
    struct Case
    {
        const char* type;
        const char* key;
        const char* value;
        std::function<bool()> holds;
    };
    // The two bool rows belong together: "1" switches the variable on, then "true" switches it
    // off, as the text is read as a number and gives 0. Reading also stops at the first character
    // that doesn't fit, so "12abc" gives 12, the figure that the two wrong-type rows must leave in
    // place.
    const Case cases[] = {
        {"bool", "hungry", "1", [&] { return Value<M::Bool>(lion, "hungry"); }},
        {"bool", "hungry", "true", [&] { return !Value<M::Bool>(lion, "hungry"); }},
        {"ulong", "age", "12abc", [&] { return Value<M::ULong>(lion, "age") == 12u; }},
        {"wstring", "title", "king", [&] { return Value<M::WString>(lion, "title") == L"king"; }},
        {"double", "weight", "-2.5e2", [&] { return Value<M::Double>(lion, "weight") == -250.0; }},
        // A wrong data type finds no variable and creates none.
        {"long", "age", "5", [&] { return Value<M::ULong>(lion, "age") == 12u && !lion->HasLongByName("age"); }},
        {"vec3float", "age", "5", [&] { return Value<M::ULong>(lion, "age") == 12u; }},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.type) + " " + entry.value);
        auto command =
            MakeCommand(std::string("<type.st>objectsetparameter</type.st><objectname.st>lion</objectname.st>"
                                    "<objectfolder.st>test</objectfolder.st><hashkey.st>") +
                        entry.key + "</hashkey.st><datatype.st>" + entry.type + "</datatype.st><value.st>" +
                        entry.value + "</value.st>");
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->Execute());
        EXPECT_TRUE(entry.holds());
    }
}

TEST_F(ObjectCommandsTest, SetParameterAddressesByNameNumberKindSpecialTypeOrNothing)
{
    // Four objects share the name "lion" and differ in type and kind: three animals of kind "cat"
    // and one plant of kind "palm". The count of changed objects thus tells which part of the
    // address was used.
    std::vector<GameObjectPtr> objects;
    for (int i = 0; i < 3; ++i)
    {
        objects.push_back(Make("animal", L"lion",
                               [](GameObject& o)
                               {
                                   o.AddLong("mood", 0);
                                   o.AddString("kind", "cat");
                               }));
    }
    objects.push_back(Make("plant", L"lion",
                           [](GameObject& o)
                           {
                               o.AddLong("mood", 0);
                               o.AddString("kind", "palm");
                           }));
    // Each addressed object gets a mood of 1 and the others stay at 0, so the sum is the number of
    // objects reached.
    const auto moods = [&]
    {
        int set = 0;
        for (const GameObjectPtr& object : objects)
        {
            set += Value<VariableMap::Long>(object, "mood");
        }
        return set;
    };
    // Sets the moods back to 0 first, so that the runs don't depend on each other. It also expects
    // success from each address, including those that reach no object.
    const auto run = [&](const std::string& address)
    {
        for (const GameObjectPtr& object : objects)
        {
            Value<VariableMap::Long>(object, "mood") = 0;
        }
        auto command =
            MakeCommand("<type.st>objectsetparameter</type.st>" + address +
                        "<hashkey.st>mood</hashkey.st><datatype.st>long</datatype.st><value.st>1</value.st>");
        EXPECT_TRUE(command && command->Execute());
        return moods();
    };
    // Name and folder without a number reach all four, the plant included.
    EXPECT_EQ(run("<objectname.st>lion</objectname.st><objectfolder.st>test</objectfolder.st>"), 4);
    // The number is an upper limit: 2 stops after two of the four objects, and 9 in the next run
    // reaches the four there are.
    EXPECT_EQ(run("<objectname.st>lion</objectname.st><objectfolder.st>test</objectfolder.st>"
                  "<objectnumber.ul>2</objectnumber.ul>"),
              2);
    EXPECT_EQ(run("<objectname.st>lion</objectname.st><objectfolder.st>test</objectfolder.st>"
                  "<objectnumber.ul>9</objectnumber.ul>"),
              4);
    // No object is called "nobody", yet the three cats are changed, so a given kind finds its
    // objects even where the name matches none.
    EXPECT_EQ(run("<objectname.st>nobody</objectname.st><objectfolder.st>test</objectfolder.st>"
                  "<objectkind.st>cat</objectkind.st>"),
              3);
    // The special type needs neither name nor folder and leaves out the plant. Its case doesn't
    // matter, as the next run shows.
    EXPECT_EQ(run("<specialtype.st>animal</specialtype.st>"), 3);
    EXPECT_EQ(run("<specialtype.st>ANIMAL</specialtype.st>"), 3);
    // An empty address reaches no object rather than all of them, and an unknown special type does
    // the same.
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(run("<specialtype.st>neverregistered</specialtype.st>"), 0);
}

// For the object name the value is first looked up as a label, and the object receives the
// translated text. The command itself goes on holding the label, so a saved quest isn't tied to
// the language it was saved in.
TEST_F(ObjectCommandsTest, NameLabelGivesTheObjectsItsTextAndTheCommandKeepsTheLabel)
{
    // The label has to exist in the folder "objectname" and the language must be loaded before the
    // command runs, or there is no text to find.
    folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\nobjectname\tleo\tLeo the Lion\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    const GameObjectPtr lion = Make("animal", L"lion", [](GameObject& o) { o.AddWString("objectname", L"Lion 1"); });
    // The key is written in capitals while the object was given "objectname"; both lead to the
    // same variable.
    auto command = MakeCommand("<type.st>objectsetparameter</type.st><objectname.st>lion</objectname.st>"
                               "<objectfolder.st>test</objectfolder.st><hashkey.st>OBJECTNAME</hashkey.st>"
                               "<datatype.st>wstring</datatype.st><value.st>leo</value.st>");
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(*FindValue<VariableMap::WString>(*lion, OBJECTNAME), L"Leo the Lion");
    std::string saved;
    auto again = Saved(*command, saved);
    ASSERT_TRUE(again);
    // Had Execute replaced its own value with the text, the file would contain "Leo the Lion" here
    // instead of the label.
    EXPECT_EQ(static_cast<ObjectSetParameter&>(*again).m_value, "leo");
    EXPECT_TRUE(again->Execute());
    EXPECT_EQ(*FindValue<VariableMap::WString>(*lion, OBJECTNAME), L"Leo the Lion");
}

TEST_F(ObjectCommandsTest, SettingADiseaseTellsThePlayerOfEachIllObject)
{
    // Both animals are called "lion" for the address, so one command reaches both. They differ in
    // their object name, which is what the message shows to the player.
    const auto animal = [this](const wchar_t* name)
    {
        return Make("animal", L"lion",
                    [name](GameObject& o)
                    {
                        o.AddString("disease", "");
                        o.AddWString("objectname", name);
                    });
    };
    const GameObjectPtr leo = animal(L"Leo");
    const GameObjectPtr kim = animal(L"Kim");
    const auto run = [](const char* value)
    {
        // The lambda returns nothing because a fatal check can't be used in a function with a
        // result. If it fails, it leaves the lambda and not the test.
        auto command =
            MakeCommand(std::string("<type.st>objectsetparameter</type.st><objectname.st>lion</objectname.st>"
                                    "<objectfolder.st>test</objectfolder.st><hashkey.st>disease</hashkey.st>"
                                    "<datatype.st>string</datatype.st><value.st>") +
                        value + "</value.st>");
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->Execute());
    };
    // The log may already hold entries, so the test counts from here. Two animals fall ill through
    // one command, and each gives its own message.
    const std::size_t before = MESSAGESYSTEM()->GetLogCount();
    run("flu");
    EXPECT_EQ(Value<VariableMap::String>(kim, "disease"), "flu");
    ASSERT_EQ(MESSAGESYSTEM()->GetLogCount(), before + 2);
    const MessageSystem::tMessage& last = MESSAGESYSTEM()->GetLog().front();
    EXPECT_EQ(last.label, L"disease");
    ASSERT_FALSE(last.parameters.empty());
    // Either name is accepted, as the order in which the two animals are visited is not part of
    // what is tested.
    EXPECT_TRUE(last.parameters[0] == L"Leo" || last.parameters[0] == L"Kim");
    // Healed by the quest: nobody is told.
    run("");
    EXPECT_EQ(MESSAGESYSTEM()->GetLogCount(), before + 2);
    (void)leo;
}

TEST_F(ObjectCommandsTest, SavesWriteWhatTheLoadsReadOnce)
{
    // Marker and name are both given on purpose, to see which of the two addresses survives the
    // saving.
    auto set = MakeCommand("<type.st>objectsetparameter</type.st><objectmarker.st>gate1</objectmarker.st>"
                           "<objectname.st>ignored</objectname.st><hashkey.st>open</hashkey.st>"
                           "<datatype.st>bool</datatype.st><value.st>1</value.st><objectkind.st>gate</objectkind.st>"
                           "<isvector.b>1</isvector.b>");
    ASSERT_TRUE(set);
    std::string text;
    auto again = Saved(*set, text);
    ASSERT_TRUE(again);
    const auto& copy = static_cast<ObjectSetParameter&>(*again);
    EXPECT_EQ(copy.m_objectMarker, L"gate1");
    // The marker takes the place of the name: the copy has no name, and the file contains neither
    // a name nor a number.
    EXPECT_TRUE(copy.m_objectName.empty());
    EXPECT_EQ(copy.m_objectKind, "gate");
    EXPECT_TRUE(copy.m_isVector);
    EXPECT_EQ(text.find("objectname"), std::string::npos);
    EXPECT_EQ(text.find("objectnumber"), std::string::npos);
    // The folder was not among the keys loaded above, yet it is written. The check that follows
    // searches for the opening tag from both ends; equal positions mean that it occurs once.
    EXPECT_NE(text.find("objectfolder"), std::string::npos);
    // Each key once: the class's own keys are not written a second time after the address.
    EXPECT_EQ(text.find("<hashkey"), text.rfind("<hashkey"));

    // The counterpart without a marker: name and number are kept here, together with the
    // operator's word and the unconverted value text.
    auto operation = MakeCommand(Operation("long_vector", "erase", "4") + "<objectnumber.ul>3</objectnumber.ul>");
    ASSERT_TRUE(operation);
    auto operationAgain = Saved(*operation, text);
    ASSERT_TRUE(operationAgain);
    const auto& op = static_cast<ObjectOperation&>(*operationAgain);
    EXPECT_EQ(op.m_operatorWord, "erase");
    EXPECT_EQ(op.m_value, "4");
    EXPECT_EQ(op.m_objectNumber, 3u);
    EXPECT_EQ(op.m_objectName, L"crate");
}

// The smallest class that makes the shared base usable in a test. Execute does nothing, since the
// test calls the search methods itself, and the class is loaded directly instead of through the
// factory.
class InteractorCommand : public AppObjectAndInteractorCommand
{
public:
    InteractorCommand() : AppObjectAndInteractorCommand(999) {}
    bool Execute() override { return true; }
};

TEST_F(ObjectCommandsTest, InteractorBaseFindsObjectsAndKeepsBothAddressesWhenSaved)
{
    // The keeper carries the marker and name by which the interactor is looked up. The lion serves
    // as the focused object and has no marker.
    const GameObjectPtr keeper = Make("staff", L"keeper", [](GameObject& o) { o.AddWString("objectmarker", L"k1"); });
    const GameObjectPtr lion = Make("animal", L"lion", [](GameObject& o) { o.AddString("kind", "cat"); });
    InteractorCommand command;
    XMLDocument document;
    ASSERT_TRUE(
        document.OpenText("<command><objectmarker.st>none</objectmarker.st>"
                          "<interactormarker.st>k1</interactormarker.st><interactorname.st>keeper</interactorname.st>"
                          "<interactorfolder.st>test</interactorfolder.st>"
                          "<interactornodename.st>hand</interactornodename.st></command>\n") &&
        document.Enter("command"));
    // Reads just the keys of the command; no type is needed, because the class is already chosen.
    ASSERT_TRUE(command.Load(&document));
    // Without a folder the focused object is addressed, whatever the marker says; ids append.
    EXPECT_FALSE(command.FindObjects());
    // The same search failed a line earlier with nothing in focus. Called twice now, it enters the
    // lion's id twice, so a caller who wants a fresh result must clear the list.
    FOCUSSYSTEM()->AddFocusObject(lion->GetId(), CFocusSystemImpl::kMainList, 0);
    EXPECT_TRUE(command.FindObjects());
    EXPECT_TRUE(command.FindObjects());
    EXPECT_EQ(command.m_objectIds, (std::vector<std::uint32_t>{lion->GetId(), lion->GetId()}));
    // A marker in a folder: whether the list, not cleared, holds anything.
    command.m_objectIds.clear();
    // With a folder set, the focus is no longer used and the marker "none" is searched for. It
    // matches nothing, and the cleared list makes the result false.
    command.m_objectFolder = L"test";
    EXPECT_FALSE(command.FindObjects());
    // With a kind set, the search reports true even though no dog exists and the list stays empty.
    // In this case the result doesn't say whether an object was found; look at the list for that.
    command.m_objectKind = "dog";
    EXPECT_TRUE(command.FindObjects());
    EXPECT_TRUE(command.m_objectIds.empty());
    // The interactor has its own address and its own result, and finding it doesn't depend on the
    // empty object list.
    EXPECT_TRUE(command.FindInteractor());
    EXPECT_EQ(command.m_interactor.Get(), keeper.Get());

    const std::wstring path = folder.ProgramPath() + L"\\command.xml";
    {
        XMLDocument out;
        ASSERT_TRUE(out.Open(path, XMLDocument::kCreate) && out.Enter("command") && command.Save(&out));
        // The file must be finished here, since a second document opens the same path right after
        // this block.
        out.Leave();
        out.Close();
    }
    XMLDocument in;
    ASSERT_TRUE(in.Open(path, XMLDocument::kRead) && in.Enter("command"));
    InteractorCommand copy;
    ASSERT_TRUE(copy.Load(&in));
    // Marker and name of the interactor both come back, whereas "objectsetparameter" dropped the
    // name beside a marker. The object folder that the test set in code is saved along with them.
    EXPECT_EQ(copy.m_interactorMarker, L"k1");
    EXPECT_EQ(copy.m_interactorName, L"keeper");
    EXPECT_EQ(copy.m_interactorFolder, L"test");
    EXPECT_EQ(copy.m_interactorNodeName, "hand");
    EXPECT_EQ(copy.m_objectFolder, L"test");
}
} // namespace
