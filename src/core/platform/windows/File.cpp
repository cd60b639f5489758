#include "platform/File.h"

#include <windows.h>
#include <aclapi.h>

#include <string>

#include "platform/Folder.h"
#include "platform/SystemErrors.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsStatus.h"

namespace vantor {

namespace {

HANDLE HandleOf(NativeHandle value)
{
    return reinterpret_cast<HANDLE>(value);
}

// The most ReadFile and WriteFile are asked for at once (their sizes are 32-bit).
constexpr std::size_t kLargestStep = std::size_t{1} << 30;

// The byte an advisory lock takes: far beyond any content, so that the lock
// (which Windows enforces on the bytes it covers) never stops a read or a write.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFF0;

}  // namespace

File::File(NativeHandle descriptor) noexcept : fd_(descriptor)
{
    if (fd_ == -1)
        lastError_ = LastSystemError();
}

template <class Result>
Result File::failed(Result result) noexcept
{
    lastError_ = LastSystemError();
    return result;
}

File::~File()
{
    close();
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
        lastError_ = other.lastError_;
    }
    return *this;
}

std::int64_t File::read(void* buffer, std::size_t size) noexcept
{
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(size < kLargestStep ? size : kLargestStep);
    if (::ReadFile(HandleOf(fd_), buffer, ask, &got, nullptr))
        return got;
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
        return 0;
    return failed<std::int64_t>(-1);
}

bool File::writeAll(const void* data, std::size_t size) noexcept
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD step = static_cast<DWORD>(size < kLargestStep ? size : kLargestStep);
        if (!::WriteFile(HandleOf(fd_), p, step, &written, nullptr))
            return failed(false);
        if (written == 0) {
            lastError_ = SystemErrorOf(SystemErrorKind::InputOutput);
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

std::int64_t File::copyTo(File&, std::size_t) noexcept
{
    // No copy inside the kernel between two open handles here: the block copy
    // through a buffer does it.
    lastError_ = SystemErrorFromCode(ERROR_NOT_SUPPORTED);
    return -1;
}

EntryStatus File::status() const noexcept
{
    return StatusOfHandle(HandleOf(fd_));
}

void File::setBlocking() noexcept
{
    // Files on Windows are opened blocking; a pipe's open does not wait here.
}

bool File::setOwner(std::uint32_t owner, std::uint32_t group) noexcept
{
    // Windows has no owner and group numbers (statuses report 0): ownership is
    // part of the security descriptor, which a replacing rename carries over.
    if (owner == 0 && group == 0)
        return true;
    lastError_ = SystemErrorFromCode(ERROR_NOT_SUPPORTED);
    return false;
}

bool File::setGroup(std::uint32_t group) noexcept
{
    return setOwner(0, group);
}

bool File::setMode(std::uint32_t mode) noexcept
{
    // The one mode bit Windows keeps: no write bit is the read-only attribute.
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(HandleOf(fd_), FileBasicInfo, &basic, sizeof basic))
        return failed(false);
    DWORD attributes = basic.FileAttributes;
    if ((mode & 0222u) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    else
        attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (attributes == basic.FileAttributes)
        return true;
    // Zero times leave them as they are.
    FILE_BASIC_INFO change{};
    change.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(HandleOf(fd_), FileBasicInfo, &change, sizeof change) || failed(false);
}

bool File::sync() noexcept
{
    return ::FlushFileBuffers(HandleOf(fd_)) || failed(false);
}

bool File::rewind() noexcept
{
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(HandleOf(fd_), start, nullptr, FILE_BEGIN) || failed(false);
}

bool File::truncate(std::int64_t size) noexcept
{
    // By the file's information, which leaves the file position where it is.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return ::SetFileInformationByHandle(HandleOf(fd_), FileEndOfFileInfo, &end, sizeof end) || failed(false);
}

SystemError File::copyExtendedAttributesTo(File& target) const noexcept
{
    // What Windows keeps beside the content: the attributes (hidden, system,
    // archive, not indexed; read-only goes with setMode), the creation time and
    // the access control list where it is the file's own. Alternate data streams
    // are not carried over.
    FILE_BASIC_INFO mine{};
    if (!::GetFileInformationByHandleEx(HandleOf(fd_), FileBasicInfo, &mine, sizeof mine))
        return LastSystemError();
    FILE_BASIC_INFO theirs{};
    if (!::GetFileInformationByHandleEx(HandleOf(target.fd_), FileBasicInfo, &theirs, sizeof theirs))
        return LastSystemError();
    constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO change{};   // zero times stay as they are
    change.CreationTime = mine.CreationTime;
    change.FileAttributes = (theirs.FileAttributes & ~kCarried) | (mine.FileAttributes & kCarried);
    if (change.FileAttributes == 0)
        change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(HandleOf(target.fd_), FileBasicInfo, &change, sizeof change))
        return LastSystemError();

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD got = ::GetSecurityInfo(HandleOf(fd_), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &dacl, nullptr, &descriptor);
    if (got == ERROR_NOT_SUPPORTED || got == ERROR_INVALID_FUNCTION)
        return {};   // a file system without access control lists (FAT)
    if (got != ERROR_SUCCESS)
        return SystemErrorFromCode(static_cast<int>(got));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const bool isProtected = (control & SE_DACL_PROTECTED) != 0;
    // Only inherited entries: the new file in the same folder inherits the same.
    bool ownEntries = isProtected;
    if (dacl != nullptr) {
        for (DWORD index = 0; index < dacl->AceCount && !ownEntries; ++index) {
            void* entry = nullptr;
            if (::GetAce(dacl, index, &entry) && (static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0)
                ownEntries = true;
        }
    }
    DWORD set = ERROR_SUCCESS;
    if (ownEntries) {
        set = ::SetSecurityInfo(HandleOf(target.fd_), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION
                                    | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION),
                                nullptr, nullptr, dacl, nullptr);
    }
    ::LocalFree(descriptor);
    return set == ERROR_SUCCESS ? SystemError{} : SystemErrorFromCode(static_cast<int>(set));
}

