#pragma once
// The records in which found lines, names and changes are written for
// programs: JSON Lines and CSV (RFC 4180). vantor-batch writes them to its
// output and the result viewer saves them; docs/cli.md describes the members.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// One result: a found line or name, a change, a preview entry, a skip or a
// listed file. 'type' names which; the other fields are filled where they mean
// something for that type.
struct ResultRecord {
    std::string_view type;
    std::string_view file;
    std::optional<std::int64_t> line;   // a line number
    std::string_view text;
    std::optional<std::string_view> to; // a new name, a copy's or a trashed file's path
    std::optional<std::int64_t> size;   // bytes (listed files)
    std::string_view modified;          // YYYY-MM-DD HH:MM:SS (listed and dated files)
    std::optional<bool> clashes;        // preview of a rename: the new name is taken
    std::string_view id;                // an undo history run's id
    std::string_view option;            // the option's id (undo runs, jobs)
};

// The record as one JSON object and its line feed, appended to 'out'.
void AppendJsonRecord(std::string& out, const ResultRecord& record);
// A JSON string for the bytes: UTF-8 kept, control characters, quote and
// backslash escaped; a byte that is not part of valid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// An RFC 4180 field: quoted when it holds a comma, a quote, CR or LF (quotes doubled).
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace vantor
