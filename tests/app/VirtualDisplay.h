#pragma once
// A virtual X display of its own for a whole-program test: Xvfb on a free display
// number, so the program's windows and boxes can be seen from outside. It tells which
// top-level windows show (by title), reads a window's title as the window system has
// it, and types keys into the window that has the focus (xdotool).

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
        }
    }

    // Starts the server; false when it did not come up.
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                               "tcp"});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.contains('\n') && waited.elapsed() < 10000) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_name = ':' + QString::fromLatin1(number.trimmed());
        return true;
    }

    // The environment a program needs to show its windows on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }

    // Ids of the shown windows whose title matches the pattern (a regular expression).
    QStringList shownWindows(const QString& titlePattern) const
    {
        return run({"search", "--onlyvisible", "--name", titlePattern}).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until a window whose title matches the pattern shows; its id, or empty.
    QString waitForWindow(const QString& titlePattern, int timeoutMs = 15000) const
    {
        QElapsedTimer waited;
        waited.start();
        do {
            const QStringList ids = shownWindows(titlePattern);
            if (!ids.isEmpty())
                return ids.first();
            QThread::msleep(100);
        } while (waited.elapsed() < timeoutMs);
        return {};
    }
    QString windowTitle(const QString& id) const { return run({"getwindowname", id}).trimmed(); }
    // Types a key (an X key name such as "Return") into the window with the focus.
    void press(const QString& key) const { run({"key", key}); }

private:
    QString run(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(5000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    QProcess m_server;
    QString m_name;
};
