// Production operator prompts on QMessageBox and QFileDialog.

#include "support/ui/MessageBoxPrompts.h"

#include "support/ui/PictureFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

int MessageBoxPrompts::ShowBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                               const QString& title)
{
    if (m_ending)
        return QMessageBox::Cancel;
    QMessageBox box(icon, title.isNull() ? boxTitle() : title, text, buttons, m_parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}

QString MessageBoxPrompts::boxTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("KRV-B7") : name;
}

void MessageBoxPrompts::warning(const QString& text)
{
    ShowBox(QMessageBox::Warning, text, QMessageBox::Ok);
}

void MessageBoxPrompts::error(const QString& text)
{
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageBoxPrompts::titledError(const QString& title, const QString& text)
{
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok, title);
}

void MessageBoxPrompts::information(const QString& text)
{
    ShowBox(QMessageBox::Information, text, QMessageBox::Ok);
}

void MessageBoxPrompts::message(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool MessageBoxPrompts::confirm(const QString& text)
{
    return ShowBox(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString MessageBoxPrompts::openFileName(const QString& title, const QString& filter)
{
    if (m_ending)
        return {};
    QFileDialog dialog(m_parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString MessageBoxPrompts::openPictureFileName(const QString& title, const QString& filter)
{
    if (m_ending)
        return {};
    PictureFileDialog dialog(m_parent, title, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString MessageBoxPrompts::saveFileName(const QString& startFolder, const QString& filter,
                                        const QString& defaultSuffix)
{
    if (m_ending)
        return {};
    QFileDialog dialog(m_parent, QString(), startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The dialog itself asks before replacing an existing file; a name typed into a
    // folder that does not exist is refused and the dialog opens again.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString name = dialog.selectedFiles().constFirst();
        const QFileInfo file(name);
        if (file.absoluteDir().exists())
            return name;
        warning(
            QStringLiteral("Папка «%1» не существует.").arg(QDir::toNativeSeparators(file.absolutePath())));
    }
    return {};
}
