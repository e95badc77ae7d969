#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private PostgreSQL server for tests and benchmarks: a new cluster in a temporary folder, reached only
// through a Unix socket in that folder (no TCP port), its superuser "quill" let in without a password.
// Run as root (as CI runs), the server runs as the "postgres" system user, since PostgreSQL refuses to run as
// root. Stopped and removed with the object.
class PostgresServer
{
public:
    PostgresServer() = default;
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Creates and starts the cluster; false with the reason when no server can run here. A server for tests
    // does not wait for the disk at each commit; a durable one does, as a real server does (for figures).
    bool start(QString *why, bool durable = false);
    // Stops and starts the server again (the cluster stays), as a server that goes away for a while.
    bool stop();
    bool restart();

    // From now on `role` is let in only with its password.
    bool requirePassword(const QString &role);

    QString socketFolder() const { return m_dir ? m_dir->path() : QString(); }
    static QString user() { return QStringLiteral("quill"); }
    static QString database() { return QStringLiteral("postgres"); }
    // The location of a shared table on this server.
    QString location(const QString &table) const;
    // The log, for a failed test's message.
    QString log() const;

private:
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    bool m_asPostgres = false;
    bool m_running = false;
};
