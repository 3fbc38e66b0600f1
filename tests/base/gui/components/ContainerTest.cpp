// Containers: the child list, lookups, the per-frame update, the grid, input through nested
// containers, and the show states with the modal loop.
#include "GuiFixture.h"

#include "base/Application/EventSystem.h"
#include "base/gui/controllers/ControllerWait.h"
#include "base/gui/controls/Button.h"
#include "base/utils/ErrorImpl.h"

#include <functional>
#include <memory>

using namespace gui;

namespace
{
// A component whose update runs a test's function (deleting or adding siblings).
class Probe : public Component
{
public:
    // Passing the parent to Component's constructor is enough to enter its child list, so tests
    // create probes without calling AddChild. With no function given, a probe only counts its
    // updates.
    Probe(Container* parent, std::function<void(Probe&)> onUpdate = {})
        : Component(parent, GuiTypePicture), m_onUpdate(std::move(onUpdate))
    {
    }
    void Update() override
    {
        // The count goes up before the function runs, so a function that wants to act only once
        // can test for updates == 1.
        ++updates;
        if (m_onUpdate)
        {
            m_onUpdate(*this);
        }
    }
    int updates = 0;

private:
    std::function<void(Probe&)> m_onUpdate;
};

// Runs a function object as a bool callback (processMessages) or a plain one.
class LoopStep : public Callback<bool>
{
public:
    // Only the pointer is kept: the function object belongs to the test and must outlive the
    // callback. Invoke and Execute do the same, so it does not matter through which of them the
    // callback is run.
    explicit LoopStep(std::function<bool()>* body) : m_body(body) {}
    bool Invoke() override { return (*m_body)(); }
    bool Execute() override { return (*m_body)(); }

private:
    std::function<bool()>* m_body;
};

// The counterpart without a result, used for the manager's frame step and for event handlers. It
// borrows its function object in the same way.
class FrameStep : public Callback<void>
{
public:
    explicit FrameStep(std::function<void()>* body) : m_body(body) {}
    void Invoke() override { (*m_body)(); }
    void Execute() override { (*m_body)(); }

private:
    std::function<void()>* m_body;
};

// The console hook is a plain function and can carry no state, so the lines go to a global. A test
// that reads them clears the list first, since it outlives the single test.
std::vector<std::wstring> g_consoleLines;

void RecordConsole(std::wstring line)
{
    g_consoleLines.push_back(std::move(line));
}

class ContainerTest : public GuiTest
{
protected:
    // A top-level container the manager does not adopt when it is shown.
    static std::unique_ptr<Container> Loose(const wchar_t* name)
    {
        auto container = std::make_unique<Container>(nullptr, GuiTypeContainer);
        container->name = name;
        // With showOnTop set, Show would make the manager the parent, and the manager deletes its
        // children. The unique_ptr returned here must stay the only owner.
        container->showOnTop = false;
        return container;
    }
};
} // namespace

// Follows the child list through adding, reordering, moving between two containers and deletion.
// The list order matters throughout: the front entry is the first one.
TEST_F(ContainerTest, ChildrenEnterTheListOnceAndMoveToTheFront)
{
    auto root = Loose(L"root");
    auto other = Loose(L"other");
    auto* a = new Component(root.get(), GuiTypePicture);
    // b starts without a parent, unlike a, so the AddChild calls below are what put it in the
    // list.
    auto* b = new Component(nullptr, GuiTypePicture);
    EXPECT_TRUE(root->AddChild(b, true, false));
    // Adding a child that is already there succeeds but leaves a single entry, as the list
    // compared below shows.
    EXPECT_TRUE(root->AddChild(b, true, false));
    EXPECT_FALSE(root->AddChild(nullptr, true, true));
    EXPECT_EQ(root->children, (std::vector<Component*>{a, b}));
    root->BringChildToFront(b);
    EXPECT_EQ(root->children, (std::vector<Component*>{b, a}));

    // Without reparenting the child believes in its old parent.
    auto* c = new Component(other.get(), GuiTypePicture);
    // The second argument asks for reparenting and the third for a place at the front. With no
    // reparenting, c stands in both lists at once while its parent remains other.
    root->AddChild(c, false, true);
    EXPECT_EQ(c->parent, other.get());
    EXPECT_TRUE(other->HasChild(c));
    EXPECT_EQ(root->children.front(), c);
    // Takes c out of root's list again, so that root really meets a child it does not hold in the
    // next step.
    root->RemoveChildEntries(c);

    // BringChildToFront of a stranger adopts it.
    root->BringChildToFront(c);
    EXPECT_EQ(c->parent, root.get());
    EXPECT_FALSE(other->HasChild(c));
    EXPECT_EQ(root->children.front(), c);

    // A child not owned survives DeleteChildren, parentless.
    Component kept(root.get(), GuiTypePicture);
    // kept lives on the stack, so DeleteChildren must let go of it without deleting it; clearing
    // ownedByParent brings that about.
    kept.ownedByParent = false;
    root->DeleteChildren();
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(kept.parent, nullptr);
}

