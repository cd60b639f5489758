// Page layout of the two printouts, checked on a canvas that records every call.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "PortableFiles.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "operations/ListingPrint.h"
#include "platform/Folder.h"
#include "platform/LocalTime.h"

using vantor::testing::SetLocalModificationTime;
using vantor::testing::TempFolder;

namespace {

struct Call {
    std::string kind;   // begin, end, newPage, font, text
    int x = 0;
    int y = 0;
    std::string text;   // job title, "face/size" or the printed text
};

class RecordingCanvas : public vantor::PrintCanvas {
public:
    RecordingCanvas(int dpi, int height, int width = 100000) : dpi_(dpi), height_(height), width_(width) {}

    void beginDocument(const std::string& jobTitle) override { calls.push_back({"begin", 0, 0, jobTitle}); }
    void endDocument() override { calls.push_back({"end", 0, 0, ""}); }
    void newPage() override { calls.push_back({"newPage", 0, 0, ""}); }
    void setFont(const std::string& face, int pointSize) override
    {
        calls.push_back({"font", 0, 0, face + "/" + std::to_string(pointSize)});
    }
    void textOut(int x, int y, std::string_view text) override
    {
        if (!failOn.empty() && text == failOn)
            throw std::runtime_error("printer out of paper");
        calls.push_back({"text", x, y, std::string(text)});
    }
    int textWidth(std::string_view text) override
    {
        if (!proportional)
            return 10 * static_cast<int>(text.size());
        // A 9-point face at this resolution: digits and letters about 0.55 em,
        // blanks and punctuation half that.
        const double digit = dpi_ * 9.0 / 72.0 * 0.55;
        double width = 0;
        for (const char c : text)
            width += (c == ' ' || c == '.' || c == '/' || c == ',' || c == '-') ? digit / 2 : digit;
        return static_cast<int>(width + 0.5);
    }
    int pageHeight() override { return height_; }
    int pageWidth() override { return width_; }
    int resolutionX() override { return dpi_; }
    int resolutionY() override { return dpi_; }

    // The printed texts, each with its page (1 = first).
    struct Placed {
        int page;
        int x;
        int y;
        std::string text;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> texts() const
    {
        std::vector<Placed> result;
        int page = 1;
        for (const Call& call : calls) {
            if (call.kind == "newPage")
                ++page;
            else if (call.kind == "text")
                result.push_back({page, call.x, call.y, call.text});
        }
        return result;
    }
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> result;
        for (const Call& call : calls)
            result.push_back(call.kind);
        return result;
    }

    std::vector<Call> calls;
    std::string failOn;
    bool proportional = false;   // text widths of a real face instead of 10 pixels a character

private:
    int dpi_;
    int height_;
    int width_;
};

std::ostream& operator<<(std::ostream& out, const RecordingCanvas::Placed& p)
{
    return out << "{page " << p.page << ", " << p.x << ", " << p.y << ", '" << p.text << "'}";
}

using Placed = RecordingCanvas::Placed;
constexpr int kTallPage = 100000;

}  // namespace

// --- Result viewer printout ----------------------------------------------------

