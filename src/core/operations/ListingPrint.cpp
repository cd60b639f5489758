#include "operations/ListingPrint.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "platform/Folder.h"
#include "platform/LocalTime.h"
#include "platform/Paths.h"

namespace vantor {

namespace {

constexpr char kJobTitle[] = "File Name Print";

// Layout positions are in units of 1/300 inch; Scale turns them into device pixels.
// The factor is resolution / 300 as a real number, so printers below 300 dpi still
// get distinct lines instead of everything piling up at the top-left corner.
class Scale {
public:
    explicit Scale(int resolution) : factor_((resolution > 0 ? resolution : 300) / 300.0) {}
    int operator()(long long units) const { return static_cast<int>(std::llround(units * factor_)); }

private:
    double factor_;
};

// Runs body between beginDocument and endDocument; the document is ended also when
// body throws, and the error then goes on to the caller.
template <typename Body>
void PrintDocument(PrintCanvas& canvas, Body body)
{
    canvas.beginDocument(kJobTitle);
    try {
        body();
    } catch (...) {
        try {
            canvas.endDocument();
        } catch (...) {
            // The first error is the one worth reporting.
        }
        throw;
    }
    canvas.endDocument();
}

void TextOutIfAny(PrintCanvas& canvas, int x, int y, const std::string& text)
{
    if (!text.empty())
        canvas.textOut(x, y, text);
}

bool ParseSize(const std::string& text, std::int64_t& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

void PrintResultLines(PrintCanvas& canvas, const std::string& heading,
                      const std::vector<std::string>& lines)
{
    std::size_t next = 0;
    PrintResultLinesFrom(canvas, heading, [&lines, &next](PrintRow& row) {
        if (next == lines.size())
            return false;
        row.text = lines[next++];
        row.rightToLeft = false;
        return true;
    });
}

void PrintResultLinesFrom(PrintCanvas& canvas, const std::string& heading,
                          const std::function<bool(PrintRow&)>& nextRow)
{
    constexpr long long kLeft = 200, kHeadingTop = 50, kFirstLineTop = 150, kPitch = 50;
    PrintDocument(canvas, [&] {
        canvas.setFont("Courier New", 9);
        const Scale sx(canvas.resolutionX());
        const Scale sy(canvas.resolutionY());
        const int pageHeight = canvas.pageHeight();
        canvas.textOut(sx(kLeft), sy(kHeadingTop), heading);

        // The heading is printed on the first page only: the pages of one printout come
        // out together and the folder does not change between them.
        long long top = kFirstLineTop;
        // A right-to-left row ends as far from the right edge as the others start
        // from the left one.
        const int left = sx(kLeft);
        const int right = canvas.pageWidth() - left;
        PrintRow row;
        while (nextRow(row)) {
            // A line that would reach below the printable height goes to a new page.
            // The first line of a page is printed even on a page too short for it, so
            // a tiny page cannot make the loop start page after page.
            if (top != kFirstLineTop && sy(top + kPitch) > pageHeight) {
                canvas.newPage();
                top = kFirstLineTop;
            }
            if (row.rightToLeft && !row.text.empty())
                canvas.textOutRightToLeft(right - canvas.textWidth(row.text), sy(top), row.text);
            else
                canvas.textOut(left, sy(top), row.text);
            top += kPitch;
        }
    });
}

std::string ListingSizeText(std::int64_t bytes)
{
    if (bytes <= 1000)
        return "1 KB";
    // Thousands, halves rounded up, without overflow near the largest value.
    const std::int64_t thousands = bytes / 1000 + (bytes % 1000 >= 500 ? 1 : 0);
    const std::string digits = std::to_string(thousands);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped + " KB";
}

std::string DateSizeText(const Folder& folder, const std::string& name)
{
    // A file of a folder tree, by its relative path: its own folder is opened
    // through this one, never through a link.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0 && folder.valid()) {
        const Folder sub = folder.openSubfolder(name.substr(0, slash));
        return sub.valid() ? DateSizeText(sub, name.substr(slash + 1)) : std::string();
    }
    // Only a bare name of this folder counts; the file system compares names exactly.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    if (!folder.valid())
        return {};
    const EntryStatus status = folder.status(name, /*followLinks=*/true);
    if (status.kind != EntryKind::RegularFile || status.size <= 0)
        return {};
    return ShortDateText(ToLocalDateTime(status.modified)) + "_" + std::to_string(status.size);
}

void PrintFileListing(PrintCanvas& canvas, const std::string& folder,
                      const std::vector<std::string>& names)
{
    const Folder open = Folder::Open(folder.empty() ? std::string(".") : folder);
    std::vector<ListingRow> rows;
    rows.reserve(names.size());
    for (const std::string& name : names) {
        const std::string dateSize = DateSizeText(open, name);
        // The size is the digits after the last "_"; the date is what comes before.
        const std::size_t split = dateSize.rfind('_');
        ListingRow row{name, {}, {}};
        std::int64_t size = 0;
        if (split != std::string::npos && ParseSize(dateSize.substr(split + 1), size)) {
            row.date = dateSize.substr(0, split);
            row.size = ListingSizeText(size);
        }
        rows.push_back(std::move(row));
    }
    PrintListingRows(canvas, folder, rows);
}

namespace {

// Where the columns of the listing end, from the widest text each one holds.
struct ListingColumns {
    int sizeEnd = 0;
    int dateEnd = 0;
    int sizeStart = 0;   // where the widest size begins: names must end a gap before it
    int gap = 0;
};

ListingColumns PlaceColumns(PrintCanvas& canvas, const std::vector<ListingRow>& rows,
                            std::vector<int>& nameWidths, int left, int gap)
{
    // The design places: plain device pixels past the scaled left margin.
    constexpr int kSizeEnd = 1300, kDateEnd = 1700;
    int widestName = 0, widestSize = 0, widestDate = 0;
    nameWidths.clear();
    nameWidths.reserve(rows.size());
    for (const ListingRow& row : rows) {
        nameWidths.push_back(row.name.empty() ? 0 : canvas.textWidth(row.name));
        if (!row.size.empty() || !row.date.empty())
            widestName = std::max(widestName, nameWidths.back());
        if (!row.size.empty())
            widestSize = std::max(widestSize, canvas.textWidth(row.size));
        if (!row.date.empty())
            widestDate = std::max(widestDate, canvas.textWidth(row.date));
    }
    const auto dateEndFor = [&](int sizeEnd) { return std::max(left + kDateEnd, sizeEnd + gap + widestDate); };
    ListingColumns columns;
    columns.gap = gap;
    // The sizes never start left of the margin; the names push them right as far
    // as the dates still fit on the page.
    int sizeEnd = std::max(left + kSizeEnd, left + widestSize);
    const int wantedForNames = left + widestName + gap + widestSize;
    if (wantedForNames > sizeEnd) {
        const int pageWidth = canvas.pageWidth();
        int room = wantedForNames;
        if (pageWidth > 0 && dateEndFor(room) > pageWidth)
            room = pageWidth - widestDate - gap;
        sizeEnd = std::max(sizeEnd, std::min(wantedForNames, room));
    }
    columns.sizeEnd = sizeEnd;
    columns.dateEnd = dateEndFor(sizeEnd);
    columns.sizeStart = sizeEnd - widestSize;
    return columns;
}

}  // namespace

void PrintListingRows(PrintCanvas& canvas, const std::string& folder, const std::vector<ListingRow>& rows)
{
    constexpr long long kLeft = 200, kPageNumberLeft = 400, kCountLeft = 170;
    constexpr long long kPageTop = 40, kHeadingGap = 150, kPageNumberGap = 100, kPitch = 50;
    constexpr long long kBottomReserve = 150, kColumnGap = 40;

    PrintDocument(canvas, [&] {
        const Scale sx(canvas.resolutionX());
        const Scale sy(canvas.resolutionY());
        long long top = kPageTop;
        int page = 1;
        canvas.setFont("", 9);

        canvas.textOut(sx(kLeft), sy(top), folder);
        top += kHeadingGap;

        const int left = sx(kLeft);
        std::vector<int> nameWidths;
        const ListingColumns columns = PlaceColumns(canvas, rows, nameWidths, left, sx(kColumnGap));
        // Tested after every line, the last one included, so the count may come
        // alone on a new page.
        const auto nextLine = [&] {
            if (canvas.pageHeight() < sy(top + kBottomReserve)) {
                canvas.newPage();
                top = kPageTop;
                ++page;
                canvas.textOut(sx(kPageNumberLeft), sy(top), std::to_string(page));
                top += kPageNumberGap;
            }
            top += kPitch;
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ListingRow& row = rows[i];
            TextOutIfAny(canvas, left, sy(top), row.name);
            if (row.size.empty() && row.date.empty()) {
                nextLine();
                continue;
            }
            if (left + nameWidths[i] + columns.gap > columns.sizeStart)
                nextLine();   // the name fills the line: its size and date go below it
            const int y = sy(top);
            if (!row.size.empty())
                canvas.textOut(columns.sizeEnd - canvas.textWidth(row.size), y, row.size);
            if (!row.date.empty())
                canvas.textOut(columns.dateEnd - canvas.textWidth(row.date), y, row.date);
            nextLine();
        }
        canvas.textOut(sx(kCountLeft), sy(top), std::to_string(rows.size()));
    });
}

}  // namespace vantor