SystemError File::cloneTo(File&) const noexcept
{
    return SystemErrorFromCode(ERROR_NOT_SUPPORTED);
}

SystemError File::linkAs(const Folder& folder, const std::string& name) const noexcept
{
    if (!IsBareEntryName(name))
        return SystemErrorOf(SystemErrorKind::InvalidArgument);
    const std::wstring self = FinalPathOfHandle(HandleOf(fd_));
    if (self.empty())
        return LastSystemError();
    const std::wstring target = LongPathOf(folder.systemPath(), name);
    return ::CreateHardLinkW(target.c_str(), self.c_str(), nullptr) ? SystemError{} : LastSystemError();
}

bool File::tryLock(bool exclusive) noexcept
{
    OVERLAPPED place{};
    place.Offset = kLockOffsetLow;
    place.OffsetHigh = kLockOffsetHigh;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return ::LockFileEx(HandleOf(fd_), flags, 0, 1, 0, &place) || failed(false);
}

File File::reopenForReading() const noexcept
{
    const std::wstring self = FinalPathOfHandle(HandleOf(fd_));
    if (self.empty())
        return File(NativeHandle{-1});
    const HANDLE handle = ::CreateFileW(self.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return File(reinterpret_cast<NativeHandle>(handle));
}

SystemError File::close() noexcept
{
    if (fd_ == -1)
        return {};
    const BOOL closed = ::CloseHandle(HandleOf(fd_));
    fd_ = -1;
    return closed ? SystemError{} : failed(LastSystemError());
}

bool CopyInKernelUnavailable(const SystemError& error)
{
    return error.code == ERROR_NOT_SUPPORTED || error.code == ERROR_INVALID_FUNCTION;
}

}  // namespace vantor
