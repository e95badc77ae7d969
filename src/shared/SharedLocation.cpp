#include "shared/SharedLocation.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

const QString kScheme = QStringLiteral("postgresql://");
const QString kShortScheme = QStringLiteral("postgres://");

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString encoded(const QString &text, const QByteArray &keep = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Lets each check record a reason, if the caller asked for one, and return false in a single
// statement.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool SharedLocation::isLocation(const QString &text)
{
    return text.startsWith(kScheme, Qt::CaseInsensitive) || text.startsWith(kShortScheme, Qt::CaseInsensitive);
}

bool SharedLocation::isValidTableName(const QString &name)
{
    // Built once. With kMaxTableName at 40 it allows 1 to 40 ASCII letters, digits and
    // underscores, which is why toDisplayString() writes the table name without percent-encoding.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,%1}$").arg(kMaxTableName));
    return pattern.match(name).hasMatch();
}

bool SharedLocation::set(const QString &key, const QString &value, QString *error)
{
    // A password setting is refused outright rather than ignored, so none is ever stored in a
    // location.
    if (key == QLatin1String("password"))
        return fail(error,
                    SharedLocation::tr("A location holds no password: the server asks for it when it needs one."));
    if (key == QLatin1String("host")) {
        m_host = value;
    } else if (key == QLatin1String("port")) {
        bool ok = false;
        // toInt() fails on empty or non-numeric text, so "port=" and "port=abc" are refused, as
        // are 0 and 65536.
        const int port = value.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return fail(error, SharedLocation::tr("The port \"%1\" is not a number from 1 to 65535.").arg(value));
        m_port = port;
    } else if (key == QLatin1String("user")) {
        m_user = value;
    } else if (key == QLatin1String("dbname")) {
        m_database = value;
    } else if (key == QLatin1String("table")) {
        if (!isValidTableName(value))
            return fail(error,
                        SharedLocation::tr("The table name \"%1\" is not 1 to %2 letters, digits or underscores.")
                            .arg(value, QString::number(kMaxTableName)));
        m_table = value;
    } else if (key == QLatin1String("sslmode")) {
        // The sslmode values libpq takes. The comparison is case-sensitive, so "Require" is
        // refused.
        static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                          QStringLiteral("prefer"),    QStringLiteral("require"),
                                          QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modes.contains(value))
            return fail(error, SharedLocation::tr("The sslmode \"%1\" is not one of %2.")
                                   .arg(value, modes.join(QStringLiteral(", "))));
        m_sslMode = value;
    } else {
        return fail(error,
                    SharedLocation::tr("The location has a setting this program does not know: \"%1\".").arg(key));
    }
    return true;
}

