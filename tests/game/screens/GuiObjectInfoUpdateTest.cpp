// The object information screen's refresh: the sex and breeding pictures, the status-message
// and stock indications of its own page, the guest book, the fee line and the fee control on its
// listener, renaming, and what happens when the shown object goes.
#include "ModalScript.h"
#include "ObjectInfoFixture.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/SpinControlUpdateFee.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Builds a status message whose text follows from its label, so a test can expect the tool tip
// without writing it twice: the label "tired" gives the text "about tired". The parameters are
// moved in, in the order given.
GuiLocalMessage ObjectInfoMessage(const wchar_t* label, std::vector<std::wstring> parameters)
{
    return GuiLocalMessage{label, std::move(parameters), std::wstring(L"about ") + label};
}

// Counts the timer events it receives and lets them go on.
class TickCounter
{
public:
    // The answer false matters: a listener that answers true ends the tick for those behind it,
    // and the counter would then disturb the order it is there to measure.
    bool OnTick(const EventData&)
    {
        ++ticks;
        return false;
    }
    int ticks = 0;
};

class GuiObjectInfoUpdateTest : public ObjectInfoTest
{
protected:
    // Gives the text of the first child of the panel's text container that is a gui::Text, passing
    // over other controls. Without such a child it gives "(none)", so a missing text control can
    // be told from one that shows an empty text.
    static std::wstring ShownText(const GuiObjectInfo& info)
    {
        for (gui::Component* child : info.textContainer->children)
        {
            if (const auto* text = dynamic_cast<const gui::Text*>(child))
            {
                return text->GetText();
            }
        }
        return L"(none)";
    }
    // The number of ticks each counter got over that many ticks.
    static void RunTicks(int count)
    {
        // Goes on from the event system's own time rather than from 0, so the clock does not run
        // backwards for listeners that are already registered. Each pass adds 0.02 and runs one
        // update, so 60 ticks move the time on by 1.2.
        EventSystem* events = EVENTSYSTEM();
        float time = events->GetCurrentTime();
        for (int k = 0; k < count; ++k)
        {
            time += 0.02f;
            events->Update(time);
        }
    }
};
} // namespace

// Two messages fill the first two indication cells in the order in which they were given, and the
// third cell is hidden.
TEST_F(GuiObjectInfoUpdateTest, AStaffMemberShowsItsStatusMessagesAsIndications)
{
    Make(7, {"staff"});
    world.messages[7] = {ObjectInfoMessage(L"tired", {L"0.25"}), ObjectInfoMessage(L"blockedpath", {L"1"})};
    ShowInfoOn(7);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->IsShown());
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed);
    // Comparing the whole list also fixes the count: a second update of object 7 during the same
    // opening would fail here.
    EXPECT_EQ(world.statusUpdates, (std::vector<std::uint32_t>{7})) << "brought up to date first";
    EXPECT_EQ(info->indicationCells[0].messageName, L"tired");
    EXPECT_EQ(info->indicationCells[1].messageName, L"blockedpath");
    EXPECT_FALSE(info->indicationCells[2].icon->IsVisible());
    EXPECT_FALSE(info->malePicture->IsVisible());
    // The object was made without a fee, so the fee control has nothing to change and stays
    // hidden.
    EXPECT_FALSE(info->feeSpinControl->IsVisible());
}

