// Text to number, as data files and driver commands read it: the whole text,
// plain decimal, finite and in range; every refusal says why.
#include <gtest/gtest.h>

#include <optional>

#include "engine/data/NumberText.h"

using engine::NumberText;

namespace {

// Shared by both tests, so the value is a double even where a long is read. With a value, the text
// must be accepted and why is not looked at; without one, why must equal the whole message.
struct Case {
    const char* text;
    std::optional<double> value;  // nothing: refused
    const char* why;              // the refusal's reason, after the quoted text
};

}  // namespace

TEST(NumberText, FloatsAcceptPlainDecimalAndRefuseTheRestWithAReason) {
    // The limits are those of float, not of double: 3.4e38 still fits below the largest float,
    // about 3.4028e38, while 1e39 would fit a double and is refused all the same. 1e999 is too
    // large even for a double and must give the same reason.
    const Case cases[] = {
        {"12", 12, ""},
        {"-0.5", -0.5, ""},
        {"+3", 3, ""},
        {".25", 0.25, ""},
        {"5.", 5, ""},
        {"1e3", 1000, ""},
        {"-2.5E-2", -0.025, ""},
        {"3.4e38", 3.4e38, ""},
        {"", {}, "an empty text is not a number"},
        {"1x", {}, "\"1x\" is not a number"},
        {"1.5.2", {}, "\"1.5.2\" is not a number"},
        {" 1", {}, "\" 1\" is not a number"},
        {"1 ", {}, "\"1 \" is not a number"},
        {"0x10", {}, "\"0x10\" is not a number"},
        {"0x1p3", {}, "\"0x1p3\" is not a number"},
        {"++1", {}, "\"++1\" is not a number"},
        {"+-1", {}, "\"+-1\" is not a number"},
        {"--1", {}, "\"--1\" is not a number"},
        {"-", {}, "\"-\" is not a number"},
        {"+", {}, "\"+\" is not a number"},
        {"nan", {}, "\"nan\" is not a finite number"},
        {"-NaN", {}, "\"-NaN\" is not a finite number"},
        {"nan(1)", {}, "\"nan(1)\" is not a finite number"},
        {"inf", {}, "\"inf\" is not a finite number"},
        {"-Infinity", {}, "\"-Infinity\" is not a finite number"},
        {".inf", {}, "\".inf\" is not a finite number"},
        {"1e39", {}, "\"1e39\" is out of range"},
        {"-1e39", {}, "\"-1e39\" is out of range"},
        {"1e999", {}, "\"1e999\" is out of range"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto v = NumberText::toFloat(c.text, &why);
        if (c.value) {
            // ASSERT ends the test here because the next line dereferences v and needs a value.
            ASSERT_TRUE(v) << c.text << ": " << why;
            EXPECT_FLOAT_EQ(*v, float(*c.value)) << c.text;
        } else {
            // The text after << is built only when the check fails, which is exactly when v holds
            // a value to print.
            EXPECT_FALSE(v) << c.text << " read as " << *v;
            EXPECT_EQ(why, c.why) << c.text;
        }
    }
}

TEST(NumberText, WholeNumbersRefuseFractionsOverflowAndJunk) {
    // 1e3 is refused for its notation although its value is whole. The largest value, 2^63 - 1,
    // has no exact double: both sides of the comparison round to 2^63, so a result off by one
    // would pass in the loop.
    const Case cases[] = {
        {"0", 0, ""},
        {"-7", -7, ""},
        {"+42", 42, ""},
        {"9223372036854775807", 9223372036854775807.0, ""},
        {"", {}, "an empty text is not a number"},
        {"2.5", {}, "\"2.5\" is not a whole number"},
        {"1e3", {}, "\"1e3\" is not a whole number"},
        {"12abc", {}, "\"12abc\" is not a number"},
        {"0x10", {}, "\"0x10\" is not a number"},
        {" 3", {}, "\" 3\" is not a number"},
        {"3 ", {}, "\"3 \" is not a number"},
        {"+-3", {}, "\"+-3\" is not a number"},
        {"inf", {}, "\"inf\" is not a number"},
        {"9223372036854775808", {}, "\"9223372036854775808\" is out of range"},
        {"-99999999999999999999", {}, "\"-99999999999999999999\" is out of range"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto v = NumberText::toLong(c.text, &why);
        if (c.value) {
            ASSERT_TRUE(v) << c.text << ": " << why;
            EXPECT_EQ(double(*v), *c.value) << c.text;
        } else {
            EXPECT_FALSE(v) << c.text << " read as " << *v;
            EXPECT_EQ(why, c.why) << c.text;
        }
    }
    // Compared as longs, so the last digit counts here. The reason argument may be left out.
    EXPECT_EQ(NumberText::toLong("9223372036854775807"), 9223372036854775807L);
}
