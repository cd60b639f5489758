/*
 * Turns the viewer's lines into a self-contained copy and writes that copy to a file from a second
 * thread. SnapshotOf reads the LineStore on the caller's thread, and the worker then uses only the
 * copy, so the store may change meanwhile. ResultsContent makes a generator over the copy, which
 * WriteWholeFile pulls from piece by piece. ResultsSave owns the copy, the thread and the
 * callback, and brings the outcome back to its own thread through a queued call.
 */
#include "windows/ResultsSaving.h"

#include <QFile>
#include <QMetaObject>

#include "app/MessageText.h"
#include "app/TextConversion.h"
#include "operations/WholeFile.h"
#include "util/Errors.h"
#include "util/ResultRecords.h"
#include "widgets/LineStore.h"
#include "windows/FoundLineNumbers.h"

#include <charconv>
#include <map>

namespace {

// Lines per piece of content.
constexpr std::size_t kLinesPerPiece = 4096;

}  // namespace

// The first pass only adds up sizes, so that bytes is allocated once before the second pass copies
// the lines.
ResultsSnapshot SnapshotOf(const LineStore& store, std::shared_ptr<const vantor::RunRequest> search)
{
    ResultsSnapshot snapshot;
    snapshot.search = std::move(search);
    const qsizetype count = store.lineCount();
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < count; ++i)
        bytes += store.utf8Line(i).size();
    snapshot.bytes.reserve(bytes);
    snapshot.ends.reserve(static_cast<std::size_t>(count));
    bool anySource = false;
    for (qsizetype i = 0; i < count; ++i) {
        snapshot.bytes.append(store.utf8Line(i));
        snapshot.ends.push_back(snapshot.bytes.size());
        anySource = anySource || store.sourceOf(i).valid();
    }
    // With no valid source, sources and files stay empty, and ResultsContent then gives each line
    // a default LineSource.
    if (anySource) {
        snapshot.sources.reserve(static_cast<std::size_t>(count));
        for (qsizetype i = 0; i < count; ++i)
            snapshot.sources.push_back(store.sourceOf(i));
        // Source ids start at 1, so the path of id 1 lands in files[0]; readers subtract one.
        for (std::uint32_t id = 1; id <= store.sourceFileCount(); ++id)
            snapshot.files.push_back(QFile::encodeName(store.sourceFile(id)).toStdString());
    }
    return snapshot;
}

// The generator keeps a reference to the snapshot, which must outlive it. Its position, the header
// flag and the worked-out numbers live in the closure and carry over from one call to the next.
std::function<bool(std::string&)> ResultsContent(const ResultsSnapshot& snapshot, ResultsFormat format)
{
    std::map<std::uint32_t, std::vector<std::int64_t>> numbers;   // worked out, by file
    return [&snapshot, format, next = std::size_t{0}, headerDone = false, numbers](std::string& out) mutable {
        const auto numberOf = [&](const LineSource& source) -> std::int64_t {
            if (source.line >= 0 || !snapshot.search)
                return source.line;
            // A file's numbers are worked out when its first line without a number comes up, then
            // reused for its other lines.
            auto found = numbers.find(source.file);
            if (found == numbers.end())
                found = numbers.emplace(source.file, FoundLineNumbers(*snapshot.search, snapshot.files[source.file - 1]))
                            .first;
            // A negative line holds a place counted from -1: -1 reads entry 0 and -3 reads entry
            // 2. A place past the list gives 0, meaning no number.
            const auto index = static_cast<std::size_t>(-source.line - 1);
            return index < found->second.size() ? found->second[index] : 0;
        };
        if (format == ResultsFormat::Csv && !headerDone) {
            out += "file,line,text\r\n";
            headerDone = true;
        }
        const std::size_t count = snapshot.ends.size();
        // With 10000 lines the calls append 4096, 4096 and 1808 lines. The third call returns
        // false although it appended text, and an empty snapshot returns false at once.
        const std::size_t end = std::min(count, next + kLinesPerPiece);
        for (; next < end; ++next) {
            const std::size_t from = next == 0 ? 0 : snapshot.ends[next - 1];
            const std::string_view text(snapshot.bytes.data() + from, snapshot.ends[next] - from);
            if (format == ResultsFormat::Text) {
                out.append(text);
                out += '\n';
                continue;
            }
            const LineSource source = next < snapshot.sources.size() ? snapshot.sources[next] : LineSource{};
            if (source.namesFile)
                continue;   // the records name the file anyway
            const std::string_view file = source.valid() && source.file <= snapshot.files.size()
                ? std::string_view(snapshot.files[source.file - 1])
                : std::string_view();
            // numberOf indexes files unchecked, so the id is tested here first.
            const std::int64_t number = source.valid() && source.file <= snapshot.files.size() ? numberOf(source) : 0;
            const bool numbered = number > 0;
            if (format == ResultsFormat::JsonLines) {
                vantor::ResultRecord record;
                record.type = source.valid() ? "match" : "text";
                record.file = file;
                record.text = text;
                if (numbered)
                    record.line = number;
                vantor::AppendJsonRecord(out, record);
            } else {
                vantor::AppendCsvField(out, file);
                out += ',';
                if (numbered) {
                    char digits[24];
                    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
                    out.append(digits, end);
                }
                out += ',';
                vantor::AppendCsvField(out, text);
                out += "\r\n";
            }
        }
        return next < count;
    };
}

ResultsSave::ResultsSave(std::string path, bool replaceExisting, ResultsSnapshot snapshot, ResultsFormat format,
                         std::function<void(const QString& error)> done, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      replace_(replaceExisting),
      snapshot_(std::move(snapshot)),
      format_(format),
      done_(std::move(done))
{
}

// Joining here keeps the members alive until the worker has stopped using them. A result still
// queued by then is dropped with the object, so 'done' is not called.
ResultsSave::~ResultsSave()
{
    if (worker_.joinable())
        worker_.join();
}

void ResultsSave::start()
{
    worker_ = std::thread([this] {
        QString error;
        try {
            vantor::WriteWholeFile(path_, replace_, ResultsContent(snapshot_, format_));
        } catch (const vantor::VantorError& failure) {
            error = ToQt(MessageString(failure.message()));
        } catch (const std::bad_alloc&) {
            error = ToQt(MessageString(vantor::Message{vantor::MessageKind::OutOfMemoryInFile, {path_}}));
        }
        // Queued to this object's thread, because the callback and deleteLater belong there and
        // the worker cannot join itself.
        QMetaObject::invokeMethod(this, [this, error] {
            if (worker_.joinable())
                worker_.join();
            if (done_)
                done_(error);
            deleteLater();
        }, Qt::QueuedConnection);
    });
}