// Three children share the name "ok" at two depths and with two kinds, so each lookup shows which
// of name, kind and order decides.
TEST_F(ContainerTest, FindChildSearchesDepthFirstFrontFirst)
{
    auto root = Loose(L"root");
    auto* panel = new Container(root.get(), GuiTypeContainer);
    panel->name = L"panel";
    auto* deep = new Component(panel, GuiTypeButton);
    deep->name = L"ok";
    auto* shallow = new Component(root.get(), GuiTypeButton);
    shallow->name = L"ok";
    auto* text = new Component(root.get(), GuiTypeText);
    text->name = L"ok";

    // The last two arguments ask for a placeholder when nothing is found and for a warning. The
    // search goes down into the panel before it looks at the panel's next sibling, so deep wins
    // over shallow although it lies one level lower.
    EXPECT_EQ(root->FindChild(L"ok", GuiTypeButton, false, false), deep) << "the panel comes first";
    EXPECT_EQ(root->FindChild(L"ok", GuiTypeText, false, false), text);
    EXPECT_EQ(root->FindChild(L"OK", GuiTypeButton, false, false), nullptr) << "names compare exactly";
    // The search includes the container it is called on, not just what lies below it.
    EXPECT_EQ(root->FindChild(L"root", GuiTypeContainer, false, false), root.get());
    EXPECT_EQ(root->FindChild(L"panel", GuiTypeContainer, false, false), panel);

    std::vector<Component*> buttons;
    root->CollectByType(buttons, GuiTypeButton);
    EXPECT_EQ(buttons, (std::vector<Component*>{deep, shallow}));

    // The kind numbers no class uses find nothing.
    for (const GuiTypeId unused : {2, 25, 26})
    {
        std::vector<Component*> found;
        root->CollectByType(found, unused);
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(root->FindChild(L"ok", unused, false, false), nullptr);
    }

    // A missing child that should be made is reported and a nameless, zero-sized placeholder of
    // the kind stands in; asking again makes another. A kind the factory lacks gives null.
    g_consoleLines.clear();
    ERROR()->consoleEnabled = true;
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&RecordConsole));
    const std::size_t before = root->children.size();
    // The lookups so far, including those that found nothing, were made without asking for a
    // placeholder, so the flag is still clear.
    EXPECT_FALSE(root->childCreated);
    Component* first = root->FindChild(L"missing", GuiTypeButton, true, true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<Button*>(first), nullptr);
    EXPECT_EQ(first->parent, root.get());
    EXPECT_TRUE(first->name.empty());
    EXPECT_EQ(first->pixelWidth, 0);
    EXPECT_EQ(first->pixelHeight, 0);
    EXPECT_TRUE(root->childCreated);
    // The placeholder has no name, so a second search for "missing" cannot match it and has to
    // make a new one.
    Component* second = root->FindChild(L"missing", GuiTypeButton, true, true);
    EXPECT_NE(second, first);
    EXPECT_EQ(root->children.size(), before + 2);
    // No placeholder is made for this kind, so the child count stays put, but the failed lookup is
    // still reported and gives the third console line.
    EXPECT_EQ(root->FindChild(L"field", GuiTypeEditText, true, true), nullptr);
    EXPECT_EQ(root->children.size(), before + 2);
    // The hook is removed before the assertion on the number of lines, because a failing ASSERT
    // leaves the test at once and would skip this call.
    ERROR()->SetConsoleHook(nullptr);
    ASSERT_EQ(g_consoleLines.size(), 3u);
    EXPECT_NE(g_consoleLines[0].find(L"GUI Warning: Container [root] could not get [missing]"), std::wstring::npos);
    EXPECT_NE(g_consoleLines[2].find(L"GUI Warning: Container [root] could not get [field]"), std::wstring::npos);

    // Without warnings nothing is reported, yet the placeholder comes.
    auto quiet = Loose(L"quiet");
    EXPECT_NE(quiet->FindChild(L"label", GuiTypeText, true, false), nullptr);
    // childCreated goes with the warning, not with the making of a placeholder: here one was made
    // and the flag stays false.
    EXPECT_FALSE(quiet->childCreated);
}

