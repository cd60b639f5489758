#pragma once
// Saving the result viewer's lines: as plain text (the lines as the text holds
// them), as CSV (file, line, text) or as JSON Lines with vantor-batch's records.
// The lines are copied at once; the file is written on a worker thread, so the
// window goes on answering, through the core's WriteWholeFile.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "operations/RunBatch.h"
#include "widgets/LineSources.h"

class LineStore;

enum class ResultsFormat { Text, Csv, JsonLines };

// The lines as they stood when saving began.
struct ResultsSnapshot {
    std::string bytes;                 // the lines' UTF-8, one after the other
    std::vector<std::size_t> ends;     // where each ends in bytes
    std::vector<LineSource> sources;   // each line's (empty: none has one)
    std::vector<std::string> files;    // the source files' paths, by id - 1
    // The Find in Files search that works out the numbers of found lines that
    // have only their place in their file (LineSource::line < 0).
    std::shared_ptr<const vantor::RunRequest> search;
};
ResultsSnapshot SnapshotOf(const LineStore& store, std::shared_ptr<const vantor::RunRequest> search = {});

// The content for the format, a piece appended at each call; false at the end.
std::function<bool(std::string&)> ResultsContent(const ResultsSnapshot& snapshot, ResultsFormat format);

// One save on its worker thread. 'done' is called on the GUI thread with an
// empty text or the error; the object then deletes itself later.
class ResultsSave : public QObject {
    Q_OBJECT
public:
    ResultsSave(std::string path, bool replaceExisting, ResultsSnapshot snapshot, ResultsFormat format,
                std::function<void(const QString& error)> done, QObject* parent);
    // Waits for the writing to end.
    ~ResultsSave() override;
    void start();

private:
    std::string path_;
    bool replace_;
    ResultsSnapshot snapshot_;
    ResultsFormat format_;
    std::function<void(const QString& error)> done_;
    std::thread worker_;
};
