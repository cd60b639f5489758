// Writes the benchmark's data, the same bytes for the same seed and scale:
//   text-crlf/  2,000 files, 200 MiB, lines of 20-200 characters ending in CR LF,
//               the word in about 0.1 % of the lines (three letter cases)
//   text-lf/    the same lines ending in LF
//   text-utf8/  the same kind of lines ending in LF, every a, e, o and u of them
//               (the word's too) written ä, é, ö, ü (capitals Ä, É, Ö, Ü): most
//               words hold a letter beyond ASCII; 200 MiB before the accents
//   text-utf16/ the lines of text-utf8 in UTF-16 LE, each file with a byte order mark
//   names/      100,000 empty files with mixed-case names and extensions
//   copy/       200 files of 1-10 MiB, 1 GiB in all
//   big/big.txt one text file of 1 GiB (CR LF)
//   mix/        3,000 files of 200 B to 2 MiB, log-uniform (as many files of
//               200-400 B as of 1-2 MiB), each with CR LF, LF, or both mixed
//   small/      100,000 files of 0 to 4 KiB (CR LF), one in 64 of them empty
//   tree/       100,000 files in 5,000 folders (50 folders of 100 subfolders of
//               20 files): 97 in 100 of 0 to 4 KiB as small/, 3 in 100 of 200 B to
//               2 MiB as mix/; one file in ten is a .log, which the .ignore file at
//               the top leaves out, as it does the folder "build" in every tenth
//               top folder
//   tree-names/ 1,000,000 empty files in 10,000 folders (100 of 100 subfolders)
//   manifest.txt  what was written and how many lines hold the word, for checks
// A scale factor shrinks counts and sizes alike (the smoke test uses 0.001); the
// files of mix/ and small/ keep their sizes, only their number shrinks.
//
// usage: generate_data OUT [--scale S] [--seed N]
//                      [--only text,text-utf8,text-utf16,names,copy,big,mix,small,tree,tree-names]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchData.h"

namespace {

using namespace vantor::bench;

constexpr std::uint64_t kMiB = 1024 * 1024;

// xoshiro256** seeded through splitmix64: fast, and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed)
    {
        for (auto& word : state_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    std::uint64_t next()
    {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }
    // Uniform in [low, high].
    std::uint64_t between(std::uint64_t low, std::uint64_t high)
    {
        return low + next() % (high - low + 1);
    }
    // True with probability 1 / n.
    bool oneIn(std::uint64_t n) { return next() % n == 0; }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4];
};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "generate_data: %s\n", what.c_str());
    std::exit(1);
}

void MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + path + ": " + std::strerror(errno));
}

// A folder that must be new or empty, so that stale files never mix in.
void MakeEmptyFolder(const std::string& path)
{
    MakeFolder(path);
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        Fail("cannot read " + path + ": " + std::strerror(errno));
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    if (!empty)
        Fail(path + " is not empty");
}