TEST_F(GuiObjectInfoUpdateTest, MessageParametersGiveValuesAndTexts)
{
    const GameObjectPtr herd = Make(1, {"animal"});
    // The label decides how the parameters are read. A herd size divides the second by the first
    // (8 / 12), a food stock the first by the second (3 / 4), and a divisor of 0 gives 0. A single
    // number is a share, held at 1 and shown in percent, with unreadable text counting as 0. A
    // disease takes its second parameter. A disease with one parameter, a blocked way, no
    // parameters or three of them give the value 0 and no text.
    const struct
    {
        GuiLocalMessage message;
        float value;
        const wchar_t* text;
    } cases[] = {
        {ObjectInfoMessage(L"highherdsize", {L"12", L"8"}), 8.0f / 12.0f, L"12/8"},
        {ObjectInfoMessage(L"highherdsize", {L"0", L"8"}), 0.0f, L"0/8"},
        {ObjectInfoMessage(L"foodstock", {L"3", L"0"}), 0.0f, L"3/0"},
        {ObjectInfoMessage(L"foodstock", {L"3", L"4"}), 0.75f, L"3/4"},
        {ObjectInfoMessage(L"hungry", {L"0.34"}), 0.34f, L"34%"},
        {ObjectInfoMessage(L"hungry", {L"1.7"}), 1.0f, L"100%"},
        {ObjectInfoMessage(L"hungry", {L"lots"}), 0.0f, L"0%"},
        {ObjectInfoMessage(L"diseaseflu", {L"x", L"0.5"}), 0.5f, L"50%"},
        {ObjectInfoMessage(L"diseaseflu", {L"0.5"}), 0.0f, L""},
        {ObjectInfoMessage(L"blockedway", {L"0.5"}), 0.0f, L""},
        {ObjectInfoMessage(L"happy", {}), 0.0f, L""},
        {ObjectInfoMessage(L"three", {L"1", L"2", L"3"}), 0.0f, L""},
    };
    GuiObjectInfo* info = GUIOBJECTINFO();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToNarrow(c.message.label));
        // Replaces the previous case's message, so the collection below has just one message to
        // turn into an entry.
        world.messages[1] = {c.message};
        // A new vector for each case keeps entries of the case before out of the size check.
        std::vector<IndicationEntry> entries;
        info->CollectMessageIndications(herd, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].messageName, c.message.label);
        EXPECT_EQ(entries[0].toolTip, c.message.text);
        EXPECT_FLOAT_EQ(entries[0].value, c.value);
        EXPECT_EQ(entries[0].valueText, c.text);
    }
}

