#pragma once
// How a run's progress is shown: when a report is due, and its text.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace vantor {

// A run that ends sooner than this shows no progress at all.
inline constexpr std::chrono::milliseconds kProgressDelay{250};
// Shown progress changes at most this often.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

// Decides, tick by tick, whether the progress of a run that began at 'start' is
// shown now. The caller supplies the times, so the rule holds whatever clock
// drives it.
class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressPace(Clock::time_point start) : start_(start) {}

    // True when progress may be shown at 'now': the delay since the start has
    // passed and the last showing is at least the interval ago. A true answer
    // counts as a showing.
    bool due(Clock::time_point now);

private:
    Clock::time_point start_;
    std::optional<Clock::time_point> lastShown_;
};

// "12 of 345 files: name"; without a name (between items) "12 of 345 files".
std::string ProgressText(std::size_t done, std::size_t total, const std::string& name);

}  // namespace vantor
