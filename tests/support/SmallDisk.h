#pragma once
// A small tmpfs mounted on a folder for one test, to fill a disk on purpose.
// Mounting needs root; mounted() tells the test whether to skip.
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace vantor::testing {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder, const char* options = "size=64k") : folder_(folder)
    {
        mounted_ = geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace vantor::testing