// What is left of a good is its full amount times (1 - DECAY) of the object holding it.
// CollectStock adds this up by good over the object and its children, and CollectStockIndications
// turns the sums into bars, texts and tool tips.
TEST_F(GuiObjectInfoUpdateTest, StockIsAddedUpOverTheChildrenAndAFeederShowsFullOrFill)
{
    const GameObjectPtr shop = Make(1);
    // No object 404 is made, so the sum also has to get past a child id that leads nowhere.
    shop->AddULongList("childidlist", {2, 3, 404});
    shop->AddFloat("decay", 0.0f);
    const GameObjectPtr left = Make(2);
    left->AddFloat("decay", 0.5f);
    const GameObjectPtr right = Make(3);
    right->AddFloat("decay", 0.0f);
    const GameObjectPtr noDecay = Make(4);
    // Water (16) comes before fruit (18).
    const std::int32_t water = NeedCodes::GetCode("water");
    const std::int32_t fruit = NeedCodes::GetCode("fruit");
    // The checks below read the stock by position, water first. That holds only while water has
    // the smaller code, so a change of the codes stops the test here instead of giving confusing
    // differences later.
    ASSERT_LT(water, fruit);
    world.goods[1] = {{water, 0.0f}};
    // Fruit is listed before water on purpose: the result has to follow the codes, not the order
    // in which the goods are met.
    world.goods[2] = {{fruit, 2.0f}, {water, 0.4f}};
    world.goods[3] = {{fruit, 6.0f}};
    world.goods[4] = {{fruit, 9.0f}};
    GuiObjectInfo* info = GUIOBJECTINFO();
    std::vector<StockEntry> stock;
    info->CollectStock(shop, stock);
    ASSERT_EQ(stock.size(), 2u) << "a good of 0 and an object without DECAY add nothing";
    EXPECT_EQ(stock[0].needName, L"water");
    // Half decayed, the left child keeps 0.4 * (1 - 0.5) = 0.2 of its water.
    EXPECT_FLOAT_EQ(stock[0].amount, 0.2f);
    EXPECT_FLOAT_EQ(stock[0].maximum, 0.4f);
    EXPECT_EQ(stock[1].needName, L"fruit");
    // The left child gives 2 * 0.5 = 1 and the undecayed right child 6, which makes 7 out of 2 + 6
    // = 8.
    EXPECT_FLOAT_EQ(stock[1].amount, 7.0f);
    EXPECT_FLOAT_EQ(stock[1].maximum, 8.0f);

    std::vector<IndicationEntry> entries;
    info->CollectStockIndications(entries, shop);
    ASSERT_EQ(entries.size(), 2u);
    // In these cases an amount below one is written with one decimal and a larger one with none,
    // hence "0.2/0.4" here and "7/8" for the fruit.
    EXPECT_EQ(entries[0].valueText, L"0.2/0.4 kg");
    EXPECT_EQ(entries[0].toolTip, L"Water");
    // The bar shows the share that is left: 0.2 / 0.4.
    EXPECT_FLOAT_EQ(entries[0].value, 0.5f);
    EXPECT_EQ(entries[1].valueText, L"7/8 kg");

    const GameObjectPtr trough = Make(5, {"feeder"});
    // A DECAY of 1 means used up: 7.6 * (1 - 1) leaves 0, which turns the tool tip into the
    // request to fill the feeder.
    trough->AddFloat("decay", 1.0f);
    world.goods[5] = {{fruit, 7.6f}};
    entries.clear();
    info->CollectStockIndications(entries, trough);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FLOAT_EQ(entries[0].value, 0.0f);
    EXPECT_EQ(entries[0].toolTip, L"Fill me");
    // The maximum of 7.6 is rounded to 8 for the text, while the empty amount keeps its decimal.
    EXPECT_EQ(entries[0].valueText, L"0.0/8 kg");
    *trough->FloatAt(DECAY) = 0.9f;
    // The last entries have to go first, or entries[0] would still be the one of the empty trough.
    // With DECAY at 0.9 about 0.76 of the 7.6 is left.
    entries.clear();
    info->CollectStockIndications(entries, trough);
    EXPECT_FLOAT_EQ(entries[0].value, 1.0f) << "any stock fills a feeder's bar";
    EXPECT_EQ(entries[0].toolTip, L"Fruit");

    // The text is rounded, not cut (7.6 without decimals gives 8), and a zero after the point is
    // kept (0.0).
    const struct
    {
        float value;
        std::int32_t decimals;
        const wchar_t* text;
    } formats[] = {{0.34f, 1, L"0.3"}, {7.6f, 0, L"8"}, {0.0f, 1, L"0.0"}, {12.0f, 0, L"12"}};
    for (const auto& f : formats)
    {
        EXPECT_EQ(FormatStockAmount(f.value, f.decimals), f.text);
    }
}

// Each label is paired with the substitution at the same position and written as a line of its
// own. With no labels the happiness text takes their place, and an object that is no actor shows
// an empty text.
TEST_F(GuiObjectInfoUpdateTest, TheGuestBookListsItsLabelsOrHappiness)
{
    const GameObjectPtr stall = Make(1, {"actor"});
    stall->AddLong("maintenance", 5);
    // Two labels but one substitution, so the second line has to do without.
    stall->AddStringList("blogtextlabellist", {"nice", "dear"});
    stall->AddWStringList("blogtextsubstitutionlist", {L"food"});
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_EQ(info->selectedPage, PageGuestBook);
    EXPECT_EQ(ShownText(*info), L"Nice food\nToo dear \n") << "a missing substitution gives the empty value";
    // The list is emptied in place: the variable still exists, so it is its being empty that
    // brings up the happiness text.
    stall->StringListAt(BLOGTEXTLABELLIST)->clear();
    info->UpdateInfo(false);
    EXPECT_EQ(ShownText(*info), L"All is well\n");
    *stall->BoolAt(ACTOR) = false;
    info->UpdateInfo(false);
    // The text control is still there and empty; ShownText would give "(none)" if it had been
    // removed.
    EXPECT_EQ(ShownText(*info), L"");
}

