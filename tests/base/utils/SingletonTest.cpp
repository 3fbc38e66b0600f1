/*
 * Exercises the process-wide singleton registry: creation on first access, destruction newest
 * first, early deletion, duplicate registration and the count of used slots. PROBE creates a Probe
 * through AccessSingleton, and the destructor of that Probe writes its number to the list behind
 * DestructionOrder, so a test can read the order after DestroySingletons has run. Counted replaces
 * the automatic destroyer where a test registers an address by hand. The registry outlives a
 * single test, so the tests tear down what they registered before they end, and the full table is
 * tried in a child process.
 */
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& DestructionOrder()
{
    // Built on the first call and shared by all Probe types. It keeps its content between tests,
    // so a test that compares it must clear it first.
    static std::vector<std::string> order;
    return order;
}

// Each N gives a separate type and therefore a separate singleton, so one template supplies as
// many independent objects as a test needs.
template <int N> class Probe
{
public:
    Probe() = default;
    virtual ~Probe()
    {
        DestructionOrder().push_back("probe" + std::to_string(N));
        // Here this has the type Probe<N>*, the same type that PROBE passes to AccessSingleton.
        ReleaseSingleton(this);
    }
};

template <int N> Probe<N>* PROBE()
{
    return AccessSingleton<Probe<N>>();
}

// Holds a destroyer that counts how often it ran, for registrations made by hand.
struct Counted : Callback<void>
{
    // The counter is borrowed, not owned: it must outlive the registration, because the destroyer
    // writes to it when the registry runs it.
    explicit Counted(int* counter) : counter(counter) {}
    // Both entry points count, so the test need not know which one the registry calls; a destroyer
    // that ran twice would show as 2.
    void Invoke() override { ++*counter; }
    void Execute() override { ++*counter; }
    int* counter;
};
} // namespace

TEST(SingletonRegistry, DestroysNewestFirstAndSkipsEarlyDeleted)
{
    // The list is static and may hold names from an earlier run of these probes.
    DestructionOrder().clear();
    Probe<1>* first = PROBE<1>();
    PROBE<2>();
    PROBE<3>();
    EXPECT_EQ(first, PROBE<1>()) << "an accessor creates its object only once";

    DeleteSingleton<Probe<2>>(); // a system's own shutdown step
    EXPECT_FALSE(SingletonExists<Probe<2>>());
    DestroySingletons();

    // Probe 2 comes first because it was deleted by hand. Of the remaining two, 3 is newer than 1,
    // and 2 does not appear a second time.
    EXPECT_EQ(DestructionOrder(), (std::vector<std::string>{"probe2", "probe3", "probe1"}));
    EXPECT_FALSE(SingletonExists<Probe<1>>());
    EXPECT_FALSE(SingletonExists<Probe<3>>());
}

TEST(SingletonRegistry, ReRegistrationUsesANewEntryAndUnknownUnregisterIsHarmless)
{
    const std::size_t before = RegisteredSingletonSlots();
    PROBE<4>();
    DeleteSingleton<Probe<4>>();
    PROBE<4>();
    // Deleting one singleton does not give its slot back: the first registration of Probe<4> and
    // the second each count, which makes two.
    EXPECT_EQ(RegisteredSingletonSlots(), before + 2);

    int unrelated = 0;
    // The address was never registered, so the call must leave the live Probe<4> alone.
    UnregisterSingleton(&unrelated);
    EXPECT_TRUE(SingletonExists<Probe<4>>());
    DestroySingletons();
}

TEST(SingletonRegistry, DestroyingEverySingletonFreesTheirSlots)
{
    // Clears leftovers of earlier tests, so that the count taken next is the one DestroySingletons
    // returns to.
    DestroySingletons();
    const std::size_t before = RegisteredSingletonSlots();
    PROBE<5>();
    PROBE<6>();
    EXPECT_EQ(RegisteredSingletonSlots(), before + 2);
    DestroySingletons();
    EXPECT_EQ(RegisteredSingletonSlots(), before);
    // Many rounds of a test program's set-up and tear-down never fill the table.
    for (std::size_t round = 0; round < kMaxSingletons; ++round)
    {
        // Two registrations a round make 2 * kMaxSingletons in total, which fits only if
        // DestroySingletons frees the slots.
        PROBE<5>();
        PROBE<6>();
        DestroySingletons();
    }
    PROBE<5>();
    EXPECT_EQ(RegisteredSingletonSlots(), before + 1);
    DestroySingletons();
    EXPECT_FALSE(SingletonExists<Probe<5>>());
}

TEST(SingletonRegistry, DestroyingEverythingEmptiesTheTableForTheNextRound)
{
    // More rounds than the table has entries: each round's singletons get entries again.
    for (std::size_t round = 0; round < kMaxSingletons + 5; ++round)
    {
        PROBE<5>();
        ASSERT_TRUE(SingletonExists<Probe<5>>());
        DestroySingletons();
        ASSERT_FALSE(SingletonExists<Probe<5>>()) << "round " << round;
        ASSERT_EQ(RegisteredSingletonSlots(), 0u);
    }
}

TEST(SingletonRegistry, DuplicateRegistrationKeepsTheFirstDestroyer)
{
    int object = 0;
    int firstRuns = 0;
    int secondRuns = 0;
    auto* first = NewCallback<Counted>(&firstRuns);
    auto* second = NewCallback<Counted>(&secondRuns);
    // The object's address is the key; the int itself is never used.
    EXPECT_TRUE(RegisterSingleton(&object, first));
    EXPECT_FALSE(RegisterSingleton(&object, second));
    // A refused registration does not take over the callback, so the caller still has to free it.
    // The accepted one is left to the registry.
    FreeCallback(second);
    DestroySingletons();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);
}

// EXPECT_EXIT runs the block in a child process, so the parent's table stays as it was. The
// child's variables are lost with it, so the exit code carries the verdict.
TEST(SingletonRegistryDeathTest, FullTableIgnoresFurtherRegistrations)
{
    // The table is process-wide and never reused, so fill it in a child process.
    EXPECT_EXIT(
        {
            static int objects[kMaxSingletons + 1];
            int runs = 0;
            while (RegisteredSingletonSlots() < kMaxSingletons)
            {
                // The slot count doubles as the index, which gives each registration its own
                // address. The last array element is kept for the registration that must be
                // refused.
                const std::size_t slot = RegisteredSingletonSlots();
                RegisterSingleton(&objects[slot], NewCallback<Counted>(&runs));
            }
            auto* extra = NewCallback<Counted>(&runs);
            const bool stored = RegisterSingleton(&objects[kMaxSingletons], extra);
            DestroySingletons();
            std::exit(!stored && runs == static_cast<int>(kMaxSingletons) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
