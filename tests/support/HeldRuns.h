#pragma once
// Holds a run of the main window at a file, for widget tests that look at the
// window while the run is going on. The run's thread calls the gate before each
// file; the gate is shared with that call, so it outlives a test that ends
// before the run does.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "mainwindow/MainWindow.h"

namespace vantor::testing {

// Holds the run's worker when it takes up the file 'at' until released.
class Gate {
public:
    explicit Gate(std::string at) : at_(std::move(at)) {}

    void onFile(const std::string& name)
    {
        if (name != at_)
            return;
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.wait(lock, [this] { return released_; });
    }
    bool reached() const
    {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    const std::string at_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

// Installs a gate for the runs of one test, and lets the worker go whatever
// becomes of the test.
class HeldRuns {
public:
    explicit HeldRuns(const std::string& at) : gate_(std::make_shared<Gate>(at))
    {
        SetBeforeEachFileForTesting([gate = gate_](const std::string& name) { gate->onFile(name); });
    }
    ~HeldRuns()
    {
        gate_->release();
        SetBeforeEachFileForTesting(nullptr);
    }
    Gate& gate() { return *gate_; }

private:
    std::shared_ptr<Gate> gate_;
};

}  // namespace vantor::testing
