#pragma once

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

// Caps the size any file of this process may grow to, as a disk that fills up does: writes
// past the cap fail or come back short. The signal a write at the cap raises is ignored so
// the write reports its failure instead of ending the process.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        auto limit = previousLimit;
        limit.rlim_cur = std::min(bytes, previousLimit.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previousLimit{};
    void (*previousHandler)(int) = nullptr;
};