class Output {
public:
    explicit Output(const std::string& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0)
            Fail("cannot create " + path + ": " + std::strerror(errno));
    }
    ~Output() { close(); }
    void write(const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t done = ::write(fd_, data, size);
            if (done < 0) {
                if (errno == EINTR)
                    continue;
                Fail("cannot write " + path_ + ": " + std::strerror(errno));
            }
            data += done;
            size -= static_cast<std::size_t>(done);
        }
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    void close()
    {
        if (fd_ >= 0 && ::close(fd_) != 0)
            Fail("cannot close " + path_ + ": " + std::strerror(errno));
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Filler words of 2 to 9 characters, some capitalised, some in capitals, a few
// with punctuation or digits: never the word itself, which is 10 letters long.
std::vector<std::string> Vocabulary(Random& random)
{
    std::vector<std::string> words;
    for (int i = 0; i < 600; ++i) {
        std::string word;
        const auto length = random.between(2, 9);
        for (std::uint64_t k = 0; k < length; ++k)
            word += static_cast<char>('a' + random.between(0, 25));
        const auto style = random.between(0, 99);
        if (style < 15)
            word[0] = static_cast<char>(word[0] - 32);
        else if (style < 20)
            for (char& c : word)
                c = static_cast<char>(c - 32);
        else if (style < 24)
            word = std::to_string(random.between(0, 99999));
        const auto mark = random.between(0, 99);
        if (mark < 6)
            word += ',';
        else if (mark < 9)
            word += '.';
        else if (mark < 10)
            word = "(" + word + ")";
        words.push_back(word);
    }
    return words;
}

// Lines of 20 to 200 characters; about one in a thousand holds the word.
class LineMaker {
public:
    explicit LineMaker(std::uint64_t seed) : random_(seed), words_(Vocabulary(random_)) {}

    // Appends one line without its end; returns whether it holds the word, and
    // whether it holds it in lower case (which Replace String finds).
    void make(std::string& line, bool& holdsWord, bool& holdsExact)
    {
        line.clear();
        const std::size_t length = random_.between(20, 200);
        holdsWord = random_.oneIn(1000);
        holdsExact = false;
        const std::string word = holdsWord ? wordVariant(holdsExact) : std::string();
        const std::size_t filler = length - (holdsWord ? word.size() + 1 : 0);
        while (line.size() < filler) {
            if (!line.empty())
                line += ' ';
            line += words_[random_.next() % words_.size()];
        }
        line.resize(filler);
        if (holdsWord) {
            // At a word boundary, or at either end.
            std::size_t at = random_.between(0, filler);
            while (at > 0 && at < filler && line[at - 1] != ' ')
                --at;
            line.insert(at, at == 0 ? word + " " : " " + word);
        }
    }

private:
    std::string wordVariant(bool& exact)
    {
        std::string word = kWord;
        switch (random_.between(0, 2)) {
        case 0: exact = true; break;
        case 1: word[0] = static_cast<char>(word[0] - 32); break;
        default:
            for (char& c : word)
                c = static_cast<char>(c - 32);
        }
        return word;
    }

    Random random_;
    std::vector<std::string> words_;
};

// How the lines of a text file are written.
enum class LineForm { Ascii, Accented, Utf16LE };

// The vowels a, e, o, u (and capitals) as ä, é, ö, ü in UTF-8; the rest as it is.
std::string Accented(const std::string& line)
{
    std::string out;
    out.reserve(line.size() + line.size() / 4);
    for (const char c : line) {
        switch (c) {
        case 'a': out += "\xC3\xA4"; break;
        case 'e': out += "\xC3\xA9"; break;
        case 'o': out += "\xC3\xB6"; break;
        case 'u': out += "\xC3\xBC"; break;
        case 'A': out += "\xC3\x84"; break;
        case 'E': out += "\xC3\x89"; break;
        case 'O': out += "\xC3\x96"; break;
        case 'U': out += "\xC3\x9C"; break;
        default: out += c;
        }
    }
    return out;
}

// UTF-8 (of characters below U+10000, as Accented writes) in UTF-16 LE.
std::string Utf16LE(const std::string& utf8)
{
    std::string out;
    out.reserve(2 * utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        unsigned unit;
        if (b < 0x80) {
            unit = b;
            i += 1;
        } else if (b < 0xE0) {
            unit = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            unit = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            i += 3;
        }
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

struct TextCounts {
    std::uint64_t files = 0;
    std::uint64_t bytesCrLf = 0;
    std::uint64_t lines = 0;
    std::uint64_t wordLines = 0;    // lines holding the word in any letter case
    std::uint64_t exactLines = 0;   // lines holding it in lower case
};

// Writes up to 'size' bytes (CR LF form) of lines to one or two files.
// The lines are cut to size in their ASCII form; 'form' says how the LF file is
// written (the CR LF one is always ASCII).
void WriteTextFile(LineMaker& maker, std::uint64_t size, Output* crlf, Output* lf, TextCounts& counts,
                   LineForm form = LineForm::Ascii)
{
    std::string line;
    std::string bufferCrLf;
    std::string bufferLf;
    std::uint64_t written = 0;
    constexpr std::size_t kFlush = 1 << 20;
    while (written < size) {
        bool holds = false;
        bool exact = false;
        maker.make(line, holds, exact);
        // The last line is cut to the size, but never through the word.
        if (written + line.size() + 2 > size && !holds) {
            const std::uint64_t room = size - written;
            line.resize(room >= 2 ? room - 2 : 0);
        }
        counts.lines += 1;
        counts.wordLines += holds ? 1 : 0;
        counts.exactLines += exact ? 1 : 0;
        if (crlf != nullptr)
            bufferCrLf.append(line).append("\r\n");
        if (lf != nullptr) {
            switch (form) {
            case LineForm::Ascii: bufferLf.append(line).append("\n"); break;
            case LineForm::Accented: bufferLf.append(Accented(line)).append("\n"); break;
            case LineForm::Utf16LE: bufferLf.append(Utf16LE(Accented(line + "\n"))); break;
            }
        }
        written += line.size() + 2;
        if (bufferCrLf.size() >= kFlush || bufferLf.size() >= kFlush) {
            if (crlf != nullptr)
                crlf->write(bufferCrLf);
            if (lf != nullptr)
                lf->write(bufferLf);
            bufferCrLf.clear();
            bufferLf.clear();
        }
    }
    if (crlf != nullptr)
        crlf->write(bufferCrLf);
    if (lf != nullptr)
        lf->write(bufferLf);
    counts.bytesCrLf += written;
}

std::uint64_t Scaled(double base, double scale, std::uint64_t least)
{
    return std::max<std::uint64_t>(least, static_cast<std::uint64_t>(std::llround(base * scale)));
}

// Sizes between low and high that add up to total (about).
std::vector<std::uint64_t> SplitSizes(Random& random, std::size_t count, std::uint64_t total,
                                      std::uint64_t low, std::uint64_t high)
{
    std::vector<double> weights(count);
    double sum = 0;
    for (double& w : weights) {
        w = static_cast<double>(random.between(0, 1000000)) / 1000000.0;
        sum += w;
    }
    const double extra = total > low * count ? static_cast<double>(total - low * count) : 0.0;
    std::vector<std::uint64_t> sizes;
    for (double w : weights) {
        auto size = low + static_cast<std::uint64_t>(sum > 0 ? extra * w / sum : 0);
        sizes.push_back(std::min(size, high));
    }
    return sizes;
}

std::string Numbered(const char* prefix, std::uint64_t index, int width, const char* suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%0*llu%s", prefix, width, static_cast<unsigned long long>(index), suffix);
    return text;
}

void GenerateText(const std::string& out, double scale, std::uint64_t seed, std::map<std::string, std::string>& manifest)
{
    const std::string crlfFolder = out + "/" + kTextCrLf;
    const std::string lfFolder = out + "/" + kTextLf;
    MakeEmptyFolder(crlfFolder);
    MakeEmptyFolder(lfFolder);
    Random random(seed ^ 0x7465787400000000ull);
    LineMaker maker(seed ^ 0x6c696e6500000000ull);
    const std::uint64_t files = Scaled(2000, scale, 2);
    const auto total = std::max<std::uint64_t>(files * 4096, static_cast<std::uint64_t>(200.0 * kMiB * scale));
    const auto sizes = SplitSizes(random, files, total, 4096, total);
    TextCounts counts;
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::string name = Numbered("doc", i + 1, 4, ".txt");
        Output crlf(crlfFolder + "/" + name);
        Output lf(lfFolder + "/" + name);
        WriteTextFile(maker, sizes[i], &crlf, &lf, counts);
        counts.files += 1;
    }
    manifest["text.files"] = std::to_string(counts.files);
    manifest["text.bytes"] = std::to_string(counts.bytesCrLf);
    manifest["text.lines"] = std::to_string(counts.lines);
    manifest["text.word_lines"] = std::to_string(counts.wordLines);
    manifest["text.exact_lines"] = std::to_string(counts.exactLines);
}

// text-utf8 or text-utf16: the same lines for the same seed, whichever is made.
void GenerateUnicodeText(const std::string& out, double scale, std::uint64_t seed, bool utf16,
                         std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + (utf16 ? kTextUtf16 : kTextUtf8);
    const std::string key = utf16 ? "utf16" : "utf8";
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x7574663800000000ull);
    LineMaker maker(seed ^ 0x756e690000000000ull);
    const std::uint64_t files = Scaled(2000, scale, 2);
    const auto total = std::max<std::uint64_t>(files * 4096, static_cast<std::uint64_t>(200.0 * kMiB * scale));
    const auto sizes = SplitSizes(random, files, total, 4096, total);
    TextCounts counts;
    for (std::uint64_t i = 0; i < files; ++i) {
        Output file(folder + "/" + Numbered("doc", i + 1, 4, ".txt"));
        if (utf16)
            file.write("\xFF\xFE", 2);
        WriteTextFile(maker, sizes[i], nullptr, &file, counts, utf16 ? LineForm::Utf16LE : LineForm::Accented);
        counts.files += 1;
    }
    manifest[key + ".word"] = kUnicodeWord;
    manifest[key + ".files"] = std::to_string(counts.files);
    manifest[key + ".lines"] = std::to_string(counts.lines);
    manifest[key + ".word_lines"] = std::to_string(counts.wordLines);
}

void GenerateNames(const std::string& out, double scale, std::uint64_t seed, std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kNames;
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x6e616d6500000000ull);
    static const char* const kExtensions[] = {"txt", "jpg", "doc", "pdf", "mp3", "html", "c", "ini",
                                              "bak", "tar.gz", "JPEG", "png", "csv", "log", "md"};
    const std::uint64_t count = Scaled(100000, scale, 10);
    std::uint64_t mixed = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string base;
        const auto length = random.between(3, 12);
        for (std::uint64_t k = 0; k < length; ++k)
            base += static_cast<char>('a' + random.between(0, 25));
        std::string extension = kExtensions[random.next() % std::size(kExtensions)];
        // About nine in ten names get capitals somewhere; the rest are lower case already.
        if (!random.oneIn(10)) {
            for (char& c : base)
                if (random.oneIn(3))
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
            for (char& c : extension)
                if (random.oneIn(2))
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ++mixed;
        }
        // The running number keeps the names unique also once lowered.
        const std::string name = base + "_" + Numbered("", i, 6, ".") + extension;
        const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            Fail("cannot create " + name + ": " + std::strerror(errno));
        ::close(fd);
    }
    manifest["names.files"] = std::to_string(count);
    manifest["names.mixed"] = std::to_string(mixed);
}

