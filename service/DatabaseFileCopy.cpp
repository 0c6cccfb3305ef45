// The database file's backup copy, on the POSIX file calls, which report the
// system's error code of each step.

#include "service/DatabaseFileCopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// A file descriptor closed when it goes out of scope (errors of that close ignored:
// every close that matters is checked where it happens).
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; the system's error code, or 0.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// ".name.XXXXXX" in the folder of "folder/name".
QByteArray HiddenTemplate(const QByteArray& target)
{
    QByteArray name = target + ".XXXXXX";
    name.insert(name.lastIndexOf('/') + 1, '.');
    return name;
}

// The temporary file beside the target, removed again unless it was renamed.
class TemporaryFile
{
public:
    // The name is hidden, so a file manager open on the folder shows no half copy.
    explicit TemporaryFile(const QByteArray& target)
        : m_path(HiddenTemplate(target)), m_fd(::mkostemp(m_path.data(), O_CLOEXEC)), m_created(m_fd.valid())
    {
    }
    ~TemporaryFile()
    {
        if (m_created && !m_renamed)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    Descriptor& fd() { return m_fd; }
    const QByteArray& path() const { return m_path; }
    void renamed() { m_renamed = true; }

private:
    QByteArray m_path;
    Descriptor m_fd;
    bool m_created = false;
    bool m_renamed = false;
};

int WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= size_t(written);
    }
    return 0;
}

int CopyContents(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (const int error = WriteAll(to, buffer.data(), size_t(got)))
            return error;
    }
}

// Makes the rename itself durable; a folder that cannot be synchronised (some file
// systems refuse) leaves the copy in place all the same.
void SyncFolder(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : file.left(slash);
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

int CopyDatabaseFile(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(QFileInfo(target).absoluteFilePath());

    const Descriptor input(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (!input.valid())
        return errno;
    struct stat sourceInfo
    {
    };
    if (::fstat(input.get(), &sourceInfo) != 0)
        return errno;
    struct stat targetInfo
    {
    };
    if (::stat(to.constData(), &targetInfo) == 0 && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return EINVAL;

    TemporaryFile copy(to);
    if (!copy.fd().valid())
        return errno;
    if (::fchmod(copy.fd().get(), sourceInfo.st_mode & 0666) != 0)
        return errno;
    if (const int error = CopyContents(input.get(), copy.fd().get()))
        return error;
    if (::fsync(copy.fd().get()) != 0)
        return errno;
    if (const int error = copy.fd().close())
        return error;
    if (::rename(copy.path().constData(), to.constData()) != 0)
        return errno;
    copy.renamed();
    SyncFolder(to);
    return 0;
}
