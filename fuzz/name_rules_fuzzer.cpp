// The renaming rules on fuzzed names.
// CapitalizeFirst: on an ASCII name keeps the length, lowers A..Z, raises a first
// a..z and leaves every other byte; a name that is not UTF-8 stays as it is;
// applying it twice changes nothing more.
// ReplaceInFileName: an old text that does not occur in the name (case-sensitive)
// gives the name back; for ASCII-only input the result equals a left-to-right,
// non-overlapping replacement that compares under toupper.
#include <cctype>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "operations/NameOperations.h"
#include "util/Utf8.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ReferenceReplace(const std::string& name, const std::string& oldText, const std::string& newText)
{
    if (oldText.empty() || name.find(oldText) == std::string::npos)
        return name;
    const std::string upperName = Upper(name), upperOld = Upper(oldText);
    std::string result;
    std::size_t done = 0;
    for (std::size_t hit; (hit = upperName.find(upperOld, done)) != std::string::npos;) {
        result.append(name, done, hit - done).append(newText);
        done = hit + oldText.size();
    }
    return result.append(name, done, std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(300);
    const std::string oldText = input.ConsumeRandomLengthString(64);
    const std::string newText = input.ConsumeRemainingBytesAsString();

    const std::string capitalized = CapitalizeFirst(name);
    if (IsAscii(name)) {
        if (capitalized.size() != name.size())
            Fail("CapitalizeFirst changed the length", Escape(name));
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            char expected = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            if (i == 0 && expected >= 'a' && expected <= 'z')
                expected = static_cast<char>(expected - 32);
            if (capitalized[i] != expected)
                Fail("CapitalizeFirst changed a byte wrongly", Escape(name));
        }
    } else if (!IsValidUtf8(name) && capitalized != name) {
        Fail("CapitalizeFirst changed a name that is not UTF-8", Escape(name));
    }
    if (CapitalizeFirst(capitalized) != capitalized)
        Fail("CapitalizeFirst is not stable", Escape(name));

    const std::string replaced = ReplaceInFileName(name, oldText, newText);
    const auto fail = [&](const char* what) {
        Fail(what, "name '" + Escape(name) + "' old '" + Escape(oldText) + "' new '" + Escape(newText)
                       + "' got '" + Escape(replaced) + "'");
    };
    if ((oldText.empty() || name.find(oldText) == std::string::npos) && replaced != name)
        fail("ReplaceInFileName changed a name without the old text");
    if (IsAscii(name) && IsAscii(oldText) && replaced != ReferenceReplace(name, oldText, newText))
        fail("ReplaceInFileName differs from the toupper reference");
    return 0;
}
