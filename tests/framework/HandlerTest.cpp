/*
 * Pins down when two handlers are equal and how a list runs them. Equality comes from the owner
 * and the operation, which lets a caller remove a handler by building an equal one. A list keeps
 * duplicates, runs them in the order added, and works on a snapshot, so handlers may change, clear
 * or even destroy the list that is calling them. Empty handlers can be called without effect and
 * are not taken into a list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Handler.h"
#include "framework/HandlerList.h"

namespace {

// Records which of its operations ran, in order, into a shared journal.
struct Recorder {
    // Shared by several recorders and not owned, so the entries show the order of calls across
    // objects.
    std::vector<std::string>* journal;
    std::string name;
    void Ping() { journal->push_back(name + ".Ping"); }
    void Pong() { journal->push_back(name + ".Pong"); }
    void Take(int value) { journal->push_back(name + ".Take" + std::to_string(value)); }
    void Peek() const { journal->push_back(name + ".Peek"); }
};

// Counts the calls to the free function, which has no object to record into. It is never reset, so
// the check for exactly 1 relies on a single test calling FreePing.
int g_freeCalls = 0;
void FreePing() {
    ++g_freeCalls;
}
void OtherFreePing() {}

TEST(HandlerTest, IdentityIsOwnerPlusOperation) {
    std::vector<std::string> journal;
    Recorder a{&journal, "a"}, b{&journal, "b"};

    EXPECT_EQ(Handler<>::Of(&a, &Recorder::Ping), Handler<>::Of(&a, &Recorder::Ping));
    // The same method on another object, and then another method on the same object, each make a
    // different handler.
    EXPECT_FALSE(Handler<>::Of(&a, &Recorder::Ping) == Handler<>::Of(&b, &Recorder::Ping));
    EXPECT_FALSE(Handler<>::Of(&a, &Recorder::Ping) == Handler<>::Of(&a, &Recorder::Pong));
    EXPECT_EQ(Handler<>::Of(&a, &Recorder::Peek), Handler<>::Of(&a, &Recorder::Peek));
    // Free functions compare by address, whether written with or without the ampersand.
    EXPECT_EQ(Handler<>(&FreePing), Handler<>(FreePing));
    EXPECT_FALSE(Handler<>(&FreePing) == Handler<>(&OtherFreePing));

    // A lambda handler equals its copies only, even when built from the same lambda object.
    auto fn = [] {};
    Handler<> first(fn);
    Handler<> copy = first;
    EXPECT_EQ(first, copy);
    // A new handler made from the same lambda is different, so whoever wants to remove a lambda
    // handler later must keep a copy of the original.
    EXPECT_FALSE(first == Handler<>(fn));

    // Keyed handlers take the identity the caller gives, whatever they hold.
    int owner = 0;
    // The two lambdas have different types, yet owner and key agree, so the handlers are equal.
    // With keys 7 and 8 they differ even though the owner is the same.
    EXPECT_EQ(Handler<>::Keyed(&owner, 7, [] {}),
              Handler<>::Keyed(&owner, 7, [x = 1] { (void)x; }));
    EXPECT_FALSE(Handler<>::Keyed(&owner, 7, [] {}) == Handler<>::Keyed(&owner, 8, [] {}));
}

TEST(HandlerTest, CallsItsOperationWithTheArguments) {
    std::vector<std::string> journal;
    Recorder a{&journal, "a"};
    const Recorder& constA = a;
    Handler<>::Of(&a, &Recorder::Ping)();
    Handler<int>::Of(&a, &Recorder::Take)(3);
    // A const object can be the target as long as the method is const too.
    Handler<>::Of(&constA, &Recorder::Peek)();
    int sum = 0;
    Handler<int, int>([&sum](int x, int y) { sum = x + y; })(2, 5);
    Handler<>{&FreePing}();

    EXPECT_EQ(journal, (std::vector<std::string>{"a.Ping", "a.Take3", "a.Peek"}));
    EXPECT_EQ(sum, 7);
    EXPECT_EQ(g_freeCalls, 1);
}

// The four ways to have no target are a default handler, a null object, a null function pointer
// and an empty std::function. All end up as the same harmless empty handler.
TEST(HandlerTest, MissingTargetsGiveAnEmptyHandlerThatListsIgnore) {
    Recorder* nobody = nullptr;
    void (*noFunction)() = nullptr;
    std::function<void()> noCallable;
    std::vector<Handler<>> empties = {Handler<>(), Handler<>::Of(nobody, &Recorder::Ping),
                                      Handler<>(noFunction), Handler<>(noCallable)};
    HandlerList<> list;
    for (const auto& h : empties) {
        EXPECT_FALSE(h);
        h();  // does nothing
        list.Add(h);
    }
    EXPECT_EQ(list.Count(), 0u);
    list.Invoke();
}

// A list of recorders' handlers with a journal of the calls.
class HandlerListTest : public ::testing::Test {
  protected:
    std::vector<std::string> journal;
    Recorder a{&journal, "a"}, b{&journal, "b"};
    HandlerList<> list;
    // Builds a new handler on every call, so each Remove in these tests depends on equality and
    // not on a kept copy.
    Handler<> aPing() { return Handler<>::Of(&a, &Recorder::Ping); }
    Handler<> bPing() { return Handler<>::Of(&b, &Recorder::Ping); }
    // Clears the journal before invoking, so the result covers this run alone.
    std::vector<std::string> Run() {
        journal.clear();
        list.Invoke();
        return journal;
    }
};

using Calls = std::vector<std::string>;

TEST_F(HandlerListTest, DuplicatesRunTwiceAndRemoveTakesTheLastEqualOne) {
    list.Add(aPing());
    list.Add(bPing());
    list.Add(aPing());
    EXPECT_EQ(Run(), (Calls{"a.Ping", "b.Ping", "a.Ping"}));

    EXPECT_TRUE(list.Remove(aPing()));  // built anew, equal to the ones added
    // The copy added last is gone. Had the first one been taken, the order would be b before a.
    EXPECT_EQ(Run(), (Calls{"a.Ping", "b.Ping"}));

    // Remove reports whether it found an equal handler; b was added with Ping and not with Pong.
    EXPECT_FALSE(list.Remove(Handler<>::Of(&b, &Recorder::Pong)));
    EXPECT_EQ(Run(), (Calls{"a.Ping", "b.Ping"}));

    EXPECT_TRUE(list.Remove(aPing()));
    EXPECT_TRUE(list.Remove(bPing()));
    EXPECT_FALSE(list.Remove(bPing()));
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(Run(), Calls{});
}

TEST_F(HandlerListTest, ChangesDuringACallApplyFromTheNextCall) {
    list.Add([this] {
        journal.push_back("first");
        list.Remove(bPing());                          // later in this run: still called now
        list.Add(Handler<>::Of(&a, &Recorder::Pong));  // not called in this run
    });
    list.Add(bPing());
    EXPECT_EQ(Run(), (Calls{"first", "b.Ping"}));
    // One removed and one added: the lambda and a.Pong remain.
    EXPECT_EQ(list.Count(), 2u);
    // Second run: b is gone, a.Pong was added (and the first handler adds another a.Pong).
    EXPECT_EQ(Run(), (Calls{"first", "a.Pong"}));
    // The second run found no b.Ping to remove and added another a.Pong: the lambda and two
    // copies.
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(HandlerListTest, AHandlerMayClearOrDestroyItsOwnList) {
    list.Add([this] { list.Clear(); });
    list.Add(aPing());
    // The list is empty by the time a.Ping runs. It is called from the snapshot, and the next run
    // finds nothing.
    EXPECT_EQ(Run(), Calls{"a.Ping"});
    EXPECT_EQ(Run(), Calls{});

    auto owned = std::make_unique<HandlerList<>>();
    // Destroys the list, and with it the list's own hold on this lambda, while Invoke is still
    // working through it.
    owned->Add([&owned] { owned.reset(); });
    owned->Add(bPing());
    owned->Invoke();  // the rest of the snapshot still runs on storage kept alive by the call
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(journal, Calls{"b.Ping"});
}

// The outer call took its snapshot before b was added. The nested call takes a new one with both
// handlers, giving outer1 and b.Ping. Back outside, nothing is left to run, so b is called once.
// The depth counter stops the nesting after one level.
TEST_F(HandlerListTest, NestedCallsSeeTheListAsItIsThen) {
    int depth = 0;
    list.Add([&] {
        journal.push_back("outer" + std::to_string(depth));
        if (depth++ == 0) {
            list.Add(bPing());
            list.Invoke();
        }
    });
    EXPECT_EQ(Run(), (Calls{"outer0", "outer1", "b.Ping"}));
}

TEST_F(HandlerListTest, CopiesAreIndependent) {
    list.Add(aPing());
    HandlerList<> copy = list;
    list.Add(bPing());
    // Removing from the copy leaves the original alone, and b, added after copying, never reached
    // the copy.
    copy.Remove(aPing());
    EXPECT_EQ(copy.Count(), 0u);
    EXPECT_EQ(Run(), (Calls{"a.Ping", "b.Ping"}));
}

// The first handler takes its string by value and moves from it. The second still sees "key", so
// each call must hand over the value intact.
TEST(HandlerListArgsTest, PassesTheSameValueToEveryHandler) {
    std::vector<std::string> seen;
    HandlerList<std::string> list;
    list.Add([&seen](std::string s) { seen.push_back(std::move(s)); });
    list.Add([&seen](const std::string& s) { seen.push_back(s); });
    list.Invoke("key");
    EXPECT_EQ(seen, (std::vector<std::string>{"key", "key"}));
}

}  // namespace