// The account type "entrance" turns the tool tips from "Fee" to "Admission". The same open panel
// is then moved to an object without that type and to one without a fee, so whatever the gate left
// behind has to be replaced or hidden.
TEST_F(GuiObjectInfoUpdateTest, TheFeeLineNamesTheAdmissionOfAnEntrance)
{
    const GameObjectPtr gate = Make(1);
    gate->AddLong("fee", 12);
    gate->AddLong("maxfee", 20);
    gate->AddString("accounttype", "entrance");
    gate->AddString("kind", "gate");
    const GameObjectPtr carousel = Make(2);
    carousel->AddLong("fee", 3);
    carousel->AddLong("maxfee", 20);
    carousel->AddString("kind", "carousel");
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    EXPECT_TRUE(info->feeSpinControl->IsVisible());
    EXPECT_EQ(info->admissionChargeValueText->GetText(), L"12");
    EXPECT_EQ(info->admissionChargeValueText->GetToolTip(), L"Admission");
    EXPECT_EQ(info->admissionChargePicture->GetToolTip(), L"Admission");
    EXPECT_TRUE(info->equalizePricesButton->IsVisible());
    Focus(2);
    info->Refresh();
    EXPECT_EQ(info->admissionChargeValueText->GetText(), L"3");
    EXPECT_EQ(info->admissionChargeValueText->GetToolTip(), L"Fee");
    Make(3);
    Focus(3);
    // Object 3 has neither FEE nor MAXFEE, so the control and the button for equal prices have to
    // disappear although they were visible a moment ago.
    info->Refresh();
    EXPECT_FALSE(info->feeSpinControl->IsVisible());
    EXPECT_FALSE(info->equalizePricesButton->IsVisible());
}

TEST_F(GuiObjectInfoUpdateTest, TheFeeControlStepsOnItsListenerAndLetsTheTickGoOn)
{
    const GameObjectPtr gate = Make(1);
    gate->AddLong("fee", 10);
    gate->AddLong("maxfee", 24);
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    // Without the panel's own listeners the counters below would agree even if the fee listener
    // swallowed ticks.
    ASSERT_TRUE(info->listenersRegistered);
    // The panel's two listeners started on this tick; so do the two below, one on each side of
    // the fee listener: every one of them comes due on the same ticks.
    TickCounter before;
    TickCounter after;
    EventSystem* events = EVENTSYSTEM();
    // The interval of 12 is that of the fee listener; the last argument, 0 here and 2 for the
    // other counter, puts the two on either side of it.
    events->AddListener(
        "ObjectInfoTest::Before",
        NewCallback<MethodCallback1Param<TickCounter, bool, const EventData&>>(&before, &TickCounter::OnTick), evtTimer,
        0, 0, 12, 0);
    events->AddListener(
        "ObjectInfoTest::After",
        NewCallback<MethodCallback1Param<TickCounter, bool, const EventData&>>(&after, &TickCounter::OnTick), evtTimer,
        0, 0, 12, 2);
    // At an interval of 12, sixty ticks make the counters due several times. The exact number is
    // left open; what counts is that both got the same.
    RunTicks(60);
    EXPECT_GT(before.ticks, 0);
    EXPECT_EQ(after.ticks, before.ticks) << "a listener behind the fee listener lost its ticks";
    // The callbacks point at counters that live on this function's stack, so both listeners have
    // to go before the test returns.
    events->RemoveListener(evtTimer, "ObjectInfoTest::Before");
    events->RemoveListener(evtTimer, "ObjectInfoTest::After");

    EventData tick;
    tick.type = evtTimer;
    // The control learns its object on the listener's ticks before the player presses.
    EXPECT_FALSE(info->UpdateFee(tick));
    info->feeSpinControl->StartIncrease();
    std::vector<std::int32_t> fees;
    // Thirteen ticks cover all three phases: ten single steps from 10 to 20, one step of 5 that
    // would reach 25 and is held at 24, and two ticks at the limit that change nothing.
    for (int k = 0; k < 13; ++k)
    {
        EXPECT_FALSE(info->UpdateFee(tick)) << "a listener that answers true ends the tick";
        fees.push_back(*gate->LongAt(FEE));
    }
    // Steps of 1 for ten ticks, then 5, stopping at MAXFEE.
    EXPECT_EQ(fees, (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 24, 24}));
    // Ten single steps and the one from 20 to 24 make eleven changes; the two ticks at the limit
    // add none.
    EXPECT_EQ(world.clearedBlogs.size(), 11u) << "the guest book goes with every change, not at the limit";
    info->feeSpinControl->StopIncrease();
    info->feeSpinControl->StartDecrease();
    EXPECT_FALSE(info->UpdateFee(tick));
    // Letting go puts the step back to 1, so the fee falls from 24 to 23 and not by 5.
    EXPECT_EQ(*gate->LongAt(FEE), 23);
}

