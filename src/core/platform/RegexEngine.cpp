/*
 * Compiles a pattern with PCRE2 and runs it against subjects, turning the engine's codes into
 * outcomes and byte offsets. Copies of a CompiledRegex share the compiled code through a
 * shared_ptr, while the match data, limits and JIT stack sit in a MatchRoom for each thread. A
 * failed compile leaves an error text and offset and a null code_; match() reads code_ without a
 * test, so it needs a valid pattern. The offsets are copied out of the room before match()
 * returns, which leaves the room free for the next pattern.
 */
#include "platform/RegexEngine.h"
#include "platform/PerThread.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <new>

namespace vantor {

struct CompiledRegex::Code {
    explicit Code(pcre2_code* code) : code(code) {}
    ~Code() { pcre2_code_free(code); }
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    pcre2_code* code;
};

namespace {

// What one thread matches with: match data big enough for the pattern, the
// match context with the limits and the stack for the machine code. A compiled
// pattern is shared between threads; these are not.
class MatchRoom {
public:
    MatchRoom()
    {
        context_ = pcre2_match_context_create(nullptr);
        stack_ = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
        if (context_ == nullptr || stack_ == nullptr)
            throw std::bad_alloc();
        pcre2_set_match_limit(context_, kRegexMatchLimit);
        pcre2_set_depth_limit(context_, kRegexMatchLimit);
        // The interpreter's backtracking memory, for patterns the JIT cannot take.
        pcre2_set_heap_limit(context_, 64 * 1024);   // KiB
        // With a null callback PCRE2 takes the last argument as the stack itself.
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~MatchRoom()
    {
        pcre2_match_data_free(data_);
        pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
    }
    MatchRoom(const MatchRoom&) = delete;
    MatchRoom& operator=(const MatchRoom&) = delete;

    pcre2_match_data* dataFor(int groups)
    {
        // The block is kept between matches and replaced only when a pattern needs more pairs.
        // Group 0 takes one too, so 3 groups need 4 pairs. After a failed creation data_ is null,
        // so the next call tries again although pairs_ was already raised.
        if (data_ == nullptr || pairs_ < static_cast<std::uint32_t>(groups) + 1) {
            pcre2_match_data_free(data_);
            pairs_ = static_cast<std::uint32_t>(groups) + 1;
            data_ = pcre2_match_data_create(pairs_, nullptr);
            if (data_ == nullptr)
                throw std::bad_alloc();
        }
        return data_;
    }
    pcre2_match_context* context() const { return context_; }

private:
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* stack_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    std::uint32_t pairs_ = 0;
};

MatchRoom& ThreadMatchRoom()
{
    return detail::PerThread<MatchRoom>();
}

}  // namespace

CompiledRegex::CompiledRegex(std::string_view pattern, RegexSettings settings) : invalidUtf_(settings.invalidUtf)
{
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (settings.caseless)
        options |= PCRE2_CASELESS;
    if (settings.invalidUtf)
        options |= PCRE2_MATCH_INVALID_UTF;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                     &offset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR text[256];
        if (pcre2_get_error_message(error, text, sizeof text) < 0)
            std::strcpy(reinterpret_cast<char*>(text), "error");
        errorText_ = reinterpret_cast<const char*>(text);
        errorOffset_ = offset;
        return;
    }
    // From here Code frees the compiled pattern, also if a later step throws.
    code_ = std::make_shared<Code>(code);
    // Without the JIT (a processor it does not know) the interpreter matches,
    // under the same limits.
    (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    std::uint32_t count = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    groups_ = static_cast<int>(count);
}

int CompiledRegex::groupNamed(std::string_view name) const
{
    if (!code_)
        return -1;
    // PCRE2 wants a zero-terminated name, which a string_view does not promise.
    const std::string terminated(name);
    const int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
    // Errors are negative: an unknown name and one shared by several groups both give -1.
    return number > 0 ? number : -1;
}

RegexOutcome CompiledRegex::match(std::string_view subject, std::size_t start, bool notEmptyAtStart,
                                  std::vector<std::size_t>& spans) const
{
    MatchRoom& room = ThreadMatchRoom();
    pcre2_match_data* data = room.dataFor(groups_);
    std::uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    // Skipping the check saves a scan of the subject on each call, but PCRE2's behaviour is
    // undefined if such a subject is not valid UTF-8 or start falls inside a character.
    if (!invalidUtf_)
        options |= PCRE2_NO_UTF_CHECK;
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                               options, data, room.context());
    if (rc == PCRE2_ERROR_NOMATCH)
        return RegexOutcome::NoMatch;
    if (rc == PCRE2_ERROR_NOMEMORY)
        throw std::bad_alloc();
    if (rc < 0)   // the match, depth, heap or JIT stack limit
        return RegexOutcome::TooComplex;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    const std::size_t n = 2 * static_cast<std::size_t>(groups_ + 1);
    spans.resize(n);
    // rc is one more than the highest group that took part. With groups_ 3 and rc 2, entries 0 to
    // 3 come from the vector and 4 to 7 become npos.
    for (std::size_t i = 0; i < n; ++i)
        spans[i] = i < 2 * static_cast<std::size_t>(rc) && vector[i] != PCRE2_UNSET ? vector[i] : std::string_view::npos;
    return RegexOutcome::Match;
}

}  // namespace vantor
