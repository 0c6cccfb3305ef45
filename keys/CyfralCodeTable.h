#pragma once
// Lookup in the Cyfral code table, the resource behind the "Cyfral-2" variant. The
// table is carried inside the program as the resource ":/RCDATA_0" (linked in with
// krv_keys) and is opened anew for every lookup.

#include <QString>

#include <utility>

inline const QString CyfralCodeTableResource = QStringLiteral(":/RCDATA_0");

// The two bytes that the table gives for the code hi·256 + lo: the byte at that offset
// of the first plane and the byte at that offset of the second plane, each XOR 0x4F.
// Throws OperatorError when the table cannot be opened or is too short.
std::pair<quint8, quint8> CyfralTableLookup(quint8 hi, quint8 lo,
                                            const QString& tablePath = CyfralCodeTableResource);