TEST_F(ContainerTest, UpdateSortsStablyAndWalksACopyOfTheChildren)
{
    auto root = Loose(L"root");
    auto* first = new Probe(root.get());
    auto* zero = new Probe(root.get());
    auto* second = new Probe(root.get());
    // Higher keys come first and equal keys keep their order of insertion: 5, 0, 5 becomes first,
    // second, zero.
    first->sortKey = 5;
    zero->sortKey = 0;
    second->sortKey = 5;
    root->Update();
    EXPECT_EQ(root->children, (std::vector<Component*>{first, second, zero}));

    // A child that deletes a sibling behind it and adds a new one: the deleted one is skipped,
    // the new one waits for the next update.
    Probe* added = nullptr;
    auto* killer = new Probe(root.get(),
                             [&](Probe& self)
                             {
                                 // Runs only on the first update. zero is gone after that, so a
                                 // second pass through here would delete it twice.
                                 if (self.updates == 1)
                                 {
                                     delete zero;
                                     added = new Probe(root.get());
                                 }
                             });
    // Key 9 sorts the killer ahead of the keys 5, 5 and 0, so zero still lies ahead in the walk
    // when it is deleted.
    killer->sortKey = 9;
    root->Update();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->updates, 0);
    // first comes after the killer and still gets its update: changing the list in mid-walk costs
    // the remaining siblings nothing.
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(root->children.size(), 4u) << "killer, first, second and the added one";
    root->Update();
    EXPECT_EQ(added->updates, 1);

    // A child that deletes the container itself ends the walk there.
    auto doomed = std::make_unique<Container>(nullptr, GuiTypeContainer);
    doomed->showOnTop = false;
    // The lambda empties doomed while Update is still running, so the call below goes through a
    // plain pointer taken beforehand.
    Container* doomedRaw = doomed.get();
    new Probe(doomedRaw, [&](Probe&) { doomed.reset(); });
    // Stands after the deleting probe in the list. It goes with the container, so a walk that
    // carried on would touch a destroyed child.
    auto* behind = new Probe(doomedRaw);
    (void)behind;
    doomedRaw->Update();
    EXPECT_EQ(doomed, nullptr);

    // Hidden subtrees are not updated.
    root->visible = false;
    root->Update();
    // Still the three updates from the earlier calls; the one made while root was hidden added
    // none.
    EXPECT_EQ(first->updates, 3);
}

TEST_F(ContainerTest, TheGridPlacesChildrenRowByRow)
{
    auto root = Loose(L"grid");
    root->SetPixelRect(0, 0, 1000, 1000, false);
    root->SetNrColls(2);
    // Raising the count keeps the existing widths and gives only the new columns an equal share:
    // two of 1/2 stay, two of 1/4 are added.
    root->SetNrColls(4);
    EXPECT_EQ(root->columnWidths, (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f}));

    root->SetNrColls(3);
    root->columnWidths = {0.2f, 0.3f, 0.1f};
    root->gridLeft = 0.05f;
    root->gridTop = 0.1f;
    root->columnSpacing = 0.01f;
    root->rowHeight = 0.2f;
    root->rowSpacing = 0.02f;
    // Called after the layout fields are set, so that the first child lands at the new gridLeft
    // and gridTop.
    root->ResetGrid();
    std::vector<Component*> cells;
    // Four children on three columns: the last one has to wrap to a second row.
    for (int i = 0; i < 4; ++i)
    {
        cells.push_back(new Component(nullptr, GuiTypePicture));
        root->AddToGrid(cells.back(), false, false);
    }
    // A column starts after the widths and gaps to its left: 0.05 + 0.01 + 0.2 = 0.26 for the
    // second, 0.05 + 0.02 + 0.5 = 0.57 for the third. The second row starts one height and one row
    // gap lower, at 0.1 + 0.02 + 0.2 = 0.32.
    const struct
    {
        float x;
        float y;
        float width;
    } expected[] = {{0.05f, 0.1f, 0.2f},
                    {0.05f + 0.01f + 0.2f, 0.1f, 0.3f},
                    {0.05f + 2 * 0.01f + 0.2f + 0.3f, 0.1f, 0.1f},
                    {0.05f, 0.1f + 0.02f + 0.2f, 0.2f}};
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_FLOAT_EQ(cells[i]->relX, expected[i].x) << i;
        EXPECT_FLOAT_EQ(cells[i]->relY, expected[i].y) << i;
        EXPECT_FLOAT_EQ(cells[i]->relWidth, expected[i].width) << i;
        EXPECT_FLOAT_EQ(cells[i]->relHeight, 0.2f) << i;
        EXPECT_EQ(cells[i]->parent, root.get());
    }
    EXPECT_FLOAT_EQ(root->GetGridWidth(), 0.6f + 2 * 0.02f);

    // Keep size: only the position is set.
    auto* sized = new Component(nullptr, GuiTypePicture);
    // 900 pixels in a container 1000 wide are 0.9, which must survive although the cell, the
    // second of the second row, is only 0.3 wide.
    sized->SetPixelSize(900, 100, false);
    root->AddToGrid(sized, true, true);
    EXPECT_FLOAT_EQ(sized->relX, 0.05f + 0.01f + 0.2f);
    EXPECT_FLOAT_EQ(sized->relWidth, 0.9f);
    EXPECT_EQ(root->children.front(), sized);
}

