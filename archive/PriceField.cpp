// Money in the lists of receipts and tariffs.

#include "archive/PriceField.h"

#include "archive/Money.h"
#include "db/Field.h"

QString MoneyFieldText(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // The data layer hands a NUMERIC over as a double; its decimal value is the amount.
    const std::optional<Money> money = Money::FromRoubles(FieldValue::ToFloat(stored));
    // A decimal comma, as the printed receipt and the operator write money.
    return money ? money->ToText().replace(u'.', u',') : FieldValue::ToText(stored);
}

TypedPrice ReadTypedPrice(const QVariant& typed)
{
    const std::variant<Money, PriceError> price = ParsePrice(typed.toString());
    if (const auto* error = std::get_if<PriceError>(&price))
        return {QString(), PriceErrorText(*error)};
    return {std::get<Money>(price).ToText(), QString()};
}