SharedLocation SharedLocation::parse(const QString &text, QString *error)
{
    // Returns a default location, whose database and table are empty, so isValid() is false.
    const auto invalid = [error](const QString &reason) {
        fail(error, reason);
        return SharedLocation();
    };
    SharedLocation location;
    // The scheme is matched ignoring case. The rest is split at the first '?' into the main part
    // and the query, then the main part at its first '/' into the authority and the database path.
    const QString trimmedText = text.trimmed();
    QString rest;
    if (trimmedText.startsWith(kScheme, Qt::CaseInsensitive))
        rest = trimmedText.mid(kScheme.size());
    else if (trimmedText.startsWith(kShortScheme, Qt::CaseInsensitive))
        rest = trimmedText.mid(kShortScheme.size());
    else
        return invalid(SharedLocation::tr("A shared table's location starts with postgresql://."));

    const int queryAt = rest.indexOf(QLatin1Char('?'));
    const QString query = queryAt < 0 ? QString() : rest.mid(queryAt + 1);
    const QString main = queryAt < 0 ? rest : rest.left(queryAt);
    const int pathAt = main.indexOf(QLatin1Char('/'));
    QString authority = pathAt < 0 ? main : main.left(pathAt);
    // The database comes from the path; a dbname= setting in the query, read later, replaces it.
    location.m_database = pathAt < 0 ? QString() : decoded(main.mid(pathAt + 1));

    // The last '@' separates the user from the host, so any other '@' falls into the user part. A
    // ':' there would carry a password, so it is refused.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        if (userInfo.contains(QLatin1Char(':')))
            return invalid(
                SharedLocation::tr("A location holds no password: the server asks for it when it needs one."));
        location.m_user = decoded(userInfo);
        authority = authority.mid(at + 1);
    }
    QString portText;
    // A bracketed IPv6 address keeps its colons and is taken between the brackets without
    // percent-decoding. Only ":port" may follow. Example: "[::1]:5433" gives the host "::1" and
    // the port text "5433".
    if (authority.startsWith(QLatin1Char('['))) { // an IPv6 address
        const int close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return invalid(SharedLocation::tr("The host address \"%1\" lacks its closing \"]\".").arg(authority));
        location.m_host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return invalid(SharedLocation::tr("The host \"%1\" is not understood.").arg(authority));
        portText = after.mid(1);
    } else {
        const int colon = authority.indexOf(QLatin1Char(':'));
        // Otherwise the first ':' ends the host. An empty authority, or one that is only ":5432",
        // leaves the host empty, for libpq's default or a later host= setting.
        location.m_host = decoded(colon < 0 ? authority : authority.left(colon));
        portText = colon < 0 ? QString() : authority.mid(colon + 1);
    }
    // The port goes through set(), so it gets the same range check as a port= setting in the
    // query.
    if (!portText.isEmpty() && !location.set(QStringLiteral("port"), portText, error))
        return SharedLocation();

    // Pairs are read in order, so a key given twice keeps its last value. A pair without '='
    // passes a null value: set() refuses it for port, table and sslmode, and stores it as empty
    // for host, user and dbname.
    const QStringList pairs = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const int equals = pair.indexOf(QLatin1Char('='));
        const QString key = decoded(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        if (!location.set(key, value, error))
            return SharedLocation();
    }
    // Both required fields are checked only after the query has been read, since dbname= and
    // table= may supply them there.
    if (location.m_database.isEmpty())
        return invalid(SharedLocation::tr("The location names no database."));
    if (location.m_table.isEmpty())
        return invalid(SharedLocation::tr("The location names no table (?table=NAME)."));
    return location;
}

QString SharedLocation::toDisplayString() const
{
    // The user and the host are percent-encoded, so an '@', ':' or '/' in them cannot be misread
    // by parse().
    QString text = kScheme;
    if (!m_user.isEmpty())
        text += encoded(m_user) + QLatin1Char('@');
    // A host starting with '/' is a socket folder. It cannot stand in the authority, so it is
    // written as a host= setting after the table, with its slashes left unencoded.
    const bool socketFolder = m_host.startsWith(QLatin1Char('/'));
    if (!socketFolder)
        text += m_host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_host + QLatin1Char(']') : encoded(m_host);
    // Port 0 means libpq's default and is left out.
    if (m_port > 0)
        text += QLatin1Char(':') + QString::number(m_port);
    text += QLatin1Char('/') + encoded(m_database) + QStringLiteral("?table=") + m_table;
    if (socketFolder)
        text += QStringLiteral("&host=") + encoded(m_host, "/");
    // prefer is the default sslmode, so only the other modes are written.
    if (m_sslMode != QLatin1String("prefer"))
        text += QStringLiteral("&sslmode=") + m_sslMode;
    return text;
}

bool SharedLocation::operator==(const SharedLocation &other) const
{
    // Every field is compared, so texts that differ only in the scheme's spelling, or in writing
    // out a default sslmode, are equal once parsed.
    return m_host == other.m_host && m_port == other.m_port && m_user == other.m_user &&
           m_database == other.m_database && m_table == other.m_table && m_sslMode == other.m_sslMode;
}
