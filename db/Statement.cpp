// Prepared statements and cursors of the client library.

#include "db/Statement.h"

#include "db/FbClient.h"
#include "support/Cp1251.h"

#include <ibase.h>

using namespace Firebird;

namespace Fb {
namespace {

const std::vector<Column> NoColumns;

} // namespace

Statement::~Statement()
{
    Free();
}

void Statement::Prepare(IAttachment* attachment, ITransaction* transaction, const QString& sql)
{
    Free();
    const QByteArray text = TextToCp1251(sql);
    Call([&](ThrowStatusWrapper* status) {
        Owned<IStatement> statement(attachment->prepare(status, transaction, unsigned(text.size()),
                                                        text.constData(), SqlDialect,
                                                        IStatement::PREPARE_PREFETCH_METADATA));
        const unsigned type = statement->getType(status);
        Owned<IMessageMetadata> input(statement->getInputMetadata(status));
        const Owned<IMessageMetadata> output(statement->getOutputMetadata(status));
        m_output = std::make_unique<OutputMessage>(output.get());
        m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_input = std::move(input);
        m_statement = std::move(statement);
    });
    m_attachment = attachment;
    m_sql = sql;
}

void Statement::Free()
{
    CloseCursor();
    m_output.reset();
    m_input.reset();
    if (m_statement) {
        // Freeing fails only when the attachment is already gone; the holder lets the
        // handle go anyway.
        Status status;
        try {
            m_statement.Finish([&](IStatement* statement) { statement->free(status.get()); });
        } catch (const FbException&) {
            m_statement.reset();
        }
    }
    m_attachment = nullptr;
}

const std::vector<Column>& Statement::Columns() const
{
    return m_output ? m_output->Columns() : NoColumns;
}

std::optional<Row> Statement::Execute(ITransaction* transaction, const Row& parameters)
{
    if (!m_statement)
        throw OperatorError(QStringLiteral("The statement is not prepared"));
    if (m_isSelect) {
        OpenCursor(transaction, parameters);
        std::optional<Row> row = Fetch();
        CloseCursor();
        return row;
    }
    InputMessage input(m_input.get(), parameters, m_attachment, transaction);
    const bool hasOutput = !m_output->Columns().empty();
    Call([&](ThrowStatusWrapper* status) {
        m_statement->execute(status, transaction, input.Metadata(), input.Buffer(),
                             hasOutput ? m_output->Metadata() : nullptr,
                             hasOutput ? m_output->Buffer() : nullptr);
    });
    if (!hasOutput)
        return std::nullopt;
    return m_output->Values(m_attachment, transaction);
}

quint64 Statement::AffectedRecords()
{
    return Call([&](ThrowStatusWrapper* status) { return quint64(m_statement->getAffectedRecords(status)); });
}

void Statement::OpenCursor(ITransaction* transaction, const Row& parameters)
{
    if (!m_statement)
        throw OperatorError(QStringLiteral("The statement is not prepared"));
    CloseCursor();
    InputMessage input(m_input.get(), parameters, m_attachment, transaction);
    m_cursor.reset(Call([&](ThrowStatusWrapper* status) {
        return m_statement->openCursor(status, transaction, input.Metadata(), input.Buffer(),
                                       m_output->Metadata(), 0);
    }));
    m_cursorTransaction = transaction;
}

std::optional<Row> Statement::Fetch()
{
    if (!m_cursor)
        return std::nullopt;
    const int result =
        Call([&](ThrowStatusWrapper* status) { return m_cursor->fetchNext(status, m_output->Buffer()); });
    if (result != IStatus::RESULT_OK) {
        CloseCursor();
        return std::nullopt;
    }
    return m_output->Values(m_attachment, m_cursorTransaction);
}

void Statement::CloseCursor()
{
    if (!m_cursor)
        return;
    Status status;
    try {
        m_cursor.Finish([&](IResultSet* cursor) { cursor->close(status.get()); });
    } catch (const FbException&) {
        m_cursor.reset();
    }
    m_cursorTransaction = nullptr;
}

} // namespace Fb
