#pragma once
// Catalog numbers of the messages the sales receipts use.

namespace OrderMessages {

constexpr int ReceiptTitle = 113; // "Товарный чек": the report's title, naming the print job

} // namespace OrderMessages