TEST_F(ContainerTest, AGridWithoutColumnsAddsChildrenUnplaced)
{
    g_consoleLines.clear();
    ERROR()->consoleEnabled = true;
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&RecordConsole));
    // -1 stands for never calling SetNrColls at all; 0 calls it with a valid count first and then
    // with one that takes the columns away again.
    for (const std::int32_t count : {-1, 0})
    {
        auto root = Loose(L"grid");
        if (count >= 0)
        {
            root->SetNrColls(3);
            root->SetNrColls(count); // below 1: as if never set
        }
        auto* child = new Component(nullptr, GuiTypePicture);
        child->SetRelRect(0.3f, 0.4f, 0.5f, 0.6f, false);
        root->AddToGrid(child, false, false);
        // Without columns there is no next cell: the call is reported and gridColumn stays at 0.
        root->NextGridCell();
        EXPECT_EQ(child->parent, root.get());
        EXPECT_FLOAT_EQ(child->relX, 0.3f);
        EXPECT_FLOAT_EQ(child->relWidth, 0.5f);
        EXPECT_EQ(root->gridColumn, 0);
    }
    ERROR()->SetConsoleHook(nullptr);
    // Two rounds, each with one AddToGrid and one NextGridCell, give four reports.
    EXPECT_EQ(g_consoleLines.size(), 4u);
    for (const std::wstring& line : g_consoleLines)
    {
        EXPECT_NE(line.find(L"Did not call SetNrColls for GUI::Container"), std::wstring::npos);
    }
}

TEST_F(ContainerTest, ContentSizeCountsFromTheContainersCorner)
{
    auto root = Loose(L"content");
    root->SetPixelRect(100, 50, 10, 10, false);
    std::int32_t width = 0;
    std::int32_t height = 0;
    root->GetContentSize(4, width, height);
    // The size is the margin plus the furthest child edge minus the container's own corner. With
    // no children that edge counts as 0, so the results are negative: 4 - 100 = -96 and 4 - 50 =
    // -46.
    EXPECT_EQ(width, -96);
    EXPECT_EQ(height, -46);
    auto* child = new Component(root.get(), GuiTypePicture);
    child->SetPixelRect(120, 60, 200, 30, false);
    root->GetContentSize(4, width, height);
    // The child's right edge is 120 + 200 = 320 and its bottom edge 60 + 30 = 90, which gives 224
    // by 44.
    EXPECT_EQ(width, 4 + 320 - 100);
    EXPECT_EQ(height, 4 + 90 - 50);
}

