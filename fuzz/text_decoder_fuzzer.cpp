// The text decoders over fuzzed bytes: for each encoding, decoding the bytes in
// fuzzed pieces gives the same valid UTF-8 as decoding them at once; detection
// never fails; the units of the bytes cover them with rising offsets; and a
// Replace String stream that matches nothing gives the bytes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "operations/TextReplace.h"
#include "platform/CaseRules.h"
#include "util/EncodingDetection.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

std::string Decode(std::string_view bytes, TextEncoding encoding, std::size_t seed)
{
    TextDecoder decoder(encoding);
    std::string out;
    std::size_t at = 0;
    std::size_t step = seed;
    while (at < bytes.size()) {
        const std::size_t n = seed == 0 ? bytes.size() : std::min(bytes.size() - at, 1 + step % seed);
        std::string room(TextDecoder::MaxOutput(n), '\0');
        const std::size_t written = decoder.decode(bytes.data() + at, n, room.data());
        Check(written <= room.size(), "the decoder wrote beyond its room");
        out.append(room, 0, written);
        at += n;
        step = step * 31 + 7;
    }
    std::string rest(16, '\0');
    rest.resize(decoder.finish(rest.data()));
    return out + rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t seed = input.ConsumeIntegralInRange<std::size_t>(1, 17);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    (void)DetectEncoding(bytes, true);
    (void)DetectEncoding(bytes, false);
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                                  TextEncoding::Windows1252}) {
        const std::string whole = Decode(bytes, encoding, 0);
        const std::string pieced = Decode(bytes, encoding, seed);
        Check(IsValidUtf8(whole), "the decoded text is not valid UTF-8", Escape(whole));
        Check(whole == pieced, "decoding in pieces differs from decoding at once",
              "'" + Escape(bytes) + "' -> '" + Escape(whole) + "' / '" + Escape(pieced) + "'");

        TextUnits units;
        DecodeUnits(bytes, encoding, units);
        FoldCharacters(units.units);
        Check(units.offsets.size() == units.units.size() + 1 && units.offsets.back() == bytes.size()
                  && (units.units.empty() || units.offsets.front() == 0),
              "the units do not cover the bytes", Escape(bytes));
        for (std::size_t i = 0; i + 1 < units.offsets.size(); ++i)
            Check(units.offsets[i] < units.offsets[i + 1], "unit offsets do not rise", Escape(bytes));

        // An old text of a character no input holds: every byte passes unchanged.
        ReplacingStream stream("\xF4\x8F\xBF\xBF", "x", true, encoding);
        std::string out;
        stream.feed(bytes, out);
        stream.finish(out);
        Check(out == bytes, "a stream without a match changed the bytes", Escape(bytes));
    }
    return 0;
}
