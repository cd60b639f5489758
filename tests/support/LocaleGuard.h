#pragma once
// Sets LC_ALL to a locale for the lifetime of the object and restores it after.
#include <clocale>
#include <string>

namespace vantor::testing {

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name)
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previous_ = previous != nullptr ? previous : "C";
        available_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, previous_.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // False when the locale is not installed (LC_ALL then stays as it was).
    bool available() const { return available_; }

private:
    std::string previous_;
    bool available_ = false;
};

}  // namespace vantor::testing
