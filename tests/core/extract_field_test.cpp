/*
 * Runs ExtractField over a table of texts and compares each result with the expected string.
 * Fields count from 1, the result joins up to the wanted number of them with the separator, and a
 * missing field gives an empty string. A second test covers the empty separator.
 */
#include "util/ExtractField.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* text;
    const char* separator;
    int index;
    int count;
    const char* expected;
};

// An index or count below 1 gives an empty string, and a count past the end stops at the last
// field. One separator at the end of the result is dropped, not more: "a,b," from 1 gives "a,b",
// but "a,," gives "a,".
const FieldCase kFieldCases[] = {
    {"a,b,c", ",", 2, 1, "b"},
    {"a,b,c", ",", 1, 2, "a,b"},
    {"a,b,c", ",", 2, 5, "b,c"},
    {"a,b,c", ",", 3, 1, "c"},
    {"a,b,c", ",", 4, 1, ""},
    {"abc", ",", 1, 1, "abc"},
    {"abc", ",", 2, 1, ""},
    {"a,,c", ",", 2, 1, ""},
    {"a,,c", ",", 3, 1, "c"},
    {"report.final.txt", ".", 2, 1, "final"},
    {"report.final.txt", ".", 3, 1, "txt"},
    {"a,b,", ",", 1, 5, "a,b"},
    {"a,,", ",", 1, 5, "a,"},
    {"a,b,c", ",", 0, 1, ""},
    {"a,b,c", ",", -1, 1, ""},
    {"a,b,c", ",", 1, 0, ""},
    {"a,b,c", ",", 2, -3, ""},
    {"", ",", 1, 1, ""},
    {"", ",", 2, 1, ""},
    {",a", ",", 1, 1, ""},
    {",a", ",", 2, 1, "a"},
    {"2,0,627,391", ",", 4, 1, "391"},
    {"-5,10", ",", 1, 1, "-5"},
    {"100", ",", 2, 1, ""},
    // A separator of several characters advances past the whole separator.
    {"one::two::three", "::", 2, 1, "two"},
    {"one::two::three", "::", 2, 2, "two::three"},
    {"one::two::", "::", 2, 4, "two"},
    {"one:two::three", "::", 1, 1, "one:two"},
    // Exact comparison: letter case counts.
    {"aXbxc", "x", 2, 1, "c"},
    {"IMG_0042_beach.jpg", "_", 2, 1, "0042"},
    {"12.03.2024 10:00", " ", 2, 1, "10:00"},
};

TEST(ExtractFieldTest, TableOfCases)
{
    for (const FieldCase& c : kFieldCases) {
        EXPECT_EQ(vantor::ExtractField(c.text, c.separator, c.index, c.count), c.expected)
            << "text '" << c.text << "' separator '" << c.separator << "' index " << c.index
            << " count " << c.count;
    }
}

TEST(ExtractFieldTest, EmptySeparatorMakesTheWholeTextOneField)
{
    EXPECT_EQ(vantor::ExtractField("a,b", "", 1, 1), "a,b");
    EXPECT_EQ(vantor::ExtractField("a,b", "", 2, 1), "");
}

}  // namespace