// The panel's askName is replaced, so OnEditName is followed from the name it offers to the
// variables it writes, without a dialog on screen.
TEST_F(GuiObjectInfoUpdateTest, RenamingThroughTheDialog)
{
    const GameObjectPtr lion = Make(1, {"animal"});
    lion->AddWString("objectname", L"Leo");
    const GameObjectPtr twin = Make(2, {"animal"});
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    info->maxObjectNameLength = 12;
    std::vector<std::wstring> offered;
    std::vector<std::int32_t> limits;
    std::wstring typed;
    int answer = 0;
    // Notes what the panel offered, then answers as the dialog would: 0 confirms and 1 cancels. It
    // holds typed and answer by reference, so setting them before a call is enough to script that
    // call.
    info->askName = [&](std::wstring& input, std::int32_t maxLength)
    {
        offered.push_back(input);
        limits.push_back(maxLength);
        input = typed;
        return answer;
    };
    typed = L"Cecil";
    answer = 1;
    info->OnEditName();
    EXPECT_EQ(*lion->WStringAt(OBJECTNAME), L"Leo") << "cancelled";
    // Cancelling must not leave the mark of a name given by the player either.
    EXPECT_FALSE(lion->HasBool(OBJECTNAMEUSERDEFINED));
    answer = 0;
    info->OnEditName();
    EXPECT_EQ(*lion->WStringAt(OBJECTNAME), L"Cecil");
    EXPECT_TRUE(lion->TestBool(OBJECTNAMEUSERDEFINED));
    EXPECT_EQ(info->objectNameText->GetText(), L"Cecil");
    // The old name is offered both times, since the cancelled first call changed nothing.
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Leo", L"Leo"}));
    EXPECT_EQ(limits, (std::vector<std::int32_t>{12, 12}));
    EXPECT_EQ(world.developerQuests, 0);

    // The developer word runs the developer action and still renames.
    typed = ToWide(GetApplication()->GetDeveloperWord());
    info->OnEditName();
    EXPECT_EQ(world.developerQuests, 1);
    EXPECT_EQ(*lion->WStringAt(OBJECTNAME), typed);

    // An object without a name gets its own variable; its kin keeps reading none.
    Focus(2);
    // The panel has to take up the new focus first, or the rename would go to the lion again.
    info->Refresh();
    typed = L"Nala";
    info->OnEditName();
    EXPECT_EQ(*twin->WStringAt(OBJECTNAME), L"Nala");
    EXPECT_EQ(offered.back(), L"");
    GameObjectPtr third;
    // An object created after the rename would come with the name "Nala" if it had been written
    // into data that objects of the type share.
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(third, L"thing", L"test", 3));
    EXPECT_FALSE(third->HasWString(OBJECTNAME));
    EXPECT_EQ(*lion->WStringAt(OBJECTNAME), ToWide(GetApplication()->GetDeveloperWord()));
}

