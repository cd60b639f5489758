/*
 * Spaces out a run's progress reports by time and builds their text.
 */
#include "operations/RunProgress.h"

namespace vantor {

bool ProgressPace::due(Clock::time_point now)
{
    if (now - start_ < kProgressDelay)
        return false;
    if (lastShown_ && now - *lastShown_ < kProgressInterval)
        return false;
    // Refused ticks leave this unchanged: after a showing at 260 ms, 359 is refused and 360
    // passes.
    lastShown_ = now;
    return true;
}

std::string ProgressText(std::size_t done, std::size_t total, const std::string& name)
{
    std::string text = std::to_string(done) + " of " + std::to_string(total) + " files";
    if (!name.empty())
        text += ": " + name;
    return text;
}

}  // namespace vantor