void GenerateCopy(const std::string& out, double scale, std::uint64_t seed, std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kCopy;
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x636f707900000000ull);
    const std::uint64_t count = Scaled(200, scale, 2);
    const auto low = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(kMiB * scale));
    const auto sizes = SplitSizes(random, count, static_cast<std::uint64_t>(1024.0 * kMiB * scale),
                                  low, 10 * low);
    std::vector<std::uint64_t> block(kMiB / 8);
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        Output file(folder + "/" + Numbered("part", i + 1, 3, ".bin"));
        for (std::uint64_t left = sizes[i]; left > 0;) {
            for (auto& word : block)
                word = random.next();
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kMiB));
            file.write(reinterpret_cast<const char*>(block.data()), n);
            left -= n;
        }
        total += sizes[i];
    }
    manifest["copy.files"] = std::to_string(count);
    manifest["copy.bytes"] = std::to_string(total);
}

void GenerateBig(const std::string& out, double scale, std::uint64_t seed, std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kBig;
    MakeEmptyFolder(folder);
    LineMaker maker(seed ^ 0x6269670000000000ull);
    TextCounts counts;
    Output file(folder + "/" + kBigFile);
    WriteTextFile(maker, std::max<std::uint64_t>(4096, static_cast<std::uint64_t>(1024.0 * kMiB * scale)),
                  &file, nullptr, counts);
    manifest["big.bytes"] = std::to_string(counts.bytesCrLf);
    manifest["big.lines"] = std::to_string(counts.lines);
    manifest["big.word_lines"] = std::to_string(counts.wordLines);
}

