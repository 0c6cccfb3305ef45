#pragma once
// Reading a picture file the operator chose for the Cyfral reference. Its bytes are
// stored unchanged, so a file far larger than any key's picture (a film, a disc image
// chosen by mistake) is refused before it is read, instead of filling the database and
// the memory of every later start.
//
//   const QByteArray bytes = ReadPictureFile(fileName); // throws OperatorError
//   tPicture.FieldByName("PICTURE").SetBytes(bytes);

#include <QByteArray>
#include <QString>

// The largest picture file that is stored: 16 MiB.
inline constexpr qint64 PictureFileLimit = qint64(16) * 1024 * 1024;

// The file's bytes, unchanged. Throws OperatorError, with a text for the operator,
// when the file is larger than PictureFileLimit or cannot be read.
QByteArray ReadPictureFile(const QString& fileName);
