#pragma once
// The main window on a fresh archive, shown and active, for the Notepad and Cyfral
// pages: picking pages as the operator does, their buttons and grids by name, and the
// rows of NOTEPAD and PICTURE as committed.

#include "app/WindowFixture.h"
#include "db/ArchiveDatabase.h"
#include "support/ui/Components.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

struct StoredNote
{
    QDateTime when;
    QVariant description;
    QString memo;
};

struct StoredPicture
{
    QString name;
    QVariant type;
    QByteArray picture;
    QString description;
};

struct NotepadPagesFixture : WindowFixture
{
    // Starts the program on a fresh archive (after prepare has changed it, when given)
    // and forgets what start-up asked.
    TfmDOZEDIVMain& start(const std::function<void(SecondConnection&)>& prepare = {})
    {
        const FreshDatabase fresh;
        if (prepare) {
            SecondConnection other(fresh.Path());
            prepare(other);
            other.tr.Commit();
        }
        PlaceArchive(dir.path(), fresh.Path());
        TfmDOZEDIVMain& w = create();
        w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            throw std::runtime_error("the window did not become active");
        prompts.asked.clear();
        link.writes.clear();
        return w;
    }

    // Picks a tab as the operator does: the tab bar changes its current tab.
    void pick(const QString& page)
    {
        QTabWidget* pages = window->pages();
        pages->tabBar()->setCurrentIndex(pages->indexOf(find<QWidget>(page)));
    }

    template <typename T> T* find(const QString& name) const
    {
        return Components::Require<T>(window.get(), name);
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }
    // The enabled state of buttons, as "name+" or "name-" each.
    QString enabled(const QStringList& names) const
    {
        QStringList states;
        for (const QString& name : names)
            states << name + (button(name)->isEnabled() ? "+" : "-");
        return states.join(' ');
    }

    DataSet& tNotepad() const { return window->database().tNotepad(); }
    DataSet& tPicture() const { return window->database().tPicture(); }

    QVariant scalar(const QString& sql) const { return Scalar(window->database().tr(), sql); }
    qint64 generator(const QString& name) const
    {
        return scalar(QString("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toLongLong();
    }

    // Every note as committed, in the order they were added.
    QList<StoredNote> notes() const
    {
        DataSetConfig config;
        config.selectSql = "SELECT DATETIME, DESCRIPTION, MEMO FROM NOTEPAD ORDER BY ID";
        DataSet select(window->database().tr(), nullptr, config);
        select.Open();
        QList<StoredNote> result;
        for (select.First(); !select.Eof(); select.Next())
            result << StoredNote{select.FieldAt(0).AsDateTime(), select.FieldAt(1).Value(),
                                 select.FieldAt(2).AsString()};
        return result;
    }

    // Every reference entry as committed, in the order they were added.
    QList<StoredPicture> pictures() const
    {
        DataSetConfig config;
        config.selectSql = "SELECT PICNAME, PICTYPE, PICTURE, DESCRIPTION FROM PICTURE ORDER BY ID";
        DataSet select(window->database().tr(), nullptr, config);
        select.Open();
        QList<StoredPicture> result;
        for (select.First(); !select.Eof(); select.Next())
            result << StoredPicture{select.FieldAt(0).AsString(), select.FieldAt(1).Value(),
                                    select.FieldAt(2).AsBytes(), select.FieldAt(3).AsString()};
        return result;
    }
};
