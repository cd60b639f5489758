#pragma once
// How vantor-batch writes what it found and did: as text for people (the lines
// as the window shows them), as JSON Lines or as CSV (RFC 4180) for programs.
// docs/cli.md describes the records.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "util/ResultRecords.h"

namespace vantor::cli {

enum class Format { Text, Json, Csv };

// One result (the core's record, shared with the result viewer's saving).
using Record = vantor::ResultRecord;

// The last record of a run.
struct Summary {
    std::string_view command;           // the option's id, "undo" or "jobs"
    std::string_view folder;
    std::int64_t results = 0;           // records written (found lines, names, changes, preview entries)
    std::int64_t changes = 0;           // changes made on disk
    std::int64_t skips = 0;             // items left out with a reason (each also a "skip" record)
    std::int64_t files = 0;             // items that took part
    bool preview = false;               // only shown what would be done
    bool cancelled = false;
    std::string_view message;           // the run's summary as the window words it
    std::optional<std::string_view> error;
    int status = 0;                     // the exit status
};

// Writes records to stdout, buffered; a write that fails (a full disk, a closed
// pipe) is found by finish().
class Writer {
public:
    explicit Writer(Format format);
    Format format() const { return format_; }
    // A line as it is, for the text format.
    void line(std::string_view text);
    void record(const Record& record);
    void summary(const Summary& summary);
    // Flushes; false when stdout could not take everything.
    bool finish();

private:
    void put(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
    Format format_;
    bool csvHeaderWritten_ = false;
    std::string scratch_;
};

using vantor::AppendCsvField;
using vantor::AppendJsonString;

}  // namespace vantor::cli
