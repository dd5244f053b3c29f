/*
 * Provides cross-process named locks, each an flock on one file per name in a shared lock folder.
 * TFlockNamedLocks maps a name to a file, opens or creates it and returns a TFlockNamedLock owning
 * the descriptor. Acquire polls a non-blocking flock, calling the injected sleep between tries,
 * until it succeeds or the timeout is spent. NamedLocks returns the process-wide instance kept in
 * a service slot, which SetNamedLocks replaces.
 */
#include "platform/os/NamedLock.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ServiceSlot.h"
#include "platform/os/Environment.h"
#include "platform/os/FileHandle.h"
#include "platform/os/LocalNames.h"
#include "platform/os/PathMapper.h"
#include "platform/os/SystemError.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::os {

namespace {

constexpr std::size_t LongestName = 160;

std::string HexOf(std::uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the last digit, four bits at a time, always sixteen digits: 255 gives
    // "00000000000000ff".
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 15];
    return text;
}

// Opens the file that stands for a lock, making it when it is missing. An existing file is
// opened without O_CREAT: in a sticky folder such as /tmp the kernel refuses O_CREAT on
// another account's file (fs.protected_regular), which would shut every other account out.
int OpenLockFile(const std::string& path)
{
    for (;;) {
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // EEXIST means another process made the file between the two opens, so the loop opens it
        // again without O_CREAT.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

class TFlockNamedLock : public INamedLock {
public:
    TFlockNamedLock(TFileHandle handle, TFlockNamedLocks::TSleep sleep, std::chrono::milliseconds poll)
        : handle_(std::move(handle)), sleep_(std::move(sleep)), poll_(poll)
    {
    }
    ~TFlockNamedLock() override { Release(); }

    bool Acquire(int timeoutMs) override
    {
        std::chrono::milliseconds waited(0);
        for (;;) {
            // EINTR is treated like a busy lock and retried.
            if (flock(handle_.Get(), LOCK_EX | LOCK_NB) == 0) return held_ = true;
            if (errno != EWOULDBLOCK && errno != EINTR) RaiseLastOSError("Cannot acquire the named lock");
            if (waited.count() >= timeoutMs) return false;
            // The last sleep is cut to what is left: timeout 250 with poll 100 sleeps 100, 100 and
            // 50, tries four times, then returns false; a timeout of 0 or less tries once.
            std::chrono::milliseconds step = std::min(poll_, std::chrono::milliseconds(timeoutMs) - waited);
            sleep_(step);
            waited += step;
        }
    }

    void Release() override
    {
        // held_ keeps Release from unlocking twice, so the destructor after an explicit Release
        // does nothing more.
        if (held_) flock(handle_.Get(), LOCK_UN);
        held_ = false;
    }

private:
    TFileHandle handle_;
    TFlockNamedLocks::TSleep sleep_;
    std::chrono::milliseconds poll_;
    bool held_ = false;
};

} // namespace

TFlockNamedLocks::TFlockNamedLocks(TSleep sleep, std::chrono::milliseconds pollInterval)
    : sleep_(sleep ? std::move(sleep)
                   : [](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }),
      pollInterval_(pollInterval)
{
}

std::string TFlockNamedLocks::LockFolder()
{
    if (auto folder = EnvironmentVariable("TARNWICK_LOCK_DIR"))
        return IncludeTrailingPathDelimiter(AnsiFromLocalName(*folder));
    // Falls back to /tmp when /run/lock cannot be written into and searched.
    return access("/run/lock", W_OK | X_OK) == 0 ? "/run/lock/" : "/tmp/";
}

std::string TFlockNamedLocks::LockFileOf(std::string_view name)
{
    std::string safe;
    // '/' would make a subfolder and NUL would end the path, so both become '_'.
    for (char c : name) safe += (c == '/' || c == '\0') ? '_' : c;
    if (safe.size() > LongestName) {
        // FNV-1a keeps long names apart while the file name stays within the system's limit.
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        // Long names that share their first 160 characters are told apart by the hash of the whole
        // name.
        safe = safe.substr(0, LongestName) + "-" + HexOf(hash);
    }
    return LockFolder() + "tarnwick-" + safe;
}

std::unique_ptr<INamedLock> TFlockNamedLocks::Open(std::string_view name)
{
    std::string file = LockFileOf(name);
    TFileHandle handle(OpenLockFile(LocalNameFromAnsi(file)));
    if (!handle.Valid()) RaiseLastOSError(Format("Cannot open the named lock \"%s\"", {file}));
    // Any account on the machine may take the lock after us.
    fchmod(handle.Get(), 0666);
    return std::make_unique<TFlockNamedLock>(std::move(handle), sleep_, pollInterval_);
}

namespace {
TServiceSlot<INamedLocks>& Slot()
{
    static TServiceSlot<INamedLocks> slot(MakeService<INamedLocks, TFlockNamedLocks>);
    return slot;
}
} // namespace

INamedLocks& NamedLocks() { return Slot().Get(); }

std::shared_ptr<INamedLocks> SetNamedLocks(std::shared_ptr<INamedLocks> locks)
{
    return Slot().Set(std::move(locks));
}

} // namespace tarnwick::os
