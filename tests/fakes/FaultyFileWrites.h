#pragma once
// The copy's writes for tests: real writes and flushes, with a fault put in on
// request: a write that fails with a given error once so many bytes are written (a
// full disk), a flush that fails, or bytes silently turned to zeros from some offset
// on while every call reports success (a copy torn without anyone noticing).

#include "db/FileWrites.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

class FaultyFileWrites : public FileWrites
{
public:
    std::optional<qint64> failWritesAfter; // bytes that still go through
    int writeError = ENOSPC;
    std::optional<int> syncError;
    std::optional<qint64> zerosFrom;

    qint64 written = 0;
    int syncs = 0;

    ssize_t Write(int fd, const void* data, std::size_t size) override
    {
        if (failWritesAfter && written >= *failWritesAfter) {
            errno = writeError;
            return -1;
        }
        if (failWritesAfter)
            size = std::min<std::size_t>(size, std::size_t(*failWritesAfter - written));
        std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        if (zerosFrom) {
            for (std::size_t i = 0; i < size; ++i)
                if (written + qint64(i) >= *zerosFrom)
                    bytes[i] = 0;
        }
        const ssize_t done = m_real.Write(fd, bytes.data(), bytes.size());
        if (done > 0)
            written += done;
        return done;
    }

    int Sync(int fd) override
    {
        ++syncs;
        if (syncError) {
            errno = *syncError;
            return -1;
        }
        return m_real.Sync(fd);
    }

private:
    SystemFileWrites m_real;
};
