// The undo journal's reader: any bytes give a journal or a refusal, never a
// crash; what it accepts is consistent; and a field's escaping gives back any
// bytes exactly, without a tab or a line end that would split the record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "undo/UndoJournal.h"

using namespace vantor;
using namespace vantor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string escaped = EscapeJournalField(bytes);
    Check(escaped.find_first_of("\t\n\r") == std::string::npos, "an escaped field holds a separator", bytes);
    Check(UnescapeJournalField(escaped) == bytes, "escaping does not round-trip", bytes);

    Journal journal;
    if (ParseJournal(bytes, journal)) {
        Check(bytes.starts_with("vantor-undo\t1\n"), "accepted without the first line", bytes);
        Check(journal.optionId.empty() || (journal.optionId.front() >= 'a' && journal.optionId.front() <= 'z'),
              "an option that is no id", bytes);
        for (const JournalRecord& record : journal.records) {
            if (record.kind == JournalRecord::Kind::Rename)
                Check(!record.newName.empty(), "a rename without a new name", bytes);
            if (!record.done)
                Check(record.trashedAs.empty() && record.after == FileMark{}, "an unconfirmed change with results",
                      bytes);
        }
    }
    return 0;
}
