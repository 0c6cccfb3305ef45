#pragma once
// Errors that end an operator action and reach the application's standard error box.
// CatalogError carries a message number so the box shows the text of the catalog in
// force when it is shown (the language may have been switched since the throw).

#include <stdexcept>
#include <string>

#include <QString>

class OperatorError : public std::runtime_error
{
public:
    explicit OperatorError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class CatalogError : public std::runtime_error
{
public:
    explicit CatalogError(int number)
        : std::runtime_error("message " + std::to_string(number)), m_number(number)
    {
    }
    int number() const { return m_number; }

private:
    int m_number;
};
