#pragma once
// vantor-batch's command line, taken apart:
//   vantor-batch OPTION [switches] FOLDER [FILE...]
//   vantor-batch --job NAME [--yes] [--dry-run] [--format F]
//   vantor-batch jobs [--format F]
//   vantor-batch undo [--list | RUN] [--format F]
// A switch is a row of the switch table (Arguments.cpp); a new one is one more
// row and one more field here.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Output.h"

namespace vantor::cli {

// A command line that cannot be run: the one-line reason, and exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Command { Run, Jobs, Undo, Help, Version };

struct Arguments {
    Command command = Command::Run;
    std::string option;                 // the option's id (Run without --job)
    std::optional<std::string> job;     // --job NAME
    std::string folder;
    std::vector<std::string> files;     // the selection
    std::optional<std::string> label;
    std::optional<std::string> text;    // --text, --group or --line, by option
    std::optional<std::string> oldText;
    std::optional<std::string> newText;
    bool ignoreCase = false;
    std::optional<std::string> date;
    std::optional<std::string> target;
    // The tree below FOLDER, and what its walk leaves out.
    bool subfolders = false;
    std::optional<std::string> exclude;
    bool ignoreFiles = false;
    // The search or old text as a whole word, as a regular expression.
    bool word = false;
    bool regex = false;
    bool yes = false;
    bool dryRun = false;
    Format format = Format::Text;
    // undo
    bool list = false;
    std::string run;
};

// Takes the arguments after the program's name apart; checks that each switch
// is known, has its value and is one the option uses. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string>& arguments);

// The help text (--help).
const char* UsageText();

}  // namespace vantor::cli