// How the lines of one file of mix/ or small/ end.
enum class LineEnds { CrLf, Lf, Mixed };

// Writes lines of the usual kind up to 'size' bytes (the last line is cut to fit,
// never through the word), each ended as 'ends' says; Mixed takes CR LF or LF
// line by line. A file of less than one line's length may hold the start of a line or
// nothing at all.
void WriteLines(LineMaker& maker, Random& random, std::uint64_t size, LineEnds ends, Output& file,
                TextCounts& counts)
{
    std::string line;
    std::string buffer;
    std::uint64_t written = 0;
    while (written < size) {
        bool holds = false;
        bool exact = false;
        maker.make(line, holds, exact);
        const bool crlf = ends == LineEnds::CrLf || (ends == LineEnds::Mixed && random.oneIn(2));
        const std::size_t end = crlf ? 2 : 1;
        if (written + line.size() + end > size) {
            if (holds)
                break;   // the word is never cut; the file stays a little short
            const std::uint64_t room = size - written;
            line.resize(room > end ? room - end : 0);
        }
        counts.lines += 1;
        counts.wordLines += holds ? 1 : 0;
        buffer.append(line).append(crlf ? "\r\n" : "\n");
        written += line.size() + end;
    }
    file.write(buffer);
    counts.bytesCrLf += written;
}

