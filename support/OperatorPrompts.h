#pragma once
// Everything that asks or tells the operator in a modal box goes through this seam,
// so tests can script the answers and check what was asked.

#include <QString>

class OperatorPrompts
{
public:
    virtual ~OperatorPrompts() = default;
    virtual void warning(const QString& text) = 0; // warning icon, OK
    virtual void error(const QString& text) = 0;   // error icon, OK (the standard error box)
    // An error box with a title of its own, for a component that names its boxes itself.
    virtual void titledError(const QString& title, const QString& text) = 0;
    virtual void information(const QString& text) = 0; // information icon, OK
    virtual void message(const QString& text) = 0;     // plain box, OK
    virtual bool confirm(const QString& text) = 0;     // question, OK and Cancel; true only for OK
    // File dialogs: an empty result means the operator cancelled.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(const QString& startFolder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // An open dialog for a picture file that shows the picture selected; the plain open
    // dialog where the prompts have nothing better.
    virtual QString openPictureFileName(const QString& title, const QString& filter)
    {
        return openFileName(title, filter);
    }
};
