/*
 * Turns results and the closing summary of a run into bytes on stdout, in one of three forms
 * chosen when the writer is made. Each record or summary is built whole in one reused string, then
 * handed to stdio, whose return values are not looked at on the way. A failed write therefore
 * shows only in finish(), which has to be called last.
 */
#include "Output.h"

#include "util/ResultRecords.h"

namespace vantor::cli {

namespace {

void AppendNumber(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
}

// Starts with the comma, so the object must already hold a member: after {"type":"summary" the key
// files gives ,"files": and the value follows.
void AppendJsonKey(std::string& out, std::string_view key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

Writer::Writer(Format format) : format_(format)
{
    // Static because stdout goes on using the buffer after the Writer is gone, up to the flush at
    // exit. setvbuf must come before any other output to stdout.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void Writer::line(std::string_view text)
{
    put(text);
    std::fputc('\n', stdout);
}

void Writer::record(const Record& record)
{
    std::string& out = scratch_;
    out.clear();
    if (format_ == Format::Json) {
        vantor::AppendJsonRecord(out, record);
    } else if (format_ == Format::Csv) {
        // The flag is shared with summary(), so the header comes once, before whichever row is
        // first, even when a run has no records.
        if (!csvHeaderWritten_) {
            out += "type,file,line,text,to\r\n";
            csvHeaderWritten_ = true;
        }
        AppendCsvField(out, record.type);
        out += ',';
        AppendCsvField(out, record.file);
        out += ',';
        if (record.line)
            AppendNumber(out, *record.line);
        out += ',';
        AppendCsvField(out, record.text);
        out += ',';
        // The last column serves two fields: the id appears only when there is no new name or
        // path.
        if (record.to)
            AppendCsvField(out, *record.to);
        else if (!record.id.empty())
            AppendCsvField(out, record.id);
        out += "\r\n";
    } else {
        // People read a record as one line: "type: file -> to" or the text.
        if (!record.text.empty() && record.file.empty()) {
            out.append(record.text);
        } else {
            out.append(record.type);
            out += ": ";
            out.append(record.file);
            if (record.to) {
                out += " -> ";
                out.append(*record.to);
            }
            if (record.clashes && *record.clashes)
                out += " (name taken: keeps its name)";
            if (!record.text.empty()) {
                out += " (";
                out.append(record.text);
                out += ')';
            }
        }
        out += '\n';
    }
    put(out);
}

void Writer::summary(const Summary& summary)
{
    std::string& out = scratch_;
    out.clear();
    if (format_ == Format::Json) {
        out += "{\"type\":\"summary\"";
        AppendJsonKey(out, "command");
        AppendJsonString(out, summary.command);
        AppendJsonKey(out, "folder");
        AppendJsonString(out, summary.folder);
        AppendJsonKey(out, "results");
        AppendNumber(out, summary.results);
        AppendJsonKey(out, "changes");
        AppendNumber(out, summary.changes);
        AppendJsonKey(out, "skips");
        AppendNumber(out, summary.skips);
        AppendJsonKey(out, "files");
        AppendNumber(out, summary.files);
        AppendJsonKey(out, "preview");
        out += summary.preview ? "true" : "false";
        AppendJsonKey(out, "cancelled");
        out += summary.cancelled ? "true" : "false";
        AppendJsonKey(out, "message");
        AppendJsonString(out, summary.message);
        AppendJsonKey(out, "error");
        // The key stays in place with null when there was no error.
        if (summary.error)
            AppendJsonString(out, *summary.error);
        else
            out += "null";
        AppendJsonKey(out, "status");
        AppendNumber(out, summary.status);
        out += "}\n";
    } else if (format_ == Format::Csv) {
        if (!csvHeaderWritten_) {
            out += "type,file,line,text,to\r\n";
            csvHeaderWritten_ = true;
        }
        // Fitted to the header's five columns: the folder under file, the result count under line,
        // the error or else the message under text, and to left empty.
        out += "summary,";
        AppendCsvField(out, summary.folder);
        out += ',';
        AppendNumber(out, summary.results);
        out += ',';
        AppendCsvField(out, summary.error ? *summary.error : summary.message);
        out += ",\r\n";
    } else if (!summary.message.empty()) {
        out.append(summary.message);
        out += '\n';
    }
    put(out);
}

bool Writer::finish()
{
    // Flushed first, as buffered bytes may fail only now; ferror then still reports an earlier
    // failed write when this flush succeeds.
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && !std::ferror(stdout);
}

}  // namespace vantor::cli