TEST(PrintResultLines, PositionsScaleWithResolution)
{
    struct Case {
        int dpi;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {300, {{1, 200, 50, "/data"}, {1, 200, 150, "one"}, {1, 200, 200, "two"}, {1, 200, 250, "three"}}},
        {600, {{1, 400, 100, "/data"}, {1, 400, 300, "one"}, {1, 400, 400, "two"}, {1, 400, 500, "three"}}},
        {360, {{1, 240, 60, "/data"}, {1, 240, 180, "one"}, {1, 240, 240, "two"}, {1, 240, 300, "three"}}},
        // Below 300 dpi the factor is a fraction, never 0: lines stay apart.
        {150, {{1, 100, 25, "/data"}, {1, 100, 75, "one"}, {1, 100, 100, "two"}, {1, 100, 125, "three"}}},
        {72, {{1, 48, 12, "/data"}, {1, 48, 36, "one"}, {1, 48, 48, "two"}, {1, 48, 60, "three"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        RecordingCanvas canvas(c.dpi, kTallPage);
        vantor::PrintResultLines(canvas, "/data", {"one", "two", "three"});
        EXPECT_EQ(canvas.texts(), c.expected);
        ASSERT_FALSE(canvas.calls.empty());
        EXPECT_EQ(canvas.calls.front().kind, "begin");
        EXPECT_EQ(canvas.calls.front().text, "File Name Print");
        EXPECT_EQ(canvas.calls[1].kind, "font");
        EXPECT_EQ(canvas.calls[1].text, "Courier New/9");
        EXPECT_EQ(canvas.calls.back().kind, "end");
    }
}

TEST(PrintResultLines, EmptyViewerPrintsTheHeadingAlone)
{
    RecordingCanvas canvas(600, kTallPage);
    vantor::PrintResultLines(canvas, "/home/user/photos", {});
    EXPECT_EQ(canvas.kinds(), (std::vector<std::string>{"begin", "font", "text", "end"}));
    EXPECT_EQ(canvas.texts(), (std::vector<Placed>{{1, 400, 100, "/home/user/photos"}}));
}

TEST(PrintResultLines, PageBreaksLoseNothing)
{
    struct Case {
        int dpi;
        int pageHeight;
        int linesPerPage;   // lines whose whole pitch fits below the first line position
    };
    const std::vector<Case> cases = {
        {300, 500, 7},    // tops 150..450, each line ends by 500
        {600, 1000, 7},   // the same page in 600 dpi pixels
        {300, 499, 6},    // one pixel less: the seventh line no longer fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        std::vector<std::string> lines;
        for (int i = 0; i < 20; ++i)
            lines.push_back("line " + std::to_string(i));
        RecordingCanvas canvas(c.dpi, c.pageHeight);
        vantor::PrintResultLines(canvas, "/h", lines);

        const double f = c.dpi / 300.0;
        const std::vector<Placed> texts = canvas.texts();
        ASSERT_EQ(texts.size(), lines.size() + 1);
        EXPECT_EQ(texts[0], (Placed{1, int(200 * f), int(50 * f), "/h"}));   // heading, first page only
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int k = static_cast<int>(i);
            const Placed expected{1 + k / c.linesPerPage, int(200 * f),
                                  int((150 + 50 * (k % c.linesPerPage)) * f), lines[i]};
            EXPECT_EQ(texts[i + 1], expected);
            EXPECT_LE(texts[i + 1].y + 50 * f, c.pageHeight);
        }
        EXPECT_EQ(canvas.calls.back().kind, "end");
    }
}

TEST(PrintResultLines, PageTooShortForAnyLineStillPrintsEveryLineOnce)
{
    RecordingCanvas canvas(300, 100);
    vantor::PrintResultLines(canvas, "/h", {"a", "b", "c"});
    const std::vector<Placed> expected = {
        {1, 200, 50, "/h"}, {1, 200, 150, "a"}, {2, 200, 150, "b"}, {3, 200, 150, "c"}};
    EXPECT_EQ(canvas.texts(), expected);
}

TEST(PrintResultLines, DocumentEndsWhenALineFails)
{
    RecordingCanvas canvas(300, kTallPage);
    canvas.failOn = "bad";
    EXPECT_THROW(vantor::PrintResultLines(canvas, "/h", {"good", "bad", "never"}), std::runtime_error);
    EXPECT_EQ(canvas.kinds(), (std::vector<std::string>{"begin", "font", "text", "text", "end"}));
}

// --- Size text ---------------------------------------------------------------

TEST(ListingSizeText, Table)
{
    struct Case {
        std::int64_t bytes;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1, "1 KB"},
        {999, "1 KB"},
        {1000, "1 KB"},
        {1001, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},       // halves go up
        {999499, "999 KB"},
        {999500, "1 000 KB"},
        {12345678, "12 346 KB"},
        {2147483647, "2 147 484 KB"},
        {3221225472LL, "3 221 225 KB"},          // 3 GiB: beyond 32 bits
        {5000000000000LL, "5 000 000 000 KB"},   // 5 TB
        {INT64_MAX, "9 223 372 036 854 776 KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::ListingSizeText(c.bytes), c.expected) << c.bytes;
}

// --- Date and size of one file -------------------------------------------------

TEST(DateSizeText, FoundFilesAndTheRest)
{
    TempFolder folder;
    folder.write("Report.txt", std::string(1234, 'x'));
    SetLocalModificationTime(folder.file("Report.txt"), 2004, 3, 5, 9, 7, 2);
    folder.write(".hidden", "abc");
    SetLocalModificationTime(folder.file(".hidden"), 1999, 12, 2, 16, 36, 32);
    folder.write("empty.txt", "");
    folder.makeFolder("sub");
    folder.write("sub/inner.txt", "abc");
    SetLocalModificationTime(folder.file("sub/inner.txt"), 1999, 12, 2, 16, 36, 32);
    VANTOR_MAKE_LINK("Report.txt", folder.file("link.txt"));
    VANTOR_MAKE_LINK("sub", folder.file("linked"));

    const std::string reportDate = vantor::ShortDateText(vantor::DateTime{2004, 3, 5, 9, 7, 2, 0});
    const std::string hiddenDate = vantor::ShortDateText(vantor::DateTime{1999, 12, 2, 16, 36, 32, 0});
    ASSERT_FALSE(reportDate.empty());

    struct Case {
        const char* name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Report.txt", reportDate + "_1234"},
        {".hidden", hiddenDate + "_3"},          // hidden files count too
        {"link.txt", reportDate + "_1234"},      // a link to a file is that file
        {"report.txt", ""},                      // names compare exactly
        {"empty.txt", ""},                       // size 0 counts as not found
        {"missing.txt", ""},
        {"sub", ""},                             // folders are not files
        {"sub/inner.txt", hiddenDate + "_3"},    // a file of the tree (Subfolders on), by its path
        {"linked/inner.txt", ""},                // never through a link to a folder
        {"gone/inner.txt", ""},
        {"", ""},
    };
    const vantor::Folder open = vantor::Folder::Open(folder.path());
    ASSERT_TRUE(open.valid());
    for (const Case& c : cases)
        EXPECT_EQ(vantor::DateSizeText(open, c.name), c.expected) << c.name;
}

TEST(DateSizeText, SizesBeyond32Bits)
{
    TempFolder folder;
    const std::string path = folder.write("big.img", "");
    const std::int64_t size = 3LL << 30;   // sparse: takes no disk space
#ifdef _WIN32
    std::error_code error;
    std::filesystem::resize_file(vantor::testing::Utf8Path(path), static_cast<std::uintmax_t>(size), error);
    ASSERT_FALSE(error) << error.message();
#else
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
#endif
    const std::string text = vantor::DateSizeText(vantor::Folder::Open(folder.path()), "big.img");
    ASSERT_NE(text.find('_'), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind('_') + 1), "3221225472");
}

// --- File-name listing ---------------------------------------------------------

namespace {

struct ListingFixture {
    TempFolder folder;
    std::string date;
    ListingFixture()
    {
        folder.write("a.txt", std::string(1500, 'a'));
        SetLocalModificationTime(folder.file("a.txt"), 2010, 6, 15, 12, 0, 0);
        folder.write("zero.txt", "");
        date = vantor::ShortDateText(vantor::DateTime{2010, 6, 15, 12, 0, 0, 0});
    }
};

}  // namespace

TEST(PrintFileListing, LayoutAt300And600Dpi)
{
    ListingFixture fixture;
    const std::string& folder = fixture.folder.path();
    const int dateWidth = 10 * static_cast<int>(fixture.date.size());
    struct Case {
        int dpi;
        int left;     // names start here
        int sizeEnd;  // size texts end here
        int dateEnd;  // date texts end here
        int k;        // the scale
    };
    const std::vector<Case> cases = {
        {300, 200, 1500, 1900, 1},
        {600, 400, 1700, 2100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        RecordingCanvas canvas(c.dpi, kTallPage);
        vantor::PrintFileListing(canvas, folder, {"a.txt", "zero.txt", "gone.txt"});
        const std::vector<Placed> expected = {
            {1, 200 * c.k, 40 * c.k, folder},
            {1, c.left, 190 * c.k, "a.txt"},
            {1, c.sizeEnd - 40, 190 * c.k, "2 KB"},          // 4 characters of 10 pixels
            {1, c.dateEnd - dateWidth, 190 * c.k, fixture.date},
            {1, c.left, 240 * c.k, "zero.txt"},              // empty file: the name alone
            {1, c.left, 290 * c.k, "gone.txt"},              // vanished file: the name alone
            {1, 170 * c.k, 340 * c.k, "3"},                  // every entry is counted
        };
        EXPECT_EQ(canvas.texts(), expected);
        EXPECT_EQ(canvas.calls.front().text, "File Name Print");
        EXPECT_EQ(canvas.calls[1].text, "/9");   // size 9, face left as it is
        EXPECT_EQ(canvas.calls.back().kind, "end");
    }
}

TEST(PrintFileListing, EmptyFolderPrintsTheHeadingAndZero)
{
    TempFolder folder;
    RecordingCanvas canvas(600, kTallPage);
    vantor::PrintFileListing(canvas, folder.path(), {});
    EXPECT_EQ(canvas.texts(), (std::vector<Placed>{{1, 400, 80, folder.path()}, {1, 340, 380, "0"}}));
    EXPECT_EQ(canvas.calls.back().kind, "end");
}

TEST(PrintFileListing, BelowThreeHundredDpiNoFactorIsZero)
{
    TempFolder folder;
    RecordingCanvas canvas(150, kTallPage);
    vantor::PrintFileListing(canvas, folder.path(), {"x", "y"});
    const std::vector<Placed> expected = {
        {1, 100, 20, folder.path()}, {1, 100, 95, "x"}, {1, 100, 120, "y"}, {1, 85, 145, "2"}};
    EXPECT_EQ(canvas.texts(), expected);
}

TEST(PrintFileListing, PageBreaksNumberThePagesAndLoseNothing)
{
    TempFolder folder;
    // 300 dpi, page height 400: after the third line y + 150 passes the page.
    struct Case {
        std::vector<std::string> names;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {{"n1", "n2", "n3", "n4"},
         {{1, 200, 40, folder.path()}, {1, 200, 190, "n1"}, {1, 200, 240, "n2"}, {1, 200, 290, "n3"},
          {2, 400, 40, "2"}, {2, 200, 190, "n4"}, {2, 170, 240, "4"}}},
        // The test follows the last line too: the count may stand alone on a new page.
        {{"n1", "n2", "n3"},
         {{1, 200, 40, folder.path()}, {1, 200, 190, "n1"}, {1, 200, 240, "n2"}, {1, 200, 290, "n3"},
          {2, 400, 40, "2"}, {2, 170, 190, "3"}}},
        {{"n1", "n2", "n3", "n4", "n5", "n6", "n7"},
         {{1, 200, 40, folder.path()}, {1, 200, 190, "n1"}, {1, 200, 240, "n2"}, {1, 200, 290, "n3"},
          {2, 400, 40, "2"}, {2, 200, 190, "n4"}, {2, 200, 240, "n5"}, {2, 200, 290, "n6"},
          {3, 400, 40, "3"}, {3, 200, 190, "n7"}, {3, 170, 240, "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        RecordingCanvas canvas(300, 400);
        vantor::PrintFileListing(canvas, folder.path(), c.names);
        EXPECT_EQ(canvas.texts(), c.expected);
    }
}

TEST(PrintFileListing, DocumentEndsWhenPrintingFails)
{
    TempFolder folder;
    for (const char* failing : {"second", "2"}) {   // a name, or the count
        SCOPED_TRACE(failing);
        RecordingCanvas canvas(300, kTallPage);
        canvas.failOn = failing;
        EXPECT_THROW(vantor::PrintFileListing(canvas, folder.path(), {"first", "second"}), std::runtime_error);
        const std::vector<std::string> kinds = canvas.kinds();
        EXPECT_EQ(kinds.back(), "end");
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "end"), 1);
    }
}

// The columns are placed by the widest text each holds: with the widest date of
// each shipped language's short format (day and month of two digits, a four-digit
// year) and the longest sizes, at every resolution, no text reaches into the next
// column and every column stays on the page. At 1200 dpi a German date is wider than
// the 400 pixels the fixed places leave it.
TEST(PrintListingRows, ColumnsNeverOverlapInAnyShippedLanguage)
{
    struct Language {
        const char* name;
        const char* dateFormat;   // the locale's D_FMT
    };
    const std::vector<Language> languages = {
        {"en_US", "%m/%d/%Y"}, {"de_DE", "%d.%m.%Y"}, {"fi_FI", "%d.%m.%Y"}};
    const std::string before = std::setlocale(LC_TIME, nullptr);
    for (const Language& language : languages) {
        // The installed locale where there is one (tools/generate-locales.sh), else
        // its date format as the C library has it.
        const bool installed = std::setlocale(LC_TIME, (std::string(language.name) + ".UTF-8").c_str()) != nullptr;
        if (installed)
            vantor::SetDateTimeFormatsForTesting("", "");
        else
            vantor::SetDateTimeFormatsForTesting(language.dateFormat, "%H:%M:%S");
        for (const int dpi : {300, 600, 1200}) {
            SCOPED_TRACE(std::string(language.name) + " at " + std::to_string(dpi) + " dpi");
            RecordingCanvas canvas(dpi, 100 * dpi, 8 * dpi);   // a page 8 inches wide
            canvas.proportional = true;
            // The widest date of a year in this format.
            std::string widestDate;
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 28; ++day) {
                    const std::string date = vantor::ShortDateText(vantor::DateTime{2026, month, day, 0, 0, 0, 0});
                    if (canvas.textWidth(date) > canvas.textWidth(widestDate))
                        widestDate = date;
                }
            }
            ASSERT_EQ(widestDate.size(), 10u) << widestDate;
            const std::vector<vantor::ListingRow> rows = {
                {"Quarterly Summary.txt", vantor::ListingSizeText(INT64_MAX), widestDate},
                {"a.txt", vantor::ListingSizeText(2147483647), vantor::ShortDateText(vantor::DateTime{2026, 1, 1})},
                {"b.txt", "1 KB", widestDate},
                {"zero.txt", "", ""},
            };
            vantor::PrintListingRows(canvas, "/data", rows);
            const std::vector<Placed> texts = canvas.texts();
            const int gap = dpi * 40 / 300;
            int sizeEnd = -1, dateEnd = -1;
            for (const vantor::ListingRow& row : rows) {
                const auto placed = [&](const std::string& text, int from) {
                    for (std::size_t i = static_cast<std::size_t>(from); i < texts.size(); ++i) {
                        if (texts[i].text == text)
                            return static_cast<int>(i);
                    }
                    return -1;
                };
                const int name = placed(row.name, 1);
                ASSERT_GE(name, 0) << row.name;
                if (row.size.empty())
                    continue;
                const int size = placed(row.size, name + 1);
                const int date = placed(row.date, name + 1);
                ASSERT_GE(size, 0);
                ASSERT_GE(date, 0);
                const Placed& n = texts[name];
                const Placed& z = texts[size];
                const Placed& d = texts[date];
                EXPECT_EQ(z.y, n.y) << row.name;   // nothing here needs a line of its own
                EXPECT_EQ(d.y, n.y);
                EXPECT_LE(n.x + canvas.textWidth(n.text) + gap, z.x) << row.name;
                EXPECT_LE(z.x + canvas.textWidth(z.text) + gap, d.x) << row.name;
                // Right-aligned columns: every size ends at one place, every date at another.
                const int thisSizeEnd = z.x + canvas.textWidth(z.text);
                const int thisDateEnd = d.x + canvas.textWidth(d.text);
                EXPECT_TRUE(sizeEnd < 0 || sizeEnd == thisSizeEnd);
                EXPECT_TRUE(dateEnd < 0 || dateEnd == thisDateEnd);
                sizeEnd = thisSizeEnd;
                dateEnd = thisDateEnd;
                EXPECT_LE(thisDateEnd, 8 * dpi);
            }
        }
    }
    vantor::SetDateTimeFormatsForTesting("", "");
    std::setlocale(LC_TIME, before.c_str());
}

// Short texts keep the design places; a wide name moves the sizes and dates right
// while they fit on the page; a name too wide for that puts its size and date on a
// line of their own below it, and nothing is lost.
TEST(PrintListingRows, WideNamesMoveTheColumnsOrTakeALineOfTheirOwn)
{
    const std::string wide(150, 'w');       // 1500 pixels at 10 a character
    const std::string wider(250, 'v');      // 2500 pixels: no room beside it on the page
    struct Case {
        std::vector<vantor::ListingRow> rows;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {{{"a.txt", "2 KB", "1/2/2026"}},
         {{1, 200, 40, "/d"}, {1, 200, 190, "a.txt"}, {1, 1460, 190, "2 KB"}, {1, 1820, 190, "1/2/2026"},
          {1, 170, 240, "1"}}},
        // Sizes end past the wide name, a gap and the widest size (200 + 1500 + 40 +
        // 40); the dates still end at their design place, a gap after them.
        {{{wide, "2 KB", "1/2/2026"}, {"b", "1 KB", "1/3/2026"}},
         {{1, 200, 40, "/d"}, {1, 200, 190, wide}, {1, 1740, 190, "2 KB"}, {1, 1820, 190, "1/2/2026"},
          {1, 200, 240, "b"}, {1, 1740, 240, "1 KB"}, {1, 1820, 240, "1/3/2026"}, {1, 170, 290, "2"}}},
        // The page (2400 wide) ends the move: dates end at its edge, sizes a date
        // and a gap before (2400 - 80 - 40); the widest name's size and date go one
        // line lower.
        {{{wider, "2 KB", "1/2/2026"}, {"c", "1 KB", "1/4/2026"}},
         {{1, 200, 40, "/d"}, {1, 200, 190, wider}, {1, 2240, 240, "2 KB"}, {1, 2320, 240, "1/2/2026"},
          {1, 200, 290, "c"}, {1, 2240, 290, "1 KB"}, {1, 2320, 290, "1/4/2026"}, {1, 170, 340, "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front().name.size());
        RecordingCanvas canvas(300, kTallPage, 2400);
        vantor::PrintListingRows(canvas, "/d", c.rows);
        EXPECT_EQ(canvas.texts(), c.expected);
    }
}
