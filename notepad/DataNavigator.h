#pragma once
// The navigator `DBNavigator1` of the Cyfral page: four buttons over a data set,
// insert ("Добавить"), delete ("Удалить"), post ("Сохранить") and cancel ("Отменить"),
// each enabled as the data set's state allows: insert while it is open, delete while
// it holds a row, post and cancel while a row is being edited or inserted. Delete asks
// "Delete record?" (OK, Cancel) first. Errors go through the handler guard.
//
//   DataNavigator navigator({nbInsert, nbDelete, nbPost, nbCancel}, tPicture, prompts, guard);

#include <QObject>

class DataSet;
class HandlerGuard;
class OperatorPrompts;
class QAbstractButton;

class DataNavigator : public QObject
{
    Q_OBJECT

public:
    struct Buttons
    {
        QAbstractButton* insert;
        QAbstractButton* remove;
        QAbstractButton* post;
        QAbstractButton* cancel;
    };

    DataNavigator(const Buttons& buttons, DataSet& dataSet, OperatorPrompts& prompts, HandlerGuard& guard,
                  QObject* parent = nullptr);

    void Insert();
    void Delete();
    void Post();
    void Cancel();

private:
    void UpdateButtons();

    Buttons m_buttons;
    DataSet& m_dataSet;
    OperatorPrompts& m_prompts;
};
