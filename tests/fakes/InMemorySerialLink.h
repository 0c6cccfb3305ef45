#pragma once
// Serial link for unit tests. Feeds: inject() puts a received piece in the input
// queue and announces it with rxChar() at once (unless the input is held), as the real
// link does on the user-interface thread. Records: every Write while open, in order. Open can be made
// to fail with a given error text, and writes to fail from a given moment, as a
// vanished port would.

#include "device/SerialLink.h"
#include "support/OperatorError.h"

#include <QList>

class InMemorySerialLink : public SerialLink
{
public:
    using SerialLink::SerialLink;

    void Open() override
    {
        if (m_open)
            return;
        if (!openError.isEmpty())
            throw OperatorError(openError);
        m_open = true;
        ++opens;
        emit afterOpen();
    }
    void Close() override
    {
        if (!m_open)
            return;
        m_open = false;
        emit afterClose();
    }
    bool Connected() const override { return m_open; }
    void Write(const QByteArray& bytes) override
    {
        if (!m_open)
            throw OperatorError(QStringLiteral("%1: the port is not open").arg(Settings().Port));
        if (!writeError.isEmpty())
            throw OperatorError(writeError);
        writes.append(bytes);
    }
    QByteArray Read(int count) override
    {
        const QByteArray piece = m_input.left(count);
        m_input.remove(0, piece.size());
        return piece;
    }

    // A piece the device sent; an empty piece still notifies (a notification that
    // finds no bytes). While the input is held the piece waits, announced on release.
    void inject(const QByteArray& piece)
    {
        m_input.append(piece);
        if (!InputHeld())
            emit rxChar(int(piece.size()));
    }
    // Bytes received and not read yet.
    qsizetype waiting() const { return m_input.size(); }
    // Everything written, joined.
    QByteArray written() const { return writes.join(); }

    QList<QByteArray> writes;
    QString openError;  // non-empty: Open fails with this text
    QString writeError; // non-empty: Write fails with this text
    int opens = 0;
    int lineChanges = 0;

protected:
    void ApplyLineSettings() override { ++lineChanges; }
    void AnnounceWaiting() override
    {
        if (!m_input.isEmpty())
            emit rxChar(int(m_input.size()));
    }

private:
    bool m_open = false;
    QByteArray m_input;
};
