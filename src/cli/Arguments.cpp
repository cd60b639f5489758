/*
 * Turns the words of a command line into a checked Arguments value, or throws UsageError with a
 * message for the user. The first word fixes the mode: help, version, a saved job, jobs, undo, or
 * an option looked up in the option table. One loop then sorts the remaining words into operands
 * and switches, matches each switch against kSwitches, checks that the mode may take it, and
 * stores it. Rules about combinations and missing values come after the loop, so the order in
 * which switches are typed does not matter to them.
 */
#include "Arguments.h"

#include <cstring>

#include "operations/Options.h"

namespace vantor::cli {

namespace {

// Which options a switch belongs to, by what the option needs.
enum class UsedBy { All, Pattern, SearchText, GroupName, LineNumber, ReplaceTexts, CaseBox, Date, CopyTarget, Undo };

// One row of the switch table. Parsing reads the rules from here, while Store picks the field to
// fill by the long name, so a new switch needs both a row and a branch in Store.
struct Switch {
    const char* name;       // "--text"
    const char* shortName;  // "-t", or nullptr
    bool takesValue;
    // Consulted only when an option is run directly; jobs, undo and --job have their own tests in
    // ParseArguments.
    UsedBy usedBy;
    // True for switches that steer the run or its output, which may accompany --job; the others
    // would compete with the job's own settings.
    bool allowedWithJob;
};

// Names must be unique, since the search stops at the first match. The --list row belongs to no
// option: undo admits it by name.
const Switch kSwitches[] = {
    {"--text", "-t", true, UsedBy::SearchText, false},
    {"--group", "-g", true, UsedBy::GroupName, false},
    {"--line", "-n", true, UsedBy::LineNumber, false},
    {"--old", nullptr, true, UsedBy::ReplaceTexts, false},
    {"--new", nullptr, true, UsedBy::ReplaceTexts, false},
    {"--ignore-case", "-i", false, UsedBy::CaseBox, false},
    {"--date", "-d", true, UsedBy::Date, false},
    {"--target", nullptr, true, UsedBy::CopyTarget, false},
    {"--word", "-w", false, UsedBy::Pattern, false},
    {"--regex", "-E", false, UsedBy::Pattern, false},
    {"--subfolders", "-r", false, UsedBy::All, false},
    {"--exclude", nullptr, true, UsedBy::All, false},
    {"--ignore-files", nullptr, false, UsedBy::All, false},
    {"--label", "-l", true, UsedBy::All, false},
    {"--yes", "-y", false, UsedBy::All, true},
    {"--dry-run", nullptr, false, UsedBy::All, true},
    {"--format", nullptr, true, UsedBy::All, true},
    {"--list", nullptr, false, UsedBy::Undo, false},
};

// Tells whether an option has a use for a switch, going by the needs in its table row. For
// example, --word is accepted as soon as the option has either a search or a replace pattern.
bool Uses(const OptionDescription& option, UsedBy usedBy)
{
    const OptionNeeds& needs = option.needs;
    switch (usedBy) {
    case UsedBy::All: return true;
    case UsedBy::Pattern: return needs.searchPattern || needs.replacePattern;
    case UsedBy::SearchText: return needs.text == TextInput::SearchText;
    case UsedBy::GroupName: return needs.text == TextInput::GroupName;
    case UsedBy::LineNumber: return needs.text == TextInput::LineNumber;
    case UsedBy::ReplaceTexts: return needs.replaceTexts;
    case UsedBy::CaseBox: return needs.caseBox;
    case UsedBy::Date: return needs.date;
    case UsedBy::CopyTarget: return needs.copyTarget;
    // No option takes it, so --list after an option such as find is refused.
    case UsedBy::Undo: return false;
    }
    return false;
}

// Matches the whole word against the long or short name. Short switches are therefore not bundled:
// "-ry" is unknown, not -r and -y. The result points into the static table and stays valid;
// nullptr means no match.
const Switch* FindSwitch(const std::string& word)
{
    for (const Switch& entry : kSwitches)
        if (word == entry.name || (entry.shortName != nullptr && word == entry.shortName))
            return &entry;
    return nullptr;
}

// Joins the ids of the option table with commas for error messages, so a new table row shows up
// there by itself.
std::string OptionNames()
{
    std::string names;
    for (const OptionDescription& row : OptionTable()) {
        if (!names.empty())
            names += ", ";
        names += row.id;
    }
    return names;
}

// Accepts exactly these three lower-case words; "JSON" or an empty value throws.
Format ParseFormat(const std::string& value)
{
    if (value == "text")
        return Format::Text;
    if (value == "json")
        return Format::Json;
    if (value == "csv")
        return Format::Csv;
    throw UsageError("--format takes text, json or csv, not '" + value + "'");
}

// Writes one switch into its field, always by the long name, so -t and --text end in the same
// branch. The caller has already checked that the switch is allowed and has its value.
void Store(Arguments& arguments, const Switch& entry, const std::string& value)
{
    const std::string name = entry.name;
    // Refuses a second value rather than letting the last one win. An empty value counts as given,
    // because the optional is then set. Flags and --format do not pass through here and may be
    // repeated.
    const auto once = [&name](std::optional<std::string>& field, const std::string& given) {
        if (field)
            throw UsageError(name + " is given twice");
        field = given;
    };
    // The three share one field without clashing: an option has a single kind of text input, and
    // Uses lets through only the switch for that kind. The line number is kept as text here.
    if (name == "--text" || name == "--group" || name == "--line")
        once(arguments.text, value);
    else if (name == "--old")
        once(arguments.oldText, value);
    else if (name == "--new")
        once(arguments.newText, value);
    else if (name == "--ignore-case")
        arguments.ignoreCase = true;
    else if (name == "--date")
        once(arguments.date, value);
    else if (name == "--target")
        once(arguments.target, value);
    else if (name == "--word")
        arguments.word = true;
    else if (name == "--regex")
        arguments.regex = true;
    else if (name == "--subfolders")
        arguments.subfolders = true;
    else if (name == "--exclude")
        once(arguments.exclude, value);
    else if (name == "--ignore-files")
        arguments.ignoreFiles = true;
    else if (name == "--label")
        once(arguments.label, value);
    else if (name == "--yes")
        arguments.yes = true;
    else if (name == "--dry-run")
        arguments.dryRun = true;
    else if (name == "--format")
        arguments.format = ParseFormat(value);
    else if (name == "--list")
        arguments.list = true;
}

}  // namespace

// Expects the words without the program name, since words[0] is already read as the mode.
Arguments ParseArguments(const std::vector<std::string>& words)
{
    Arguments arguments;
    if (words.empty())
        throw UsageError("an option is missing (one of: " + OptionNames() + "); see --help");

    // Index of the first word not yet consumed: 1 after a one-word mode, 2 after --job NAME.
    std::size_t at = 0;
    // Stays nullptr for jobs, undo and --job; code that dereferences it must be reached only in
    // option mode.
    const OptionDescription* option = nullptr;
    const std::string& first = words[0];
    if (first == "--help" || first == "-h") {
        arguments.command = Command::Help;
        // Returns at once, so words after --help or --version are not checked.
        return arguments;
    }
    if (first == "--version") {
        arguments.command = Command::Version;
        return arguments;
    }
    if (first == "--job") {
        if (words.size() < 2 || words[1].empty())
            throw UsageError("--job needs the name of a saved job");
        arguments.job = words[1];
        at = 2;
    } else if (first == "jobs") {
        arguments.command = Command::Jobs;
        at = 1;
    } else if (first == "undo") {
        arguments.command = Command::Undo;
        at = 1;
    } else {
        option = FindOption(first);
        if (option == nullptr)
            throw UsageError("unknown option '" + first + "' (one of: " + OptionNames() + ", jobs, undo)");
        arguments.option = option->id;
        at = 1;
    }

    std::vector<std::string> operands;
    bool switchesEnd = false;
    for (; at < words.size(); ++at) {
        const std::string& word = words[at];
        // An empty word or a lone "-" is an operand, as is everything after "--", which lets file
        // names begin with a dash.
        if (switchesEnd || word.size() < 2 || word[0] != '-') {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            switchesEnd = true;
            continue;
        }
        std::string name = word;
        std::optional<std::string> inlineValue;
        // Only long switches can carry a value after '=', and the split is at the first one:
        // "--text=a=b" gives --text the value "a=b", and "--text=" gives it an empty value.
        if (const std::size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            inlineValue = word.substr(equals + 1);
        }
        const Switch* entry = FindSwitch(name);
        if (entry == nullptr)
            throw UsageError("unknown switch '" + name + "'; see --help");
        if (!entry->takesValue && inlineValue)
            throw UsageError(std::string(entry->name) + " takes no value");
        std::string value;
        if (entry->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else {
                if (at + 1 >= words.size())
                    throw UsageError(std::string(entry->name) + " needs a value");
                // Takes the next word whatever it looks like, so "--text -x" searches for "-x".
                // Advancing the index keeps the loop from reading the value again as a switch or
                // operand.
                value = words[++at];
            }
        }
        // Which command may take it.
        const std::string switchName = entry->name;
        if (arguments.command == Command::Jobs) {
            if (switchName != "--format")
                throw UsageError(switchName + " is not used by jobs");
        } else if (arguments.command == Command::Undo) {
            if (switchName != "--format" && switchName != "--list")
                throw UsageError(switchName + " is not used by undo");
        } else if (arguments.job) {
            // Must be tested before the option's needs, because option is nullptr with --job.
            if (!entry->allowedWithJob)
                throw UsageError("--job takes its settings from the job; " + switchName + " cannot be added");
        } else if (!Uses(*option, entry->usedBy)) {
            throw UsageError(switchName + " is not used by " + arguments.option);
        }
        Store(arguments, *entry, value);
    }

    // Jobs and undo return from here, ahead of the folder rules and of the use of option below.
    switch (arguments.command) {
    case Command::Jobs:
        if (!operands.empty())
            throw UsageError("jobs takes no operand, not '" + operands.front() + "'");
        return arguments;
    case Command::Undo:
        if (operands.size() > 1)
            throw UsageError("undo takes at most one run, not '" + operands[1] + "'");
        // Checked after the loop, so "undo --list RUN" and "undo RUN --list" are both refused.
        if (!operands.empty()) {
            if (arguments.list)
                throw UsageError("undo takes --list or a run, not both");
            arguments.run = operands.front();
        }
        return arguments;
    default: break;
    }
    if (arguments.job) {
        if (!operands.empty())
            throw UsageError("--job takes its folder and files from the job, not '" + operands.front() + "'");
        return arguments;
    }
    if (operands.empty())
        throw UsageError(arguments.option + " needs a FOLDER");
    // The first operand is the folder and the rest are files: "delete /a x.txt y.txt" gives folder
    // "/a" and two files.
    arguments.folder = operands.front();
    arguments.files.assign(operands.begin() + 1, operands.end());
    if (!arguments.files.empty() && arguments.label)
        throw UsageError("give either --label or FILE names: the label decides, or the named files do");
    if (arguments.exclude && !arguments.subfolders)
        throw UsageError("--exclude leaves folders of the tree out: it needs --subfolders");
    if (arguments.ignoreFiles && !arguments.subfolders)
        throw UsageError("--ignore-files leaves files of the tree out: it needs --subfolders");

    // What the option cannot run without.
    const OptionNeeds& needs = option->needs;
    // These tests ask whether a value was given, not whether it is empty or well formed; "--new="
    // passes, which allows replacing by nothing.
    if (needs.text == TextInput::SearchText && !arguments.text)
        throw UsageError(arguments.option + " needs --text TEXT");
    if (needs.text == TextInput::GroupName && !arguments.text)
        throw UsageError(arguments.option + " needs --group NAME");
    if (needs.text == TextInput::LineNumber && !arguments.text)
        throw UsageError(arguments.option + " needs --line NUMBER");
    if (needs.replaceTexts && (!arguments.oldText || !arguments.newText))
        throw UsageError(arguments.option + " needs --old TEXT and --new TEXT");
    if (needs.date && !arguments.date)
        throw UsageError(arguments.option + " needs --date DATE");
    if (needs.copyTarget && !arguments.target)
        throw UsageError(arguments.option + " needs --target FOLDER");
    return arguments;
}

const char* UsageText()
{
    // Adjacent literals join into one static string, so the caller frees nothing. The text is
    // written by hand and has to be kept in step with kSwitches and the option table.
    return "usage: vantor-batch OPTION [switches] FOLDER [FILE...]\n"
           "       vantor-batch --job NAME [--yes] [--dry-run] [--format F]\n"
           "       vantor-batch jobs [--format F]\n"
           "       vantor-batch undo [--list | RUN] [--format F]\n"
           "\n"
           "Options:\n"
           "  find          lines holding --text, any letter case\n"
           "  find-names    file names holding --text\n"
           "  group         give the files the group name --group NAME\n"
           "  replace       replace --old by --new inside the files (-i: any letter case)\n"
           "  replace-names replace --old by --new in the file names\n"
           "  lower         file names to lower case\n"
           "  first-upper   file names with the first letter in upper case\n"
           "  after-date    files modified after --date 'YYYY-MM-DD[ HH:MM[:SS]]'\n"
           "  copy          copy the files to --target FOLDER, never overwriting\n"
           "  delete        delete the files (to the trash where there is one)\n"
           "  list          the names with their sizes and dates\n"
           "  line          the line --line NUMBER of the first file\n"
           "  numbers       the numbers of the lines holding --text\n"
           "\n"
           "Switches:\n"
           "  -l, --label MASK   the files taking part, e.g. '*.txt;*.md' (default '*.*');\n"
           "                     FILE names instead select those files\n"
           "  -r, --subfolders   the files of every folder below FOLDER too (hidden folders\n"
           "                     and links to folders are not entered); FILE names are\n"
           "                     then paths below FOLDER, such as 'docs/a.txt'\n"
           "      --exclude MASKS  folders not entered, e.g. '.git;node_modules;build'\n"
           "      --ignore-files   leave out what .gitignore, .ignore and .git/info/exclude\n"
           "                     leave out\n"
           "  -w, --word         the search or old text matches whole words only\n"
           "  -E, --regex        the search or old text is a regular expression (PCRE2);\n"
           "                     --new may name its groups: $1, ${1}, ${name}, $$\n"
           "                     (find, find-names, numbers, replace, replace-names)\n"
           "  -y, --yes          make the changes (without it, a changing option only\n"
           "                     shows what it would do)\n"
           "      --dry-run      only show what would be done, even with --yes\n"
           "      --format F     text (default), json (JSON Lines) or csv\n"
           "      --job NAME     run a job saved in the window\n"
           "\n"
           "Exit status: 0 something found or changed, 1 nothing, 2 an error.\n";
}

}  // namespace vantor::cli
