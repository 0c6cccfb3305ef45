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

#include <unistd.h>

struct ProgramFolder
{
    QTemporaryDir dir;
    SimulatorProcess simulator;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Copies the installed program folder and starts the simulator; false on failure.
    bool prepare()
    {
        return dir.isValid() && CopyTree(KRV_STAGE_DIR, dir.path()) && simulator.start() &&
               setPort(simulator.slavePath());
    }

    // Starts the program; on the offscreen platform unless an environment (a virtual
    // display's) is given.
    void start(QProcess& process, QProcessEnvironment env = {}) const
    {
        if (env.isEmpty()) {
            env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(path("krv-b7"), {});
    }
    // Points the settings file at another port (a missing one, say).
    bool setPort(const QString& port)
    {
        QFile ini(path("krv-b7.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[cp]\r\nPort=" + port.toUtf8() + "\r\n");
        return true;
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
            // The programs are never written: a hard link spares copying them for every
            // test (a symbolic one would move the program folder to where it points).
            const bool program = QFileInfo(source).isExecutable();
            if (program && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
                continue;
            if (!QFile::copy(source, target))
                return false;
            QFile::setPermissions(target, QFile::permissions(source) | QFile::WriteOwner);
        }
        return true;
    }
};