// Log-uniform from 200 B to 2 MiB, in integers so that every machine draws the
// same: a point of the 13.36 octaves between them in thousandths of an octave,
// then uniform inside its octave.
std::uint64_t LogUniformSize(Random& random)
{
    constexpr std::uint64_t kLow = 200;
    constexpr std::uint64_t kHigh = 2 * kMiB;
    const std::uint64_t point = random.between(0, 13355);
    const std::uint64_t low = kLow << (point / 1000);
    return random.between(low, std::min(2 * low, kHigh));
}

void GenerateMix(const std::string& out, double scale, std::uint64_t seed, std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kMix;
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x6d69780000000000ull);
    LineMaker maker(seed ^ 0x6d69786c00000000ull);
    const std::uint64_t files = Scaled(3000, scale, 3);
    TextCounts counts;
    std::uint64_t byEnds[3] = {};
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::uint64_t size = LogUniformSize(random);
        const auto ends = static_cast<LineEnds>(random.between(0, 2));
        ++byEnds[static_cast<int>(ends)];
        Output file(folder + "/" + Numbered("mix", i + 1, 4, ".txt"));
        WriteLines(maker, random, size, ends, file, counts);
        counts.files += 1;
    }
    manifest["mix.files"] = std::to_string(counts.files);
    manifest["mix.bytes"] = std::to_string(counts.bytesCrLf);
    manifest["mix.lines"] = std::to_string(counts.lines);
    manifest["mix.word_lines"] = std::to_string(counts.wordLines);
    manifest["mix.files_crlf"] = std::to_string(byEnds[0]);
    manifest["mix.files_lf"] = std::to_string(byEnds[1]);
    manifest["mix.files_mixed"] = std::to_string(byEnds[2]);
}

void GenerateSmall(const std::string& out, double scale, std::uint64_t seed,
                   std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kSmall;
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x736d616c00000000ull);
    LineMaker maker(seed ^ 0x736d6c6c00000000ull);
    const std::uint64_t files = Scaled(100000, scale, 10);
    TextCounts counts;
    for (std::uint64_t i = 0; i < files; ++i) {
        Output file(folder + "/" + Numbered("s", i + 1, 6, ".txt"));
        // Real folders hold empty files too: one in 64 here.
        const std::uint64_t size = random.oneIn(64) ? 0 : random.between(1, 4096);
        WriteLines(maker, random, size, LineEnds::CrLf, file, counts);
        counts.files += 1;
    }
    manifest["small.files"] = std::to_string(counts.files);
    manifest["small.bytes"] = std::to_string(counts.bytesCrLf);
    manifest["small.lines"] = std::to_string(counts.lines);
    manifest["small.word_lines"] = std::to_string(counts.wordLines);
}

