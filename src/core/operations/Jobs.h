#pragma once
// Saved jobs: what is set up for a run (option, texts, label, folder, switches,
// target) kept under a name, so that the window can load it back and
// vantor-batch can run it.
//
// The jobs live in "jobs.txt" beside settings.ini (settings.ini keeps its keys).
// The file is text, one record a line, fields separated by tabs and escaped as
// the undo journal's are (%XX for '%', tabs, line ends and other control bytes):
//   vantor-jobs 1                                   the first line
//   job KEY VALUE KEY VALUE ... check SUM           one job
// The keys: name, option (the option's id), folder, label, text, old, new,
// case (0 or 1), date (YYYY-MM-DD HH:MM:SS, or empty), target, a "file" key
// for each selected file, and, only where they are on or set (so that a job
// without them reads as before): word, regex, subfolders and ignore-files (1),
// exclude (the masks of folders not entered). SUM is a 64-bit FNV-1a check value of the line before
// " check" in 16 hex digits: a job changed outside the program (by hand, by
// another tool, or cut by a broken disk) no longer matches it and is refused
// with its name, rather than run with values nobody chose. The check value finds
// changes; it is no protection against someone who means to forge a job.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "util/Errors.h"

namespace vantor {

inline constexpr const char* kJobsFileName = "jobs.txt";

struct Job {
    std::string name;
    std::string optionId;                 // the option table's id
    std::string folder;                   // the listed folder
    std::string label;                    // the label box; empty: the selection decides
    std::string text;                     // search text, group name or line number
    std::string oldText;                  // the Replace dialog's texts
    std::string newText;
    bool caseInsignificant = false;       // the Replace dialog's check box
    std::optional<DateTime> date;         // Modified after Date
    std::string target;                   // the copy window's folder
    std::vector<std::string> files;       // the selected files (used when the label is empty)
    // The pattern switches (beside the text field, or in the Replace dialog).
    bool wholeWord = false;
    bool regularExpression = false;
    // The tree below the folder, and what its walk leaves out.
    bool subfolders = false;
    std::string excludedFolders;
    bool useIgnoreFiles = false;
    bool operator==(const Job&) const = default;
};

// A jobs file that is not one, or a line of it that is not a job: the file and
// the line number in the message (MessageKind::JobFileBroken); a job whose check
// value does not match: the file and the job's name (JobFileTampered).
class JobFileError : public VantorError {
public:
    using VantorError::VantorError;
};

// The jobs file of a settings folder ("" without one).
std::string JobsFilePath(const std::string& settingsFolder);

// Every job of the file, in the file's order; none when the file does not exist.
// Throws JobFileError for a broken or tampered file, FileOpenError when it
// cannot be read.
std::vector<Job> ReadJobs(const std::string& path);
// The job of that name, or nullopt.
std::optional<Job> FindJob(const std::vector<Job>& jobs, const std::string& name);

// Saves the job, replacing the one of the same name (which keeps its place) or
// adding it at the end; deletes the job of that name (false: there was none).
// The file is written anew beside itself, made durable and renamed over the old
// one, so it is never left half written. A broken or tampered file is refused
// (JobFileError) and stays as it is; a failed write throws FileCreateError and
// leaves the old file.
void SaveJob(const std::string& path, const Job& job);
bool DeleteJob(const std::string& path, const std::string& name);

// The job's record line and the jobs file's text, as written.
std::string JobRecord(const Job& job);
std::string JobsFileText(const std::vector<Job>& jobs);
// Parses the file's text; 'path' only names the file in errors.
std::vector<Job> ParseJobs(const std::string& text, const std::string& path);

// "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DD", "YYYY-MM-DD HH:MM", and a "T"
// between date and time) to a date and time; nullopt when it is not a real date.
std::optional<DateTime> ParseIsoDateTime(const std::string& text);
std::string IsoDateTimeText(const DateTime& value);

}  // namespace vantor
