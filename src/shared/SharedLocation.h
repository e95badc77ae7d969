#pragma once

#include <QCoreApplication>
#include <QString>

// Where a shared table lives: a PostgreSQL server, a database on it and the table's name, written as
//     postgresql://[user@]host[:port]/database?table=NAME
// with libpq's settings as parameters (host=/socket/folder, port=, user=, dbname=, sslmode=). A password is
// never part of a location: it would show in titles and the recent list. It comes from libpq's password
// file, PGPASSWORD, or the user when the server asks.
class SharedLocation
{
    Q_DECLARE_TR_FUNCTIONS(SharedLocation)

public:
    static constexpr int kMaxTableName = 40; // leaves room for the suffixes of the table's companions

    SharedLocation() = default;

    // Whether the text is meant as a location rather than a file name.
    static bool isLocation(const QString &text);
    // Reads a location; an invalid one (isValid() false) with the reason in `error`.
    static SharedLocation parse(const QString &text, QString *error = nullptr);
    // Letters, digits and underscores, 1 to kMaxTableName of them.
    static bool isValidTableName(const QString &name);

    bool isValid() const { return !m_database.isEmpty() && !m_table.isEmpty(); }
    // A host name or address, or a folder holding the server's Unix socket; empty: libpq's default.
    const QString &host() const { return m_host; }
    int port() const { return m_port; } // 0: the default
    const QString &user() const { return m_user; }
    const QString &database() const { return m_database; }
    const QString &table() const { return m_table; }
    const QString &sslMode() const { return m_sslMode; }

    // The location as parse() reads it back, for titles and the recent list; never holds a password.
    QString toDisplayString() const;

    bool operator==(const SharedLocation &other) const;
    bool operator!=(const SharedLocation &other) const { return !(*this == other); }

private:
    bool set(const QString &key, const QString &value, QString *error);

    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_database;
    QString m_table;
    QString m_sslMode = QStringLiteral("prefer"); // TLS whenever the server offers it
};