void GenerateTree(const std::string& out, double scale, std::uint64_t seed,
                  std::map<std::string, std::string>& manifest)
{
    const std::string top = out + "/" + kTree;
    MakeEmptyFolder(top);
    Random random(seed ^ 0x7472656500000000ull);
    LineMaker maker(seed ^ 0x7472656c00000000ull);
    const std::uint64_t folders = Scaled(50, scale, 1);
    constexpr std::uint64_t kSubfolders = 100;
    constexpr std::uint64_t kFilesEach = 20;
    {
        Output ignore(top + "/.ignore");
        ignore.write(std::string("*.log\nbuild/\n"));
    }
    TextCounts counts, taken;
    std::uint64_t files = 0, ignored = 0;
    for (std::uint64_t f = 0; f < folders; ++f) {
        const std::string folder = top + "/" + Numbered("f", f + 1, 3, "");
        MakeFolder(folder);
        for (std::uint64_t g = 0; g < kSubfolders; ++g) {
            // Every tenth top folder holds its last subfolder as "build".
            const bool build = f % 10 == 9 && g == kSubfolders - 1;
            const std::string sub = folder + "/" + (build ? std::string("build") : Numbered("g", g + 1, 3, ""));
            MakeFolder(sub);
            for (std::uint64_t i = 0; i < kFilesEach; ++i) {
                const bool log = random.oneIn(10);
                const std::uint64_t size = random.oneIn(33) ? LogUniformSize(random)
                                         : random.oneIn(64)  ? 0
                                                             : random.between(1, 4096);
                Output file(sub + "/" + Numbered("t", i + 1, 2, log ? ".log" : ".txt"));
                TextCounts one;
                WriteLines(maker, random, size, LineEnds::CrLf, file, one);
                counts.files += 1;
                counts.lines += one.lines;
                counts.wordLines += one.wordLines;
                counts.bytesCrLf += one.bytesCrLf;
                ++files;
                if (log || build) {
                    ++ignored;
                } else {
                    taken.wordLines += one.wordLines;
                }
            }
        }
    }
    manifest["tree.files"] = std::to_string(files);
    manifest["tree.folders"] = std::to_string(folders * (kSubfolders + 1));
    manifest["tree.bytes"] = std::to_string(counts.bytesCrLf);
    manifest["tree.word_lines"] = std::to_string(counts.wordLines);
    manifest["tree.ignored_files"] = std::to_string(ignored);
    manifest["tree.word_lines_not_ignored"] = std::to_string(taken.wordLines);
}

void GenerateTreeNames(const std::string& out, double scale, std::map<std::string, std::string>& manifest)
{
    const std::string top = out + "/" + kTreeNames;
    MakeEmptyFolder(top);
    const std::uint64_t folders = Scaled(100, scale, 1);
    std::uint64_t files = 0;
    for (std::uint64_t f = 0; f < folders; ++f) {
        const std::string folder = top + "/" + Numbered("d", f + 1, 3, "");
        MakeFolder(folder);
        for (std::uint64_t g = 0; g < 100; ++g) {
            const std::string sub = folder + "/" + Numbered("e", g + 1, 3, "");
            MakeFolder(sub);
            for (std::uint64_t i = 0; i < 100; ++i) {
                Output file(sub + "/" + Numbered("n", i + 1, 3, ".dat"));
                ++files;
            }
        }
    }
    manifest["tree-names.files"] = std::to_string(files);
    manifest["tree-names.folders"] = std::to_string(folders * 101);
}

