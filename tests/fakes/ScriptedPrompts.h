#pragma once
// Operator prompts for tests: records every box as "kind: text" ("error [title]: text"
// for a titled error) and answers confirmations and file dialogs from queues (OK and an
// empty name when a queue is empty). Hands can act while a question or a save dialog
// is open, as the device's bytes do while a box waits for its answer.

#include "support/OperatorPrompts.h"

#include <QStringList>

#include <functional>
#include <utility>

class ScriptedPrompts : public OperatorPrompts
{
public:
    void warning(const QString& text) override { asked << "warning: " + text; }
    void error(const QString& text) override { asked << "error: " + text; }
    void titledError(const QString& title, const QString& text) override
    {
        asked << "error [" + title + "]: " + text;
    }
    void information(const QString& text) override { asked << "information: " + text; }
    void message(const QString& text) override { asked << "message: " + text; }
    bool confirm(const QString& text) override
    {
        asked << "confirm: " + text;
        RunWhileOpen(whileAsking);
        return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
    }
    QString openFileName(const QString& title, const QString&) override
    {
        asked << "open: " + title;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(const QString& startFolder, const QString&, const QString&) override
    {
        asked << "save: " + startFolder;
        RunWhileOpen(whileSaving);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QStringList asked;
    QList<bool> confirmAnswers;
    QStringList fileAnswers;
    // Each runs once, inside the next question box or save dialog.
    std::function<void()> whileAsking;
    std::function<void()> whileSaving;

private:
    static void RunWhileOpen(std::function<void()>& hands)
    {
        if (auto run = std::exchange(hands, nullptr))
            run();
    }
};
