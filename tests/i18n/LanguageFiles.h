#pragma once
// Helpers for tests that look at language files on disk.

#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace LanguageFiles {

inline const QString Section = QStringLiteral("fmDOZEDIVMain");

inline QStringList Keys(const QString& path, const QString& section = Section)
{
    return IniFile(path).keys(section);
}

inline QString Value(const QString& path, const QString& key)
{
    return IniFile(path).readString(Section, key);
}

inline void Write(const QString& path, const QList<std::pair<QString, QString>>& entries)
{
    IniFile ini(path);
    for (const auto& [key, value] : entries)
        ini.writeString(Section, key, value);
}

inline QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every write replaces the file, so an unchanged identity means nothing was written.
inline quint64 Identity(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// A language file in dir that reads but cannot be written, whoever runs the test:
// its name leaves no room for the temporary file an atomic write needs beside it.
inline QString CreateUnwritable(const QDir& dir, const QList<std::pair<QString, QString>>& entries)
{
    const QString name = QString(248, u'x') + QStringLiteral(".ini");
    QByteArray text = "[" + Section.toLatin1() + "]\r\n";
    for (const auto& [key, value] : entries)
        text += key.toLatin1() + '=' + value.toLatin1() + "\r\n";
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return name;
}

// The English translation that ships with the program.
inline QString ShippedEnglishIni()
{
    return qEnvironmentVariable("KRV_SOURCE_DIR") + QStringLiteral("/resources/English.ini");
}

} // namespace LanguageFiles