// The pattern tree: 400 files of about 100 KiB at scale 1, lines of filler words
// in which one line in 300 holds a word beginning with the prefix (zebra, zebras,
// Zebrafish, ZEBRA_7 ...), one in 500 the Latin word, one in 500 the accented one
// (each in one of three letter cases) and one in 400 a date (yyyy-mm-dd); half the
// files end their lines in CR LF.
void GeneratePatterns(const std::string& out, double scale, std::uint64_t seed,
                      std::map<std::string, std::string>& manifest)
{
    const std::string folder = out + "/" + kPatterns;
    MakeEmptyFolder(folder);
    Random random(seed ^ 0x7061747400000000ull);
    LineMaker maker(seed ^ 0x7061746c00000000ull);
    const std::uint64_t files = Scaled(400, scale, 4);
    const char* const suffixes[] = {"", "s", "fish", "_7", "\xC3\xA9"};   // zebraé: a letter beyond ASCII
    const auto cased = [&random](std::string word) {
        switch (random.between(0, 2)) {
        case 0: break;
        case 1: word[0] = static_cast<char>(word[0] - 32); break;
        default:
            for (char& c : word)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 32);
        }
        return word;
    };
    std::uint64_t lines = 0, bytes = 0;
    for (std::uint64_t i = 0; i < files; ++i) {
        Output file(folder + "/" + Numbered("p", i + 1, 4, ".txt"));
        const bool crlf = random.oneIn(2);
        std::string buffer, line;
        while (buffer.size() < 100 * 1024) {
            bool holds = false, exact = false;
            maker.make(line, holds, exact);
            std::string extra;
            if (random.oneIn(300))
                extra = cased(kPatternPrefix) + suffixes[random.between(0, 4)];
            else if (random.oneIn(500))
                extra = cased(kLatinWord);
            else if (random.oneIn(500))
                extra = random.oneIn(2) ? std::string(kAccentedWord) : std::string("K\xC3\x84SEK\xC3\x9C" "CHE");
            else if (random.oneIn(400)) {
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(random.between(1990, 2030)),
                              static_cast<int>(random.between(1, 12)), static_cast<int>(random.between(1, 28)));
                extra = date;
            }
            if (!extra.empty()) {
                std::size_t at = random.between(0, line.size());
                while (at > 0 && at < line.size() && line[at - 1] != ' ')
                    --at;
                line.insert(at, at == 0 ? extra + " " : " " + extra);
            }
            buffer.append(line).append(crlf ? "\r\n" : "\n");
            ++lines;
        }
        bytes += buffer.size();
        file.write(buffer);
    }
    manifest["patterns.files"] = std::to_string(files);
    manifest["patterns.lines"] = std::to_string(lines);
    manifest["patterns.bytes"] = std::to_string(bytes);
    manifest["patterns.prefix"] = kPatternPrefix;
    manifest["patterns.latin"] = kLatinWord;
    manifest["patterns.accented"] = kAccentedWord;
}

void Usage()
{
    std::fprintf(stderr, "usage: generate_data OUT [--scale S] [--seed N] "
                         "[--only text,text-utf8,text-utf16,names,copy,big,mix,small,tree,tree-names,patterns]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        Usage();
    const std::string out = argv[1];
    double scale = 1.0;
    std::uint64_t seed = 20261215;
    const std::set<std::string> all = {"text", "text-utf8", "text-utf16", "names", "copy", "big",
                                       "mix",  "small",     "tree",       "tree-names", "patterns"};
    std::set<std::string> only = all;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Usage();
        const std::string value = argv[++i];
        if (option == "--scale") {
            scale = std::strtod(value.c_str(), nullptr);
            if (!(scale > 0))
                Usage();
        } else if (option == "--seed") {
            seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (option == "--only") {
            only.clear();
            std::stringstream parts(value);
            for (std::string part; std::getline(parts, part, ',');) {
                if (all.count(part) == 0)
                    Usage();
                only.insert(part);
            }
        } else {
            Usage();
        }
    }

    MakeFolder(out);
    std::map<std::string, std::string> manifest;
    manifest["word"] = kWord;
    manifest["other"] = kOther;
    char number[64];
    std::snprintf(number, sizeof number, "%g", scale);
    manifest["scale"] = number;
    manifest["seed"] = std::to_string(seed);
    if (only.count("text"))
        GenerateText(out, scale, seed, manifest);
    if (only.count("text-utf8"))
        GenerateUnicodeText(out, scale, seed, false, manifest);
    if (only.count("text-utf16"))
        GenerateUnicodeText(out, scale, seed, true, manifest);
    if (only.count("names"))
        GenerateNames(out, scale, seed, manifest);
    if (only.count("copy"))
        GenerateCopy(out, scale, seed, manifest);
    if (only.count("big"))
        GenerateBig(out, scale, seed, manifest);
    if (only.count("mix"))
        GenerateMix(out, scale, seed, manifest);
    if (only.count("small"))
        GenerateSmall(out, scale, seed, manifest);
    if (only.count("tree"))
        GenerateTree(out, scale, seed, manifest);
    if (only.count("tree-names"))
        GenerateTreeNames(out, scale, manifest);
    if (only.count("patterns"))
        GeneratePatterns(out, scale, seed, manifest);

    // The manifest of a partial run goes beside the full one, never over it.
    const std::string manifestPath = out + "/" + (only == all ? std::string(kManifest)
                                                                    : std::string("manifest-partial.txt"));
    ::unlink(manifestPath.c_str());
    Output file(manifestPath);
    for (const auto& [key, value] : manifest)
        file.write(key + "=" + value + "\n");
    return 0;
}
