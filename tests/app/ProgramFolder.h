#pragma once
// A program folder of its own for a whole-program test: a copy of the installed
// folder, with the device simulator started and the settings file pointing at its
// pseudo-terminal, and the program started from there as a process.

#include "SimulatorProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

struct ProgramFolder
{
    QTemporaryDir dir;
    SimulatorProcess simulator;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Copies the installed program folder and starts the simulator; false on failure.
    bool prepare()
    {
        if (!dir.isValid() || !CopyTree(KRV_STAGE_DIR, dir.path()) || !simulator.start())
            return false;
        QFile ini(path("krv-b7.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[cp]\r\nPort=" + simulator.slavePath().toUtf8() + "\r\n");
        return true;
    }

    void start(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(path("krv-b7"), {});
    }

    QByteArray settings() const
    {
        QFile ini(path("krv-b7.ini"));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

private:
    static bool CopyTree(const QString& from, const QString& to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(source, target))
                return false;
            QFile::setPermissions(target, QFile::permissions(source) | QFile::WriteOwner);
        }
        return true;
    }
};
