// The real write and flush calls.

#include "db/FileWrites.h"

#include <unistd.h>

ssize_t SystemFileWrites::Write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int SystemFileWrites::Sync(int fd)
{
    return ::fsync(fd);
}
