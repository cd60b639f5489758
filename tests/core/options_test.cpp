// The option table: every option described once, under the id that undo
// histories store, and each row consistent in what it needs, changes and says.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "operations/Options.h"

using vantor::Alters;
using vantor::Option;
using vantor::OptionDescription;

// The ids are stored in undo histories and typed on command lines: they never
// change, whatever the options are called or where their buttons sit.
TEST(OptionTable, EachOptionHasItsFixedId)
{
    const std::pair<Option, const char*> ids[] = {
        {Option::FindInFiles, "find"},
        {Option::FindInFileNames, "find-names"},
        {Option::FileNameGroup, "group"},
        {Option::ReplaceString, "replace"},
        {Option::ReplaceInFileNames, "replace-names"},
        {Option::LowerCaseNames, "lower"},
        {Option::FirstLetterUpper, "first-upper"},
        {Option::ModifiedAfterDate, "after-date"},
        {Option::CopyFiles, "copy"},
        {Option::DeleteFiles, "delete"},
        {Option::PrintNames, "list"},
        {Option::LineByNumber, "line"},
        {Option::NumberOfLine, "numbers"},
    };
    for (const auto& [option, id] : ids) {
        EXPECT_STREQ(vantor::Describe(option).id, id);
        const OptionDescription* found = vantor::FindOption(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->option, option) << id;
    }
    EXPECT_EQ(vantor::FindOption("upper"), nullptr);
    EXPECT_EQ(vantor::FindOption(""), nullptr);
    EXPECT_EQ(vantor::FindOption("Find"), nullptr);
}

TEST(OptionTable, NoOptionIdOrButtonTwice)
{
    std::set<Option> options;
    std::set<std::string> ids;
    std::set<std::string> buttons;
    for (const OptionDescription& row : vantor::OptionTable()) {
        EXPECT_TRUE(options.insert(row.option).second) << row.id;
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_TRUE(buttons.insert(row.button.name).second) << row.id;
        EXPECT_EQ(&vantor::Describe(row.option), &row) << row.id;
    }
}

// What a row says of one side must hold on the other: the undo can name every
// run it may hold, a question's preview has something to show, the window shows
// what the run reads.
TEST(OptionTable, EachRowIsConsistent)
{
    for (const OptionDescription& row : vantor::OptionTable()) {
        SCOPED_TRACE(row.id);
        const bool changes = row.alters != Alters::Nothing;
        EXPECT_EQ(row.undo.one != nullptr, changes);
        EXPECT_EQ(row.undo.many != nullptr, changes);
        if (row.run.confirmation)
            EXPECT_TRUE(row.alters == Alters::Deletions || row.run.newName != nullptr);
        if (row.run.newName != nullptr)
            EXPECT_EQ(row.alters, Alters::Names);
        if (row.needs.caseBox)
            EXPECT_TRUE(row.needs.replaceTexts);
        EXPECT_EQ(row.needs.text != vantor::TextInput::None, vantor::TextInputCaption(row.needs.text) != nullptr);
        EXPECT_NE(row.run.action, nullptr);
        EXPECT_NE(row.button.caption, nullptr);
        EXPECT_GE(row.button.rowHeight, 17) << "the buttons are 17 pixels high";
    }
}