// The tree is root with panel in front of back, and front inside panel. The last argument of each
// input call says whether the input was already handled, and the result says whether it is handled
// now.
TEST_F(ContainerTest, InputReachesNestedChildrenFrontFirstWithTheHandledFlag)
{
    auto root = Loose(L"root");
    root->SetPixelRect(0, 0, 200, 200, true);
    auto* back = new Component(root.get(), GuiTypeButton);
    back->SetPixelRect(10, 10, 100, 100, false);
    auto* panel = new Container(nullptr, GuiTypeContainer);
    // Added at the front, so the panel and its button get input before back, although back was
    // created earlier.
    root->AddChild(panel, true, true);
    panel->SetPixelRect(0, 0, 150, 150, false);
    auto* front = new Component(panel, GuiTypeButton);
    front->SetPixelRect(20, 20, 50, 50, false);
    TakeEvents();

    // The front button inside the panel takes the press; the back one sees it handled.
    EXPECT_TRUE(root->MousePressL(30, 30, false));
    EXPECT_TRUE(front->pressedLeft);
    EXPECT_FALSE(back->pressedLeft);

    // A move over both: only the front one hovers.
    EXPECT_TRUE(root->MouseMove(30, 30, false));
    EXPECT_TRUE(front->mouseOver);
    EXPECT_FALSE(back->mouseOver);

    // Every press ends on the release, wherever it is.
    EXPECT_FALSE(root->MouseReleaseL(190, 190, false));
    EXPECT_FALSE(front->pressedLeft);

    // Outside the panel its children see the press as taken.
    EXPECT_TRUE(root->MousePressL(105, 105, false)) << "the back button, outside the front one";
    EXPECT_TRUE(back->pressedLeft);
    EXPECT_FALSE(front->pressedLeft);
    root->MouseReleaseL(0, 0, false);

    // Keys: nothing handled passes; a handled key reaches nobody.
    front->AddHotKey(70);
    back->AddHotKey(70);
    EXPECT_FALSE(root->KeyPress(70, true));
    EXPECT_FALSE(front->IsKeyHeld(70));
    // Unlike a mouse press, a key press is not used up by the first taker: both buttons record the
    // key as held, and the call still returns false.
    EXPECT_FALSE(root->KeyPress(70, false));
    EXPECT_TRUE(front->IsKeyHeld(70));
    EXPECT_TRUE(back->IsKeyHeld(70));

    // Disabled and invisible containers take nothing.
    panel->SetEnabled(false);
    EXPECT_FALSE(front->enabled) << "the flag goes down the tree";
    EXPECT_FALSE(panel->MousePressL(30, 30, false));
    panel->visible = false;
    EXPECT_FALSE(panel->MouseMove(30, 30, false));
}

TEST_F(ContainerTest, ShowAndHideRunThroughTheirStates)
{
    auto window = Loose(L"window");
    Gui()->onContainerShown.reset(NewCallback<FunctionCallback1Param<void, const std::string&>>(
        [](const std::string& name) { EXPECT_EQ(name, "window"); }));
    // The finishing steps refresh the hover, which delivers the queue: the events are recorded as
    // they are delivered.
    std::vector<GuiEventId> delivered;
    // Each handler keeps a plain pointer to its function, so every function sits in its own heap
    // object: its address stays the same when the vector grows.
    std::vector<std::unique_ptr<std::function<void()>>> bodies;
    for (const GuiEventId id : {GuiEventShow, GuiEventShowFinished, GuiEventHide, GuiEventHideFinished})
    {
        bodies.push_back(std::make_unique<std::function<void()>>([&delivered, id] { delivered.push_back(id); }));
        window->AddEventHandler(id, NewCallback<FrameStep>(bodies.back().get()));
    }
    window->visible = false;
    // Each row starts from the state the row before it left, so the order of the rows matters. A
    // repeated Show sends no second event, while a repeated Hide does. Show can turn a running
    // hide around, and FinishHide ends in hidden even straight from showing.
    const struct
    {
        const char* what;
        void (Container::*step)();
        std::vector<GuiEventId> events;
        bool showing, shown, hiding, hidden, visible;
    } steps[] = {
        {"show", &Container::Show, {GuiEventShow}, true, false, false, false, true},
        {"show while showing", &Container::Show, {}, true, false, false, false, true},
        {"finish show", &Container::FinishShow, {GuiEventShowFinished}, false, true, false, false, true},
        {"show while shown", &Container::Show, {}, false, true, false, false, true},
        {"hide", &Container::Hide, {GuiEventHide}, false, false, true, false, true},
        {"hide again", &Container::Hide, {GuiEventHide}, false, false, true, false, true},
        {"show while hiding", &Container::Show, {GuiEventShow}, true, false, false, false, true},
        {"finish hide", &Container::FinishHide, {GuiEventHideFinished}, false, false, false, true, false},
    };
    for (const auto& s : steps)
    {
        delivered.clear();
        ((*window).*s.step)();
        // Delivers whatever the step left in the queue, so that Show and Hide can be compared in
        // the same way as the finishing steps.
        Gui()->DispatchEvents();
        EXPECT_EQ(delivered, s.events) << s.what;
        EXPECT_EQ(window->showing, s.showing) << s.what;
        EXPECT_EQ(window->shown, s.shown) << s.what;
        EXPECT_EQ(window->hiding, s.hiding) << s.what;
        EXPECT_EQ(window->hidden, s.hidden) << s.what;
        EXPECT_EQ(window->visible, s.visible) << s.what;
    }

    // Hide clears the focus even when it lies elsewhere.
    Component elsewhere(nullptr, GuiTypeButton);
    elsewhere.SetFocus();
    Gui()->pendingFocus = &elsewhere;
    window->Hide();
    EXPECT_EQ(Gui()->focused, nullptr);
    EXPECT_EQ(Gui()->pendingFocus, nullptr);
}

