/*
 * Keeps a list of named jobs in one text file: a header line, then one line per job made of
 * tab-separated key and value pairs and closed by a check value over the rest of the line. Reading
 * takes the whole file, verifies each record and throws at the first one it can't accept, so
 * callers get a complete list or an error. Saving and deleting are read, change and rewrite: the
 * list is parsed anew, altered in memory and written out whole. No state is kept between calls, so
 * what the writer puts in a record and what the parser accepts must be changed together.
 */
#include "operations/Jobs.h"

#include <cstdio>
#include <string_view>

#include "operations/Options.h"
#include "platform/File.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "undo/JournalFormat.h"

namespace vantor {

namespace {

constexpr std::string_view kHeader = "vantor-jobs 1";
constexpr std::string_view kCheckKey = "\tcheck\t";

// The 64-bit FNV-1a hash of the bytes. Changing the constants, or the order of xor and multiply,
// would make the records of existing job files fail their check.
std::uint64_t CheckValue(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Through unsigned char, so that a byte from 0x80 up changes only the low eight bits;
        // sign-extended it would flip the upper ones too, and the result would depend on whether
        // char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string CheckText(std::string_view text)
{
    // Sixteen hex digits, padded with zeros, and the terminator. The fixed width and lower case
    // let the parser compare the check as text.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(CheckValue(text)));
    return buffer;
}

// Callers rely on this not returning: they go on to use positions and values that it has just
// ruled out.
[[noreturn]] void Broken(const std::string& path, std::size_t lineNumber)
{
    throw JobFileError(Message{MessageKind::JobFileBroken, {path}, static_cast<std::int64_t>(lineNumber)});
}

// Gives one field more than there are tabs, keeping empty ones: "a", tab, tab, "b" gives three
// fields. The fields are views into the line and last only as long as its text.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

// The parser splits at line ends and tabs before it unescapes, so the format depends on the
// escaping to keep both out of the value. The key is written as it is.
void AddField(std::string& line, std::string_view key, std::string_view value)
{
    line += '\t';
    line += key;
    line += '\t';
    line += EscapeJournalField(value);
}

// The length is compared too, since substr near the end of a text may return fewer characters than
// asked for.
bool IsDigits(std::string_view text, std::size_t count)
{
    if (text.size() != count)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Expects digits already checked by IsDigits; the callers pass at most four, so the int can't
// overflow.
int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Writes the jobs anew beside the file and renames the new file over it.
void WriteJobsFile(const std::string& path, const std::vector<Job>& jobs)
{
    const std::string folderPath = ParentFolder(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    CreateFolders(folderPath);
    const Folder folder = Folder::Open(folderPath);
    if (!folder.valid())
        throw FileCreateError(path, folder.openError());
    std::string temporary;
    File file = folder.createTemporary("." + name + ".", temporary);
    if (!file.valid())
        throw FileCreateError(path, file.lastError());
    const std::string text = JobsFileText(jobs);
    SystemError failure;
    // Synced before the rename, so that the final name isn't given to contents that may not have
    // reached the disk.
    if (!file.writeAll(text.data(), text.size()) || !file.sync())
        failure = file.lastError();
    // Closed even after a failed write, but its error counts only when there was none before: the
    // first failure is the one reported.
    const SystemError closed = file.close();
    if (!failure)
        failure = closed;
    if (!failure)
        failure = folder.renameReplacing(temporary, name);
    // Up to a successful rename the jobs file itself is untouched, so a failure costs only the
    // temporary file.
    if (failure) {
        (void)folder.remove(temporary);
        throw FileCreateError(path, failure);
    }
    (void)folder.sync();
}

}  // namespace

// An empty settings folder gives an empty path, which ReadJobs takes as having no jobs.
std::string JobsFilePath(const std::string& settingsFolder)
{
    return settingsFolder.empty() ? std::string() : JoinPath(settingsFolder, kJobsFileName);
}

std::string IsoDateTimeText(const DateTime& value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", value.year, value.month, value.day,
                  value.hour, value.minute, value.second);
    return buffer;
}

// The length picks the form, 10, 16 or 19 characters, and keeps the fixed positions below within
// the text. Time parts left out stay as DateTime sets them.
std::optional<DateTime> ParseIsoDateTime(const std::string& text)
{
    // YYYY-MM-DD, then optionally " HH:MM" or "THH:MM", then optionally ":SS".
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    const std::string_view all(text);
    if (!IsDigits(all.substr(0, 4), 4) || all[4] != '-' || !IsDigits(all.substr(5, 2), 2) || all[7] != '-'
        || !IsDigits(all.substr(8, 2), 2))
        return std::nullopt;
    DateTime value;
    value.year = Number(all.substr(0, 4));
    value.month = Number(all.substr(5, 2));
    value.day = Number(all.substr(8, 2));
    if (text.size() > 10) {
        if ((all[10] != ' ' && all[10] != 'T') || !IsDigits(all.substr(11, 2), 2) || all[13] != ':'
            || !IsDigits(all.substr(14, 2), 2))
            return std::nullopt;
        value.hour = Number(all.substr(11, 2));
        value.minute = Number(all.substr(14, 2));
        if (text.size() == 19) {
            if (all[16] != ':' || !IsDigits(all.substr(17, 2), 2))
                return std::nullopt;
            value.second = Number(all.substr(17, 2));
        }
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (value.year < 1 || value.month < 1 || value.month > 12 || value.hour > 23 || value.minute > 59
        || value.second > 59)
        return std::nullopt;
    // Century years are leap only when divisible by 400: 2000-02-29 is accepted, 1900-02-29 is
    // not.
    const bool leap = (value.year % 4 == 0 && value.year % 100 != 0) || value.year % 400 == 0;
    const int days = kDays[value.month - 1] + (value.month == 2 && leap ? 1 : 0);
    if (value.day < 1 || value.day > days)
        return std::nullopt;
    return value;
}

std::string JobRecord(const Job& job)
{
    std::string line = "job";
    AddField(line, "name", job.name);
    AddField(line, "option", job.optionId);
    AddField(line, "folder", job.folder);
    AddField(line, "label", job.label);
    AddField(line, "text", job.text);
    AddField(line, "old", job.oldText);
    AddField(line, "new", job.newText);
    AddField(line, "case", job.caseInsignificant ? "1" : "0");
    AddField(line, "date", job.date ? IsoDateTimeText(*job.date) : std::string());
    AddField(line, "target", job.target);
    // One pair for each file, under the same key; the parser appends them in this order.
    for (const std::string& file : job.files)
        AddField(line, "file", file);
    // From here on a pair is written only when it is set; the parser leaves the job's initial
    // value where the key is absent.
    if (job.wholeWord)
        AddField(line, "word", "1");
    if (job.regularExpression)
        AddField(line, "regex", "1");
    if (job.subfolders)
        AddField(line, "subfolders", "1");
    if (!job.excludedFolders.empty())
        AddField(line, "exclude", job.excludedFolders);
    if (job.useIgnoreFiles)
        AddField(line, "ignore-files", "1");
    // Taken before its own key is added: it covers the line from "job" to the end of the last
    // value, the same bytes the parser hashes.
    const std::string check = CheckText(line);
    line += kCheckKey;
    line += check;
    return line;
}

std::string JobsFileText(const std::vector<Job>& jobs)
{
    std::string text(kHeader);
    text += '\n';
    for (const Job& job : jobs)
        text += JobRecord(job) + '\n';
    return text;
}

std::vector<Job> ParseJobs(const std::string& text, const std::string& path)
{
    std::vector<Job> jobs;
    std::size_t lineNumber = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        ++lineNumber;
        // A last line without its line end was cut short.
        if (end == std::string::npos)
            Broken(path, lineNumber);
        const std::string_view line(text.data() + from, end - from);
        from = end + 1;
        if (lineNumber == 1) {
            if (line != kHeader)
                Broken(path, lineNumber);
            continue;
        }
        // Skipped, but still counted, so that reported line numbers match the file.
        if (line.empty())
            continue;
        // The last occurrence, because a value can look like the key: a job named "check" has the
        // same characters between its name and the option key.
        const std::size_t checkAt = line.rfind(kCheckKey);
        if (line.substr(0, 4) != "job\t" || checkAt == std::string_view::npos)
            Broken(path, lineNumber);
        const std::vector<std::string_view> fields = SplitTabs(line.substr(0, checkAt));
        // "job", then key and value pairs.
        if (fields.size() % 2 != 1)
            Broken(path, lineNumber);
        Job job;
        bool named = false;
        bool hasOption = false;
        // Pairs may come in any order. Of a repeated key the last value counts, except for "file",
        // which collects them.
        for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
            const std::string_view key = fields[i];
            const std::string value = UnescapeJournalField(fields[i + 1]);
            if (key == "name") {
                job.name = value;
                named = !value.empty();
            } else if (key == "option") {
                job.optionId = value;
                hasOption = true;
            } else if (key == "folder") {
                job.folder = value;
            } else if (key == "label") {
                job.label = value;
            } else if (key == "text") {
                job.text = value;
            } else if (key == "old") {
                job.oldText = value;
            } else if (key == "new") {
                job.newText = value;
            } else if (key == "case") {
                if (value != "0" && value != "1")
                    Broken(path, lineNumber);
                job.caseInsignificant = value == "1";
            } else if (key == "date") {
                if (!value.empty()) {
                    job.date = ParseIsoDateTime(value);
                    if (!job.date)
                        Broken(path, lineNumber);
                }
            } else if (key == "target") {
                job.target = value;
            } else if (key == "file") {
                job.files.push_back(value);
            } else if (key == "word" || key == "regex" || key == "subfolders" || key == "ignore-files") {
                if (value != "0" && value != "1")
                    Broken(path, lineNumber);
                const bool on = value == "1";
                if (key == "word")
                    job.wholeWord = on;
                else if (key == "regex")
                    job.regularExpression = on;
                else if (key == "subfolders")
                    job.subfolders = on;
                else
                    job.useIgnoreFiles = on;
            } else if (key == "exclude") {
                job.excludedFolders = value;
            } else {
                Broken(path, lineNumber);
            }
        }
        // Comes before the check is compared, since a mismatch is reported with the job's name.
        if (!named)
            Broken(path, lineNumber);
        if (line.substr(checkAt + kCheckKey.size()) != CheckText(line.substr(0, checkAt)))
            throw JobFileError(Message{MessageKind::JobFileTampered, {path, job.name}});
        if (!hasOption || FindOption(job.optionId) == nullptr)
            Broken(path, lineNumber);
        // Names must be unique: finding, replacing and deleting go by name alone.
        for (const Job& earlier : jobs)
            if (earlier.name == job.name)
                Broken(path, lineNumber);
        jobs.push_back(std::move(job));
    }
    if (lineNumber == 0)
        Broken(path, 1);
    return jobs;
}

// An empty path, a missing folder and a missing file all mean no jobs yet; other failures to open
// or read throw.
std::vector<Job> ReadJobs(const std::string& path)
{
    if (path.empty())
        return {};
    const std::string folderPath = ParentFolder(path);
    const std::string name = path.substr(path.rfind('/') + 1);
    const Folder folder = Folder::Open(folderPath);
    if (!folder.valid()) {
        if (folder.openError().kind == SystemErrorKind::NotFound)
            return {};
        throw FileOpenError(path, folder.openError());
    }
    const EntryStatus status = folder.status(name, true);
    if (status.kind == EntryKind::Missing)
        return {};
    File file = folder.openForReading(name);
    if (!file.valid())
        throw FileOpenError(path, file.lastError());
    // A folder, pipe or device of that name is no jobs file: never waited on.
    if (status.kind != EntryKind::RegularFile)
        throw FileOpenError(path, SystemErrorOf(status.kind == EntryKind::Folder ? SystemErrorKind::IsAFolder
                                                                                 : SystemErrorKind::InvalidArgument));
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0)
            throw FileOpenError(path, file.lastError());
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ParseJobs(text, path);
}

std::optional<Job> FindJob(const std::vector<Job>& jobs, const std::string& name)
{
    for (const Job& job : jobs)
        if (job.name == name)
            return job;
    return std::nullopt;
}

// A job of the same name is replaced where it stands, and a new one goes to the end. A file that
// doesn't parse throws here, before anything is written.
void SaveJob(const std::string& path, const Job& job)
{
    std::vector<Job> jobs = ReadJobs(path);
    bool replaced = false;
    for (Job& existing : jobs) {
        if (existing.name == job.name) {
            existing = job;
            replaced = true;
        }
    }
    if (!replaced)
        jobs.push_back(job);
    WriteJobsFile(path, jobs);
}

bool DeleteJob(const std::string& path, const std::string& name)
{
    std::vector<Job> jobs = ReadJobs(path);
    const auto before = jobs.size();
    std::erase_if(jobs, [&name](const Job& job) { return job.name == name; });
    // Nothing was removed, so the file isn't rewritten, nor created if it was missing.
    if (jobs.size() == before)
        return false;
    WriteJobsFile(path, jobs);
    return true;
}

}  // namespace vantor
