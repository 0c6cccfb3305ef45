#pragma once
// Money in the lists of receipts and tariffs: a stored amount is shown with two
// decimals after a comma ("150,50"), as the printed receipt writes it; a price the
// operator types is read exactly (archive/Money.h) and handed to the data layer as
// that decimal text, or refused with a sentence.

#include <QString>
#include <QVariant>

// "" for NULL; the amount with two decimals and a decimal comma otherwise.
QString MoneyFieldText(const QVariant& stored);

struct TypedPrice
{
    QString decimal; // "150.50": what to store, when accepted
    QString refusal; // why it was refused; empty when accepted

    bool Accepted() const { return refusal.isEmpty(); }
};

// Reads a typed price: "150", "150,50", "150.50" (blanks around allowed).
TypedPrice ReadTypedPrice(const QVariant& typed);
