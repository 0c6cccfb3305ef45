// Process-wide entry points of the client library and its error texts.

#include "db/FbClient.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringDecoder>

#include "support/Cp1251.h"

namespace Fb {

Firebird::IMaster* Master()
{
    return Firebird::fb_get_master_interface();
}

Firebird::IUtil* Util()
{
    return Master()->getUtilInterface();
}

Firebird::IProvider* Provider()
{
    // The dispatcher lives as long as the process; the library keeps it alive itself.
    static Firebird::IProvider* const provider = Master()->getDispatcher();
    return provider;
}

Owned<Firebird::IXpbBuilder> ConnectionParameters(Firebird::ThrowStatusWrapper* status)
{
    Owned<Firebird::IXpbBuilder> dpb(Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(status, isc_dpb_user_name, DatabaseUser);
    dpb->insertString(status, isc_dpb_password, DatabasePassword);
    dpb->insertInt(status, isc_dpb_sql_dialect, int(SqlDialect));
    return dpb;
}

QString ErrorText(Firebird::IStatus* status)
{
    char buffer[4096];
    const unsigned length = Util()->formatStatus(buffer, sizeof buffer, status);
    const QByteArray bytes(buffer, int(qMin<unsigned>(length, sizeof buffer)));
    // File names come as UTF-8; values quoted from the database are Windows-1251 bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? Cp1251ToText(bytes) : text;
}

} // namespace Fb