// Here the real text dialog runs, so the limit is tested where the typing happens and not through
// a replaced askName.
TEST_F(GuiObjectInfoUpdateTest, TheTextEditDialogCutsANameOverTheLimit)
{
    WriteTable("menu/texteditdialog.txt", BundledMenuTable("texteditdialog"));
    for (const char* picture : {"background", "caption", "close", "field", "button"})
    {
        AddPicture(std::string("cast/menu/texteditdialog/") + picture + ".tga");
    }
    const GameObjectPtr lion = Make(1, {"animal"});
    lion->AddWString("objectname", L"Leo");
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    info->maxObjectNameLength = 6;
    // The dialog's own loop types the name and confirms it; anything left open is closed.
    std::vector<std::function<void()>> steps = {[this]
                                                {
                                                    for (wchar_t c : std::wstring(L"Marmaduke"))
                                                    {
                                                        TypeCharacter(static_cast<std::uint16_t>(c));
                                                    }
                                                },
                                                [this]
                                                {
                                                    PressKey(13);
                                                    ReleaseKey(13);
                                                }};
    std::size_t next = 0;
    // One call stands for one pass of the dialog's message loop, and each pass takes one step.
    // Once the steps are used up, it hides what is still in the foreground, so a dialog that did
    // not react to the keys cannot keep the test in its loop for ever.
    std::function<bool()> pump = [&]
    {
        if (next < steps.size())
        {
            steps[next++]();
            return true;
        }
        while (!Gui()->foregroundList.empty())
        {
            Gui()->foregroundList.front()->Hide();
        }
        return true;
    };
    Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
    info->OnEditName();
    // The callback was given the address of the local pump, so it has to be taken out before pump
    // goes out of scope.
    Gui()->processMessages.reset();
    // Both steps must have run, which shows that the dialog really went through its loop.
    EXPECT_EQ(next, steps.size());
    EXPECT_EQ(*lion->WStringAt(OBJECTNAME), L"LeoMar") << "the typed text follows the old name, cut at six";
    EXPECT_TRUE(lion->TestBool(OBJECTNAMEUSERDEFINED));
}

// Goes through the ways the panel finds its object (focus, a home's resident, a cell, a held
// object, a pinned object) and what it does when none of them gives one.
TEST_F(GuiObjectInfoUpdateTest, ThePanelClosesWhenNothingIsLeftToShow)
{
    Make(1, {"staff"});
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->IsShown());
    // The shown object goes: the next second's refresh hides the panel and its listeners.
    GAMEOBJECTMANAGER()->RemoveObject(1);
    EventData tick;
    tick.type = evtTimer;
    // Even the tick that closes the panel answers false, so listeners behind it still get theirs.
    EXPECT_FALSE(info->OnUpdateObjectinfoEvent(tick));
    EXPECT_FALSE(info->IsShown());
    EXPECT_FALSE(info->listenersRegistered);

    // A staff home without a resident, and with one.
    const GameObjectPtr home = Make(2);
    home->AddString("kind", "staffhome");
    Focus(2);
    info->Show();
    EXPECT_FALSE(info->IsShown());
    EXPECT_FALSE(info->listenersRegistered) << "hidden by its own show: no listener stays behind";
    const GameObjectPtr keeper = Make(3, {"staff"});
    home->AddULongList("linkedobjects", {3});
    info->Show();
    EXPECT_TRUE(info->IsShown());
    // The panel shows the resident (3) instead of the focused home (2).
    EXPECT_EQ(info->focusedObjectId, 3u);

    // A cell out of range resolves to nothing; a held object shows without id or cell; a pinned
    // object wins over everything.
    info->Hide();
    FOCUSSYSTEM()->ClearFocus();
    info->terrainCell = 123456;
    info->Show();
    EXPECT_FALSE(info->IsShown());
    // Takes the cell away again, so that the held object is the one thing left to show.
    info->terrainCell = -1;
    const GameObjectPtr held = Make(4, {"plant"});
    info->heldObject = held;
    info->Show();
    EXPECT_TRUE(info->IsShown());
    GameObjectPtr resolved;
    // Starts at true, so the check below proves that ResolveObject writes the flag and does not
    // just leave it alone.
    bool isCell = true;
    info->ResolveObject(resolved, isCell);
    EXPECT_EQ(resolved, held);
    EXPECT_FALSE(isCell);
    // The held object is still set, so this really is a choice between the two.
    info->pinnedObject = keeper;
    info->ResolveObject(resolved, isCell);
    EXPECT_EQ(resolved, keeper);
    info->Hide();
    // Hiding lets go of both objects; otherwise the next opening would show them again in place of
    // the focus.
    EXPECT_FALSE(info->heldObject);
    EXPECT_FALSE(info->pinnedObject);
}
