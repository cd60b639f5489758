#include <gtest/gtest.h>

#include <string>

#include "operations/Participation.h"

using namespace vantor;

TEST(Participation, SelectionOrLabelDecides)
{
    struct Case {
        std::string name;
        bool selected;
        std::string label;
        bool takesPart;
    };
    const Case cases[] = {
        // An empty label leaves it to the selection.
        {"a.txt", true, "", true},
        {"a.txt", false, "", false},
        // "*.*" takes every item, selected or not.
        {"a.txt", false, "*.*", true},
        {"noext", false, "*.*", true},
        {".hidden", false, "*.*", true},
        // Otherwise "." + the second dot-separated field must occur in the label,
        // with regard to case; the selection does not count.
        {"a.txt", false, "*.txt;*.doc", true},
        {"a.doc", false, "*.txt;*.doc", true},
        {"b.tx", false, "*.txt;*.doc", true},
        {"C.TXT", true, "*.txt;*.doc", false},
        {"a.pdf", true, "*.txt;*.doc", false},
        {"data.tar.gz", false, "*.gz", false},
        {"data.tar.gz", false, "*.tar", true},
        {"noext", false, "*.gz", true},
        {"noext", true, "abc", false},
        {"a.txt", false, "txt", false},
        {".profile", false, "*.profile", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakesPart(c.name, c.selected, c.label), c.takesPart)
            << "name '" << c.name << "' selected " << c.selected << " label '" << c.label << "'";
}
