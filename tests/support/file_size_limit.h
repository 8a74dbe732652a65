#pragma once
// A full disk for one test: the process's file-size limit (RLIMIT_FSIZE) lowered to a few bytes,
// with SIGXFSZ ignored so that a write past the limit fails with EFBIG, as a write to a full disk
// fails with ENOSPC, instead of ending the process. Any user may lower the limit, so this runs
// in CI whether it runs as root or not; where the limit cannot be set, available() is false and
// the test skips itself with a message.
//
// In-process, the limit holds from construction to destruction (tests run one at a time on one
// thread). For a child process, applyInChild() does the same between fork and exec; an ignored
// signal stays ignored across exec.
#if defined(_WIN32)
#include <cstdint>

namespace phmap::faults {

// Windows has no per-process limit on file sizes: the cases that need one skip themselves there.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t) {}
    bool available() const { return false; }
};

} // namespace phmap::faults
#else
#include <csignal>
#include <sys/resource.h>

namespace phmap::faults {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool available() const { return m_set; }

    /// For QProcess::setChildProcessModifier: only async-signal-safe calls.
    static void applyInChild(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_ERR;
    bool m_set = false;
};

} // namespace phmap::faults
#endif
