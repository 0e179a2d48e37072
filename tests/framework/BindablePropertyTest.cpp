/*
 * Exercises a value holder that tells its subscribers when its value changes. Each test subscribes
 * a counter or recorder, sets values, and compares the calls with the changes that should count.
 * Equality decides what a change is: setting an equal value is silent, and pointers are compared
 * by what they point to. Clear also stays silent while it resets the value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/BindableProperty.h"
#include "framework/Handler.h"

namespace {

TEST(BindablePropertyTest, NotifiesOnlyRealChangesAfterStoringTheValue) {
    BindableProperty<int> hp(3);
    std::vector<int> seen;
    // The handler reads the property itself, so the recorded values show that the new value is
    // stored before subscribers run.
    hp.Subscribe([&] { seen.push_back(hp.Value()); });

    hp.SetValue(3);
    EXPECT_EQ(seen, std::vector<int>{});
    hp.SetValue(2);
    hp.SetValue(2);
    hp.SetValue(5);
    // Of the sets 3, 2, 2, 5 on a starting 3, just the first 2 and the 5 differ from the value
    // held.
    EXPECT_EQ(seen, (std::vector<int>{2, 5}));
    EXPECT_EQ(static_cast<int>(hp), 5);

    hp.Clear();  // silently back to the default
    EXPECT_EQ(hp.Value(), 0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(BindablePropertyTest, SubscribeCanCallAtOnceAndUnSubscribeStopsCalls) {
    BindableProperty<bool> flag(false);
    int calls = 0;
    Handler<> counting([&calls] { ++calls; });
    flag.Subscribe(counting, false);
    EXPECT_EQ(calls, 0);
    // With true the handler is called once during the subscription; the earlier false made no
    // call.
    flag.Subscribe(counting, true);
    EXPECT_EQ(calls, 1);
    flag.SetValue(true);
    EXPECT_EQ(calls, 3);  // subscribed twice
    // Takes out one of the two equal subscriptions, so the next change adds one call: 3 becomes 4.
    flag.UnSubscribe(counting);
    flag.SetValue(false);
    EXPECT_EQ(calls, 4);
    flag.Subscribe(Handler<>(), true);  // nothing given: nothing to call
    EXPECT_EQ(calls, 4);
}

TEST(BindablePropertyTest, ReferenceValuesCompareByTheirOwnEqualityAndEmptiesAreEqual) {
    BindableProperty<std::shared_ptr<std::string>> name(nullptr);
    int calls = 0;
    name.Subscribe([&calls] { ++calls; });

    name.SetValue(nullptr);
    EXPECT_EQ(calls, 0);
    auto first = std::make_shared<std::string>("Level1");
    name.SetValue(first);
    name.SetValue(std::make_shared<std::string>("Level1"));  // another object, equal text
    EXPECT_EQ(calls, 1);
    // An equal value is not stored either: the property still holds the first object, not the
    // second one with the same text.
    EXPECT_EQ(name.Value(), first);
    name.SetValue(std::make_shared<std::string>("Level2"));
    EXPECT_EQ(calls, 2);

    name.Clear();
    EXPECT_EQ(name.Value(), nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(BindablePropertyTest, ToStringGivesTheTextOfTheValue) {
    EXPECT_EQ(BindableProperty<bool>(true).ToString(), "True");
    EXPECT_EQ(BindableProperty<bool>(false).ToString(), "False");
    EXPECT_EQ(BindableProperty<int>(-42).ToString(), "-42");
    EXPECT_EQ(BindableProperty<std::shared_ptr<int>>(nullptr).ToString(), "null");
    EXPECT_EQ(BindableProperty<std::shared_ptr<int>>(std::make_shared<int>(7)).ToString(), "7");
    EXPECT_EQ(BindableProperty<std::string>("Bg").ToString(), "Bg");
}

}  // namespace