TEST_F(ContainerTest, ShowOnTopAttachesToTheManagerAndStartsControllers)
{
    // showOnTop keeps its default here, unlike in Loose. Show hands the layer to the manager,
    // which is why a plain pointer is used and not a unique_ptr.
    auto* layer = new Container(nullptr, GuiTypeContainer);
    auto* wait = new ControllerWait(layer);
    wait->duration = 3;
    layer->Show();
    EXPECT_EQ(layer->parent, Gui());
    EXPECT_EQ(Gui()->children.front(), layer);
    EXPECT_TRUE(wait->started) << "Show runs one update at once";
    // The manager owns it now and deletes it with its children.
}

TEST_F(ContainerTest, AModalContainerRunsItsLoopUntilHidden)
{
    Manager* manager = Gui();
    auto backdrop = std::make_unique<Container>(nullptr, GuiTypeContainer);
    backdrop->showOnTop = false;
    // release gives up the unique_ptr's hold, so the manager's pointer stays valid after this
    // test's local is gone.
    manager->modalBackdrop = backdrop.release();
    auto first = Loose(L"first");
    auto second = Loose(L"second");
    first->modal = true;
    second->modal = true;
    // A starting level that differs from the 3 seen inside the loop lets the test tell a restored
    // level from one left behind.
    EVENTSYSTEM()->SetCallbackLevel(1);

    // The loop pumps messages; the frame step runs when none was pending. The first container
    // shows the second from inside its loop; the second hides itself, then the first.
    int pumps = 0;
    int frames = 0;
    std::function<bool()> pump = [&]
    {
        ++pumps;
        EXPECT_EQ(EVENTSYSTEM()->GetCallbackLevel(), 3);
        // An odd pump reports no message and lets a frame run; an even one reports a message and
        // holds the frame back. So pump 1 leads to frame 1, pump 3, in the nested loop, to frame
        // 2, and pump 5, back in the outer loop, to frame 3.
        return pumps % 2 == 0;
    };
    std::function<void()> frame = [&]
    {
        // Counted before the branches because this function is entered again from within itself:
        // the nested loop runs frame 2 while frame 1 is still waiting for second->Show to return.
        ++frames;
        if (frames == 1)
        {
            EXPECT_EQ(manager->foregroundList, std::vector<Container*>{first.get()});
            EXPECT_TRUE(manager->modalBackdrop->showing);
            second->Show(); // nested loop
            // Reached only after second has been hidden in frame 2, so its entry has already left
            // the list.
            EXPECT_EQ(manager->foregroundList, std::vector<Container*>{first.get()});
            EXPECT_TRUE(manager->modalBackdrop->showing) << "still one modal container left";
        }
        else if (frames == 2)
        {
            // The container shown last stands at the front of the list.
            EXPECT_EQ(manager->foregroundList, (std::vector<Container*>{second.get(), first.get()}));
            second->Hide();
        }
        else if (frames == 3)
        {
            first->Hide();
        }
    };
    // Both callbacks must be in place before Show, which does not return until the loop has ended.
    // They point at locals of this test.
    manager->processMessages.reset(NewCallback<LoopStep>(&pump));
    manager->updateFrame.reset(NewCallback<FrameStep>(&frame));
    first->Show();
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(first->modalLoopRunning);
    EXPECT_TRUE(manager->foregroundList.empty());
    EXPECT_TRUE(manager->modalBackdrop->hiding) << "hidden with the last modal container";
    EXPECT_EQ(EVENTSYSTEM()->GetCallbackLevel(), 1) << "restored";

    // Without the application's callbacks the loop cannot wait and is not entered.
    manager->processMessages.reset();
    manager->updateFrame.reset();
    auto third = Loose(L"third");
    third->modal = true;
    // Returns at once: with neither callback set there is nothing to wait with, so the level is
    // left as it was too.
    third->Show();
    EXPECT_FALSE(third->modalLoopRunning);
    EXPECT_EQ(EVENTSYSTEM()->GetCallbackLevel(), 1);
    third->Hide();
}
