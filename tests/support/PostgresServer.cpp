/*
 * Runs a throwaway PostgreSQL server for tests. start finds the server programs, makes a temporary
 * folder and creates a cluster in it with initdb. It then appends settings so the server listens
 * only on a Unix socket inside that folder, and starts it. restart and stop check m_running, so
 * repeated calls do nothing, and the destructor stops the server. Every program call goes through
 * run, which switches to the postgres account when the process is root. location, requirePassword
 * and log read m_dir, so they need a successful start first.
 */
#include "support/PostgresServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// The folder of initdb and pg_ctl: Debian keeps them under /usr/lib/postgresql/<version>/bin, others on PATH.
QString serverBinaries()
{
    // Numeric collation sorts "10" after "9". Walking from the end therefore picks the highest
    // version whose folder has an executable initdb.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

} // namespace

PostgresServer::~PostgresServer()
{
    stop();
}

bool PostgresServer::run(const QString &program, const QStringList &arguments, QString *output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgres)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    // Waits up to 60 seconds, and a process still running after that counts as a failure. When
    // output is requested, it receives stdout and stderr merged together.
    const bool finished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start(QString *why, bool durable)
{
    m_bin = serverBinaries();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server programs (initdb) are installed");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quill-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
#ifdef Q_OS_UNIX
    // PostgreSQL's programs refuse to run as root. So the folder is handed to the postgres
    // account, and m_asPostgres makes every later run go through runuser.
    if (geteuid() == 0) {
        const passwd *account = getpwnam("postgres");
        if (!account || chown(QFile::encodeName(m_dir->path()).constData(), account->pw_uid, account->pw_gid) != 0) {
            *why = QStringLiteral("running as root and there is no \"postgres\" user to run the server as");
            return false;
        }
        m_asPostgres = true;
    }
#endif
    const QString data = m_dir->path() + QStringLiteral("/data");
    QString output;
    // Trust authentication lets tests connect without a password. UTF8 with the C locale keeps
    // encoding and sorting the same on every machine, and --no-sync skips flushing the new cluster
    // to disk.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), user(), QStringLiteral("--auth=trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &output)) {
        *why = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    // Later entries in postgresql.conf override earlier ones, so appending is enough. An empty
    // listen_addresses turns TCP off. When durable is false, turning fsync and related settings
    // off trades crash safety for speed.
    if (!conf.open(QIODevice::Append | QIODevice::Text) ||
        conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nmax_connections = 40\n%2")
                       .arg(m_dir->path(), durable ? QString()
                                                   : QStringLiteral("fsync = off\nsynchronous_commit = off\n"
                                                                    "full_page_writes = off\n"))
                       .toUtf8()) < 0) {
        *why = QStringLiteral("cannot write the server's settings");
        return false;
    }
    conf.close();
    if (!restart()) {
        *why = QStringLiteral("the server did not start: ") + log();
        return false;
    }
    return true;
}

bool PostgresServer::restart()
{
    if (m_running)
        return true;
    m_running = run(m_bin + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), m_dir->path() + QStringLiteral("/data"), QStringLiteral("-l"),
                     m_dir->path() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")});
    return m_running;
}

bool PostgresServer::stop()
{
    if (!m_running)
        return true;
    // m_running stays true when pg_ctl stop fails, so a later stop or the destructor tries again.
    m_running = !run(m_bin + QStringLiteral("/pg_ctl"),
                     {QStringLiteral("-D"), m_dir->path() + QStringLiteral("/data"), QStringLiteral("-m"),
                      QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    return !m_running;
}

bool PostgresServer::requirePassword(const QString &role)
{
    QFile hba(m_dir->path() + QStringLiteral("/data/pg_hba.conf"));
    if (!hba.open(QIODevice::ReadOnly))
        return false;
    // pg_hba.conf is matched top-down and the first match wins. Putting this rule first makes the
    // role's local connections need a SCRAM password ahead of initdb's trust rules, and the reload
    // makes the running server read the change.
    const QByteArray rules = "local all " + role.toUtf8() + " scram-sha-256\n" + hba.readAll();
    hba.close();
    return hba.open(QIODevice::WriteOnly | QIODevice::Truncate) && hba.write(rules) == rules.size() && hba.flush() &&
           run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), m_dir->path() + QStringLiteral("/data"), QStringLiteral("reload")});
}

QString PostgresServer::location(const QString &table) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&table=%4").arg(user(), database(), socketFolder(), table);
}

QString PostgresServer::log() const
{
    QFile file(m_dir ? m_dir->path() + QStringLiteral("/log") : QString());
    // Returns only the last 2000 bytes of the log. It returns an empty string when there is no
    // folder or the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(2000)) : QString();
}
