#pragma once
// Works out, on the run's thread, which file and line each result line of Find
// in Files, Number of Line and Line by Number shows, from what the run says in
// its order: the item at hand (progress), the found line's number
// (resultLineNumber, asked for by RunRequest::numbersFoundLines) and the lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "operations/Options.h"

class FoundLineSources {
public:
    // Tracks only the three searches; for every other option no line has a source.
    FoundLineSources(vantor::Option option, bool subfolders, std::string folder);
    static bool Tracks(vantor::Option option);

    struct Origin {
        std::uint32_t file = 0;   // 0: none; else 1 + the index of the run's file (newFile)
        std::int64_t line = 0;    // as LineSource::line
        bool namesFile = false;   // the line is a file's name, not a found line
    };

    // The item at hand ('name' as the run's progress names it).
    void progress(const std::string& name);
    // Asked for with RunRequest::numbersFoundLines; without it a found line's
    // source is its place among its file's found lines (LineSource::line < 0).
    void lineNumber(std::int64_t number) { pendingNumber_ = number; }
    // A result line's origin. When it names a file not seen before, 'newFile'
    // receives that file's path (else it is left empty).
    Origin resultLine(std::string_view line, std::string& newFile);

private:
    vantor::Option option_;
    bool subfolders_;
    std::string folder_;
    std::string current_;
    std::uint32_t currentFile_ = 0;
    std::uint32_t files_ = 0;
    bool announced_ = true;         // the current file was handed out
    bool named_ = false;            // a tree run's file was named by its header line
    bool secondOfPair_ = false;     // Find in Files: the file's name after the line
    std::int64_t pendingNumber_ = 0;
    std::int64_t pairNumber_ = 0;
    std::int64_t foundInFile_ = 0;  // Find in Files' lines of the current file so far
};
