#pragma once
// The two system calls a backup copy is written with: writing bytes to an open file
// and flushing the file to the disk. Production makes the real calls; tests put a
// full disk or a stalled write in their place, so the faults that matter can be made
// at will.

#include <cstddef>
#include <sys/types.h>

class FileWrites
{
public:
    virtual ~FileWrites() = default;
    // As write(2): the number of bytes written, or -1 with errno set.
    virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
    // As fsync(2): 0, or -1 with errno set.
    virtual int Sync(int fd) = 0;
};

class SystemFileWrites final : public FileWrites
{
public:
    ssize_t Write(int fd, const void* data, std::size_t size) override;
    int Sync(int fd) override;
};
