#pragma once
// Page layout of the two printouts: the result viewer's lines and the file-name
// listing. Positions are device pixels scaled by resolution / 300.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "operations/UserInterface.h"

namespace vantor {

class Folder;

// One printed row of the result viewer, and whether it belongs to a line that
// runs right to left (the viewer tells, by the line's first strong character).
struct PrintRow {
    std::string text;
    bool rightToLeft = false;
};

// The result viewer's printout: heading at (200fx, 50fy), line k at (200fx, (150+50k)fy),
// a new page when a line would fall below the printable height. A right-to-left
// row ends at 200fx from the printable area's right edge instead.
void PrintResultLines(PrintCanvas& canvas, const std::string& heading,
                      const std::vector<std::string>& lines);
// The same with the rows handed over one at a time: 'nextRow' puts the next
// one into its argument and returns false after the last. A million lines are
// printed without being held together.
void PrintResultLinesFrom(PrintCanvas& canvas, const std::string& heading,
                          const std::function<bool(PrintRow&)>& nextRow);

// "1 KB" up to 1000 bytes, else bytes/1000 rounded half up, blanks between thousands.
std::string ListingSizeText(std::int64_t bytes);
// Short date + "_" + size, for a regular file of that exact name in folder with a
// size above 0; empty otherwise.
std::string DateSizeText(const Folder& folder, const std::string& name);
// The file-name listing of names in folder.
void PrintFileListing(PrintCanvas& canvas, const std::string& folder,
                      const std::vector<std::string>& names);

// One line of the listing: the name, and the size and date texts (both empty for a
// file that was not found or is empty).
struct ListingRow {
    std::string name;
    std::string size;
    std::string date;
};
// The listing of these rows under the heading 'folder'. The names start at the
// left margin (200); the sizes end 1300 device pixels past it and the dates 1700,
// unless a column's widest text would reach into the column before it: that column
// then moves right, as far as the printable width allows. A name too wide for the
// room left before the sizes puts its size and date on a line of their own below it.
void PrintListingRows(PrintCanvas& canvas, const std::string& folder, const std::vector<ListingRow>& rows);

}  // namespace vantor
