#pragma once
// TsmlLangRes, the base of the three language components of a window: it belongs to
// its window (the form), names a language file in the program folder and, while
// Active, translates from it. The language file's section is the form's name. What a
// pass translates is each subclass's own; setting Active to true or setting
// LangFileName starts a pass at once.

#include <QObject>
#include <QString>

struct LanguageFile;
class QWidget;

class TsmlLangRes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(QString LangFileName READ LangFileName WRITE setLangFileName)
public:
    static constexpr const char* DefaultLangFile = "DefLang.ini";

    // Throws OperatorError("Owner must be a form!") unless owner is a window or dialog.
    // programDir is the folder language files are kept in.
    TsmlLangRes(QObject* owner, const QString& programDir);

    QWidget* Form() const;

    bool Active() const { return m_active; }
    // Setting true translates at once; setting false changes no text.
    void setActive(bool active);

    // The bare file name of the language file ("DefLang.ini" before one is set).
    QString LangFileName() const;
    // Keeps the program folder followed by the bare name (folders in name are dropped,
    // so the file is always in the program folder), then translates at once.
    void setLangFileName(const QString& name);
    // Full path of the language file.
    const QString& LangFilePath() const { return m_path; }

    // Translates from the language file while Active, reading it once; the texts it
    // lacks are written into it with one replace at the end of the pass. Throws
    // OperatorError("Unable to write to <path>") when the file lacks a text and cannot
    // be written; the pass stops at that text and the file name is kept.
    void ApplyLanguage();

signals:
    // A pass has set the texts: a component whose text the program sets at run time
    // (a date, a count) shows its design text again until its owner sets it anew.
    void translated();

protected:
    virtual void Translate(LanguageFile& file) = 0;

private:
    QString m_programDir;
    QString m_path = DefaultLangFile;
    bool m_active = false;
};

// The file name part of name, whether folders are separated by "/" or "\"; empty when
// nothing usable is left ("", ".", "..").
QString BareLangFileName(const QString& name);
