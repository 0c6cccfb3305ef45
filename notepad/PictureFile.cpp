// Reading a chosen picture file within the size the reference stores.

#include "notepad/PictureFile.h"

#include "support/OperatorError.h"

#include <QDir>
#include <QFile>

namespace {

[[noreturn]] void TooLarge(const QString& fileName)
{
    throw OperatorError(QStringLiteral("The file \"%1\" is larger than %2 MB, the most a picture may take; "
                                       "it is not stored.")
                            .arg(QDir::toNativeSeparators(fileName))
                            .arg(PictureFileLimit / (1024 * 1024)));
}

} // namespace

QByteArray ReadPictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw OperatorError(QStringLiteral("The file \"%1\" cannot be read: %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    if (file.size() > PictureFileLimit)
        TooLarge(fileName);
    // At most one byte more than the limit, so a file that grows while it is read (or
    // a device that tells no size) is refused all the same.
    const QByteArray bytes = file.read(PictureFileLimit + 1);
    if (bytes.size() > PictureFileLimit)
        TooLarge(fileName);
    if (file.error() != QFileDevice::NoError)
        throw OperatorError(QStringLiteral("The file \"%1\" cannot be read: %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return bytes;
}
