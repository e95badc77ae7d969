/*
 * Keeps a local copy of a PostgreSQL shared table and writes to it under version checks. The copy
 * is a RowStore with parallel id, version and position vectors, indexed by id and by the hash of
 * the folded code. load() fills it with what changed after the last change number seen, and
 * sortRows() keeps it in server order. Each write runs in runCommand(), whose Transaction first
 * bumps the counter in the _headings row, so writers queue on that row's lock and stamp their rows
 * with the new number. Notifications, the heartbeat and reconnection then call fetchChanges().
 */
#include "shared/SharedTable.h"

#include "table/CodePage.h"
#include "table/TableFind.h"

#include <QAtomicInt>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>

namespace {

const QString kDriver = QStringLiteral("QPSQL");
const QString kSchemaTable = QStringLiteral("quill_schema");
// Two programs creating one table's schema at the same moment wait for each other on this lock.
constexpr qint64 kSchemaLock = 0x5155494c4c464f52LL;
constexpr int kPasswordTries = 3;
constexpr int kPageRows = 5000; // rows read in one statement

// The columns of a row as every statement reads them: id, the sixteen cells, version, position.
QString rowColumns()
{
    // readRow() reads columns by position, so this order (id, code, d1 to the last detail,
    // version, position) and readRow's indices must change together. Version sits at index
    // kColumns + 1 and position at kColumns + 2.
    QStringList columns = {QStringLiteral("id"), QStringLiteral("code")};
    for (int col = 1; col <= Table::kLastColumn; ++col)
        columns << QStringLiteral("d%1").arg(col);
    columns << QStringLiteral("version") << QStringLiteral("position");
    return columns.join(QStringLiteral(", "));
}

QString headingColumns()
{
    QStringList columns;
    for (int col = 0; col < Table::kColumns; ++col)
        columns << QStringLiteral("h%1").arg(col);
    return columns.join(QStringLiteral(", "));
}

// "?, ?, ...": `count` bound values.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

SharedRow readRow(const QSqlQuery &query)
{
    SharedRow row;
    row.id = query.value(0).toLongLong();
    for (int col = 0; col < Table::kColumns; ++col)
        row.cells[size_t(col)] = query.value(1 + col).toString();
    row.version = query.value(1 + Table::kColumns).toInt();
    row.position = query.value(2 + Table::kColumns).toLongLong();
    return row;
}

// Qt SQL sends a null QString as NULL; an empty cell is the empty text.
QVariant text(const QString &value)
{
    // Every cell column is NOT NULL, so the null QString of a default-constructed Row's cell would
    // otherwise be refused by the server.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Spaces (only spaces) trimmed at both ends, as the Table keeps its cells.
QString trimmedSpaces(const QString &value)
{
    // Only ' ' is trimmed; tabs and other white space stay, unlike QString::trimmed(). A text of
    // only spaces becomes empty.
    int first = 0;
    int last = int(value.size());
    while (first < last && value.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && value.at(last - 1) == QLatin1Char(' '))
        --last;
    return value.mid(first, last - first);
}

Table::Row trimmedRow(const Table::Row &values)
{
    Table::Row row;
    for (size_t col = 0; col < row.size(); ++col)
        row[col] = trimmedSpaces(values[col]);
    return row;
}

// Why a row (or the heading row) cannot be stored; empty when it can.
QString problemWith(const Table::Row &row, bool headings)
{
    // Heading cells may be blank; a data row's code may not. Lengths are counted in QString units,
    // against kCodeLength for column 0 and kDetailLength for the other columns, the same limits
    // prepareSchema() puts in its CHECKs.
    if (!headings && row[0].isEmpty())
        return SharedTable::tr("The code is blank.");
    for (int col = 0; col < Table::kColumns; ++col) {
        const QString &cell = row[size_t(col)];
        const int limit = col == 0 ? SharedTable::kCodeLength : SharedTable::kDetailLength;
        if (cell.size() > limit)
            return SharedTable::tr("Column %1 holds %2 characters; at most %3 fit.")
                .arg(QString::number(col + 1), QString::number(cell.size()), QString::number(limit));
        if (!CodePage::canStore(cell))
            return SharedTable::tr("Column %1 holds characters the code page cannot store: \"%2\".")
                .arg(QString::number(col + 1), cell);
    }
    return QString();
}

bool conflict(SharedResult &result, const QString &code, const SharedRow *stored, const Table::Row *wanted,
              int expectedVersion)
{
    // Always returns false, so a command body can write "return conflict(...)" to stop. It marks
    // the whole result as a conflict and keeps the server's row (if there is one) and what was
    // wanted, for the conflict view.
    SharedConflict found;
    found.code = code;
    found.stored = stored != nullptr;
    if (stored)
        found.inDatabase = *stored;
    found.hasWanted = wanted != nullptr;
    if (wanted)
        found.wanted = *wanted;
    found.expectedVersion = expectedVersion;
    result.conflicts.push_back(found);
    result.status = SharedResult::Status::Conflict;
    result.message = SharedTable::tr("Someone else changed the table meanwhile; nothing was written.");
    return false;
}

} // namespace

// One command's transaction: begun by taking the table's change counter, so the commands of every
// connection run one after the other and each knows its change number. Rolled back unless committed.
class SharedTable::Transaction
{
public:
    Transaction(const QSqlDatabase &db, const QString &headingsTable) : m_db(db), m_query(db)
    {
        if (!m_db.transaction()) {
            m_error = m_db.lastError().text();
            return;
        }
        m_begun = true;
        // The UPDATE takes the lock on the single headings row and holds it until commit or
        // rollback, so a second writer's Transaction waits here. The counter it returns is this
        // command's change number, written into every row the command touches. If no row matches,
        // change stays 0 and ok() turns false.
        if (exec(
                QStringLiteral("UPDATE %1 SET counter = counter + 1 WHERE id = 1 RETURNING counter").arg(headingsTable),
                {}) &&
            m_query.next())
            change = m_query.value(0).toLongLong();
        else if (m_error.isEmpty())
            m_error = SharedTable::tr("The table's heading row is missing.");
    }
    // A Transaction left without commit() is rolled back when it is destroyed, so any early return
    // from a command body discards its writes.
    ~Transaction() { rollback(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Runs one statement with its values bound; query() holds its result. A statement with values is prepared
    // once per transaction and run again with new values (Import runs the same few statements per row).
    bool exec(const QString &sql, const QVariantList &values)
    {
        // m_current is set before each prepare or exec, so failed() reads the error of the query
        // that just ran.
        m_current = &m_query;
        m_query.finish();
        // The server prepares only queries and changes of rows, never a statement that defines a table.
        if (values.isEmpty())
            return m_query.exec(sql) || failed();
        // The map entry is made on first use. Later calls with the same SQL text skip prepare()
        // and only bind new values, so importRows() prepares each statement once per transaction.
        std::unique_ptr<QSqlQuery> &prepared = m_prepared[sql];
        if (!prepared) {
            prepared = std::make_unique<QSqlQuery>(m_db);
            m_current = prepared.get();
            if (!prepared->prepare(sql))
                return failed();
        }
        m_current = prepared.get();
        // Values bind by position, so the list must follow the order of the '?' marks in the SQL
        // text.
        for (int i = 0; i < int(values.size()); ++i)
            m_current->bindValue(i, values[i]);
        return m_current->exec() || failed();
    }
    QSqlQuery &query() { return *m_current; }

    bool commit()
    {
        // Every query's result set is finished first, so no statement is still active when the
        // transaction ends.
        finishAll();
        if (!m_db.commit()) {
            m_error = m_db.lastError().text();
            return false;
        }
        m_begun = false;
        m_prepared.clear(); // outside the transaction, where the server takes the release of a statement
        return true;
    }
    void rollback()
    {
        finishAll();
        // m_begun turns a second rollback (an explicit one followed by the destructor's) into
        // nothing, and also one that follows a commit.
        if (m_begun)
            m_db.rollback();
        m_begun = false;
        m_prepared.clear();
    }

    qint64 change = 0;

private:
    bool failed()
    {
        // Only the first error is kept, so the reason reported names the statement that failed
        // first, not a later one it caused.
        if (m_error.isEmpty())
            m_error = m_current->lastError().text();
        return false;
    }
    void finishAll()
    {
        m_query.finish();
        for (auto &prepared : m_prepared)
            prepared.second->finish();
    }

    QSqlDatabase m_db;
    QSqlQuery m_query;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    QSqlQuery *m_current = &m_query;
    QString m_error;
    bool m_begun = false;
};

SharedTable::SharedTable(QObject *parent) : QObject(parent)
{
    // Registers SharedChanges with Qt's meta-type system, so it can travel through queued signal
    // connections.
    qRegisterMetaType<SharedChanges>();
    // A process-wide atomic counter gives each SharedTable its own named Qt SQL connection, so two
    // shared tables in one program never share one.
    static QAtomicInt connections;
    m_connectionName = QStringLiteral("quill_shared_%1").arg(connections.fetchAndAddRelaxed(1));
    // heartbeat runs every 2 s while connected; retry runs every 1 s while the connection is lost.
    m_heartbeat.setInterval(2000);
    m_retry.setInterval(1000);
    connect(&m_heartbeat, &QTimer::timeout, this, &SharedTable::heartbeat);
    connect(&m_retry, &QTimer::timeout, this, &SharedTable::retry);
}

SharedTable::~SharedTable()
{
    close();
}

QString SharedTable::foldedCode(const QString &code)
{
    return TableFind::foldCode(code);
}

QString SharedTable::quoted(const QString &name) const
{
    // The named connection must already be registered; passing false fetches it without trying to
    // open it.
    return QSqlDatabase::database(m_connectionName, false).driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

bool SharedTable::open(const SharedLocation &location, QString *error)
{
    // close() drops any earlier connection and stops both timers, so open() on an open table
    // starts over.
    close();
    QString reason;
    if (!location.isValid())
        reason = SharedTable::tr("The location is not complete.");
    // The remembered password is kept only when the location stays the same, so reopening the same
    // table need not ask again.
    if (location != m_location)
        m_password.clear(); // one server's password is never offered to another
    m_location = location;
    // Each step runs only if the one before succeeded, and the local copy is cleared only once the
    // server side is ready.
    if (reason.isEmpty() && connectToServer(&reason) && prepareSchema(&reason)) {
        m_knownChange = -1;
        m_cells = RowStore();
        m_ids.clear();
        m_versions.clear();
        m_positions.clear();
        m_index.clear();
        m_codeIndex.clear();
        SharedChanges changes;
        // A since of -1 matches no counter, which starts at 0, so load() reads every row and skips
        // the deletion records. m_open is set only after this full read succeeds.
        if (load(-1, &changes, &reason)) {
            m_open = true;
            m_heartbeat.start();
            return true;
        }
    }
    if (error)
        *error = reason;
    close();
    return false;
}

void SharedTable::close()
{
    m_heartbeat.stop();
    m_retry.stop();
    m_open = false;
    m_connected = false;
    // The inner block ends the QSqlDatabase handle before removeDatabase(), which Qt needs so that
    // the connection is not still in use when it is removed. The driver's signals to this object
    // are cut first.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.driver()->disconnect(this);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool SharedTable::connectToServer(QString *error)
{
    // A reconnection reuses the registered connection; otherwise a QPSQL one is registered. An
    // invalid handle means Qt has no QPSQL driver to load.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                               : QSqlDatabase::addDatabase(kDriver, m_connectionName);
    if (!db.isValid()) {
        *error = SharedTable::tr("Qt SQL's PostgreSQL driver (QPSQL) is not installed.");
        return false;
    }
    db.setHostName(m_location.host());
    if (m_location.port() > 0)
        db.setPort(m_location.port());
    db.setDatabaseName(m_location.database());
    db.setUserName(m_location.user());
    db.setConnectOptions(
        QStringLiteral("sslmode=%1;connect_timeout=10;application_name=quillform").arg(m_location.sslMode()));
    // Only a first connection asks for a password: a reconnection runs from a timer, with no one to ask.
    int tries = m_open ? 0 : kPasswordTries;
    // With three tries, the loop opens at most four times and asks at most three times. It stops
    // at once when the server's message does not mention a password, no provider is set, or the
    // provider returns empty text. The password that worked stays in m_password for later
    // reconnections.
    for (;;) {
        db.setPassword(m_password);
        if (db.open())
            break;
        const QString message = db.lastError().text();
        if (tries-- <= 0 || !m_passwordProvider || !message.contains(QLatin1String("password"))) {
            *error = message;
            return false;
        }
        m_password = m_passwordProvider(m_location, message);
        if (m_password.isEmpty()) {
            *error = message;
            return false;
        }
    }
    QSqlQuery encoding(db);
    if (!encoding.exec(QStringLiteral("SHOW server_encoding")) || !encoding.next()) {
        *error = encoding.lastError().text();
        db.close();
        return false;
    }
    const QString serverEncoding = encoding.value(0).toString();
    // Only these two server encodings are accepted; with any other, the connection is closed
    // before it is used.
    if (serverEncoding != QLatin1String("UTF8") && serverEncoding != QLatin1String("WIN1252")) {
        *error = SharedTable::tr("The database keeps its text as %1; a shared table needs UTF8 (or WIN1252).")
                     .arg(serverEncoding);
        db.close();
        return false;
    }
    QSqlDriver *driver = db.driver();
    // UniqueConnection keeps a reconnection from connecting the same handler to the driver's
    // notifications a second time.
    connect(driver,
            QOverload<const QString &, QSqlDriver::NotificationSource, const QVariant &>::of(&QSqlDriver::notification),
            this, &SharedTable::onNotification, Qt::UniqueConnection);
    // runCommand() notifies on this same channel, quill_ plus the table's name, so each committed
    // change reaches every connection listening to the table.
    if (!driver->subscribeToNotification(QStringLiteral("quill_") + m_location.table())) {
        *error = driver->lastError().text();
        db.close();
        return false;
    }
    // m_connected is set only once the connection is open, its encoding checked and its listening
    // started.
    m_connected = true;
    return true;
}

bool SharedTable::prepareSchema(QString *error)
{
    // The three tables take the location's table name: the rows, NAME_headings (the single heading
    // row and the change counter) and NAME_deleted (the ids of deleted rows with their change
    // numbers).
    const QString rows = quoted(m_location.table());
    const QString headingsTable = quoted(m_location.table() + QStringLiteral("_headings"));
    const QString deleted = quoted(m_location.table() + QStringLiteral("_deleted"));
    const QString schema = quoted(kSchemaTable);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // run() prepares and binds positionally only when values are given; statements that create
    // tables pass none.
    const auto run = [&](const QString &sql, const QVariantList &values = {}) {
        query.finish();
        if (values.isEmpty())
            return query.exec(sql);
        if (!query.prepare(sql))
            return false;
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    };
    // An empty reason takes the last statement's error. Each failure rolls the whole setup back,
    // releasing the lock with it.
    const auto fail = [&](const QString &reason) {
        *error = reason.isEmpty() ? query.lastError().text() : reason;
        query.finish();
        db.rollback();
        return false;
    };
    // The advisory lock belongs to this transaction, so it is released at the commit or rollback
    // that ends this function; another program setting up a schema waits here until then. The
    // quoted name goes to to_regclass() as text, and a missing table gives NULL.
    if (!run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLock}) ||
        !run(QStringLiteral("SELECT to_regclass(?) IS NULL"), {schema}) || !query.next())
        return fail(QString());
    if (query.value(0).toBool() &&
        !run(QStringLiteral("CREATE TABLE %1 (table_name text PRIMARY KEY, version integer NOT NULL)").arg(schema)))
        return fail(QString());
    if (!run(QStringLiteral("SELECT version FROM %1 WHERE table_name = ?").arg(schema), {m_location.table()}))
        return fail(QString());
    // A registered table is used as it is, provided its layout version matches; nothing is
    // created.
    if (query.next()) {
        const int version = query.value(0).toInt();
        if (version != kSchemaVersion)
            return fail(SharedTable::tr("The shared table \"%1\" has the layout of version %2; this program knows "
                                        "version %3 only.")
                            .arg(m_location.table(), QString::number(version), QString::number(kSchemaVersion)));
        query.finish();
        return db.commit() || fail(db.lastError().text());
    }
    // An unregistered name may not take over tables that already exist, so if any of the three is
    // present, nothing is created.
    for (const QString &name : {rows, headingsTable, deleted}) {
        if (!run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {name}) || !query.next())
            return fail(QString());
        if (query.value(0).toBool())
            return fail(SharedTable::tr("The database already holds a table %1 that is not a shared table of this "
                                        "program.")
                            .arg(name));
    }
    // Each detail column defaults to empty text, and each text column carries a length CHECK:
    // kCodeLength for the code and h0, kDetailLength for the rest.
    QStringList details;
    QStringList headings = {QStringLiteral("h0 text NOT NULL CHECK (char_length(h0) <= %1)").arg(kCodeLength)};
    QStringList headingValues = {QStringLiteral("?")};
    for (int col = 1; col <= Table::kLastColumn; ++col) {
        details << QStringLiteral("d%1 text NOT NULL DEFAULT '' CHECK (char_length(d%1) <= %2)")
                       .arg(col)
                       .arg(kDetailLength);
        headings << QStringLiteral("h%1 text NOT NULL CHECK (char_length(h%1) <= %2)").arg(col).arg(kDetailLength);
        headingValues << QStringLiteral("''");
    }
    // code_key holds the folded code and is UNIQUE, so two codes that fold alike cannot both be
    // stored; its CHECK requires folding to keep the code's length. position orders the rows,
    // changed holds the change number of a row's last write, and the indexes on changed serve
    // load()'s reads since a change number.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE %1 (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                       "code text NOT NULL CHECK (char_length(code) BETWEEN 1 AND %2), "
                       "code_key text NOT NULL UNIQUE CHECK (char_length(code_key) = char_length(code)), %3, "
                       "version integer NOT NULL CHECK (version > 0), position bigint NOT NULL, "
                       "changed bigint NOT NULL)")
            .arg(rows, QString::number(kCodeLength), details.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX ON %1 (changed)").arg(rows),
        QStringLiteral("CREATE INDEX ON %1 (position)").arg(rows),
        QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY CHECK (id = 1), %2, version integer NOT NULL, "
                       "changed bigint NOT NULL, counter bigint NOT NULL)")
            .arg(headingsTable, headings.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE %1 (id bigint PRIMARY KEY, changed bigint NOT NULL)").arg(deleted),
        QStringLiteral("CREATE INDEX ON %1 (changed)").arg(deleted),
    };
    for (const QString &statement : statements)
        if (!run(statement))
            return fail(QString());
    // The heading row starts at version 1 and counter 0, with the code heading bound into h0 and
    // empty text in the other headings. The registration row then makes later opens skip creation.
    if (!run(QStringLiteral("INSERT INTO %1 (id, %2, version, changed, counter) VALUES (1, %3, 1, 0, 0)")
                 .arg(headingsTable, headingColumns(), headingValues.join(QStringLiteral(", "))),
             {Table::kCodeHeading}) ||
        !run(QStringLiteral("INSERT INTO %1 (table_name, version) VALUES (?, ?)").arg(schema),
             {m_location.table(), kSchemaVersion}))
        return fail(QString());
    query.finish();
    return db.commit() || fail(db.lastError().text());
}

bool SharedTable::load(qint64 since, SharedChanges *changes, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // One snapshot for the three reads: the rows and deletions of every change up to the counter read.
    const auto fail = [&]() {
        *error = query.lastError().text();
        // ROLLBACK goes through a new query, since the failing one may still be active, and it is
        // tried only while the connection is open.
        query.finish();
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // REPEATABLE READ gives the reads below one snapshot. The counter, the deletions and the rows
    // therefore agree, and a writer's change shows either whole or not at all.
    if (!query.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))
        return fail();
    if (!query.exec(QStringLiteral("SELECT counter, version, %1 FROM %2 WHERE id = 1")
                        .arg(headingColumns(), quoted(m_location.table() + QStringLiteral("_headings")))) ||
        !query.next())
        return fail();
    // Read in the same snapshot as the rows, this counter later tells exactly which changes the
    // copy holds.
    const qint64 counter = query.value(0).toLongLong();
    const int headingsVersion = query.value(1).toInt();
    Table::Row headings;
    for (int col = 0; col < Table::kColumns; ++col)
        headings[size_t(col)] = query.value(2 + col).toString();
    query.finish();
    // Deletions first, then the rows in pages by id (a page at a time in memory, not the whole table), then
    // the order by position once.
    bool moved = false;
    // On a first read (since = -1) the deletion records are skipped, since the local copy is
    // empty.
    if (counter != since && since >= 0) {
        std::vector<qint64> removed;
        if (!query.prepare(QStringLiteral("SELECT id FROM %1 WHERE changed > ?")
                               .arg(quoted(m_location.table() + QStringLiteral("_deleted")))))
            return fail();
        query.addBindValue(since);
        if (!query.exec())
            return fail();
        while (query.next())
            removed.push_back(query.value(0).toLongLong());
        query.finish();
        applyRemovals(removed, *changes);
    }
    // Reads pages of kPageRows rows ordered by id, each resuming after the last id seen, until a
    // page comes back short. When the counter equals since, nothing has changed and no row is
    // read.
    for (qint64 lastId = 0; counter != since;) {
        if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE changed > ? AND id > ? ORDER BY id LIMIT %3")
                               .arg(rowColumns(), quoted(m_location.table()), QString::number(kPageRows))))
            return fail();
        query.addBindValue(since);
        query.addBindValue(lastId);
        if (!query.exec())
            return fail();
        int count = 0;
        while (query.next()) {
            const SharedRow row = readRow(query);
            // applyRow() is called before the ||, so it still runs for every row once moved is
            // true.
            moved = applyRow(row, *changes) || moved;
            lastId = row.id;
            ++count;
        }
        query.finish();
        if (count < kPageRows)
            break;
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail();
    changes->change = counter;
    // Heading changes are found by comparing with the kept version and texts, not by change
    // number.
    if (headingsVersion != m_headingsVersion || headings != m_headings) {
        m_headings = headings;
        m_headingsVersion = headingsVersion;
        changes->headings = true;
    }
    if (moved) {
        changes->moved = true;
        sortRows();
    }
    // Only a complete read moves the known change on; a failed read leaves it, so the next fetch
    // reads the same range again.
    m_knownChange = counter;
    return true;
}

void SharedTable::permute(const std::vector<int> &order)
{
    // order[i] names the old index that moves to index i. The cells and all three vectors move the
    // same way, which keeps them parallel; the id and code indexes are left for the caller to
    // rebuild.
    m_cells.reorder(0, order);
    std::vector<qint64> ids(order.size()), positions(order.size());
    std::vector<int> versions(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        ids[i] = m_ids[size_t(order[i])];
        versions[i] = m_versions[size_t(order[i])];
        positions[i] = m_positions[size_t(order[i])];
    }
    m_ids.swap(ids);
    m_versions.swap(versions);
    m_positions.swap(positions);
}

void SharedTable::applyRemovals(const std::vector<qint64> &removed, SharedChanges &changes)
{
    // Deleted rows go to the end, and are cut off there.
    std::vector<char> gone(m_ids.size(), 0);
    size_t goneCount = 0;
    for (qint64 id : removed) {
        const int index = indexOfId(id);
        // Ids this copy never held (a row added and deleted before it was read) and ids listed
        // twice are skipped.
        if (index >= 0 && !gone[size_t(index)]) {
            gone[size_t(index)] = 1;
            ++goneCount;
            changes.removed.push_back(id);
        }
    }
    if (goneCount == 0)
        return;
    std::vector<int> order;
    order.reserve(m_ids.size());
    // Kept rows come first in their order, then the removed ones, which the resize calls cut off.
    // Example: ids 10, 11, 12 with 11 removed give the order 0, 2, 1 and a keep of 2, leaving 10
    // and 12.
    for (char pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (gone[i] == pass)
                order.push_back(int(i));
    permute(order);
    const size_t keep = m_ids.size() - goneCount;
    m_cells.resize(keep);
    m_ids.resize(keep);
    m_versions.resize(keep);
    m_positions.resize(keep);
    rebuildIndex();
    changes.moved = true;
}

bool SharedTable::applyRow(const SharedRow &row, SharedChanges &changes)
{
    bool moved = false;
    int index = indexOfId(row.id);
    // A new id is appended with version 0. Stored versions are at least 1 (the schema's CHECK), so
    // the cells are copied below, and the new row counts as moved so that sortRows() places it.
    if (index < 0) {
        index = int(m_ids.size());
        m_cells.resize(m_ids.size() + 1);
        m_ids.push_back(row.id);
        m_versions.push_back(0);
        m_positions.push_back(row.position);
        m_index.insert(row.id, index);
        moved = true;
    }
    if (m_versions[size_t(index)] != row.version) {
        // The code index is keyed by the hash of the folded code, so this index's entry under the
        // old code is removed before the cells change and added under the new code after.
        m_codeIndex.remove(qHash(foldedCode(code(index))), index);
        m_cells.setRow(size_t(index), row.cells);
        m_codeIndex.insert(qHash(foldedCode(row.cells[0])), index);
        m_versions[size_t(index)] = row.version;
        changes.changed.push_back(row.id);
    }
    if (m_positions[size_t(index)] != row.position) {
        m_positions[size_t(index)] = row.position;
        moved = true;
    }
    return moved;
}

void SharedTable::sortRows()
{
    // Orders by position, with ties broken by id; when the copy is already in order, nothing is
    // moved or rebuilt.
    const auto before = [this](int a, int b) {
        return m_positions[size_t(a)] != m_positions[size_t(b)] ? m_positions[size_t(a)] < m_positions[size_t(b)]
                                                                : m_ids[size_t(a)] < m_ids[size_t(b)];
    };
    std::vector<int> order(m_ids.size());
    std::iota(order.begin(), order.end(), 0);
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    permute(order);
    rebuildIndex();
}

void SharedTable::rebuildIndex()
{
    m_index.clear();
    m_index.reserve(int(m_ids.size()));
    m_codeIndex.clear();
    m_codeIndex.reserve(int(m_ids.size()));
    for (size_t i = 0; i < m_ids.size(); ++i) {
        // Both indexes follow the current row order, so this must run after every permute().
        m_index.insert(m_ids[i], int(i));
        m_codeIndex.insert(qHash(foldedCode(code(int(i)))), int(i));
    }
}

SharedRow SharedTable::row(int index) const
{
    SharedRow row;
    row.id = m_ids[size_t(index)];
    row.cells = m_cells.row(size_t(index));
    row.version = m_versions[size_t(index)];
    row.position = m_positions[size_t(index)];
    return row;
}

int SharedTable::indexOfCode(const QString &code) const
{
    const QString key = foldedCode(trimmedSpaces(code));
    // Entries are keyed only by a hash, so each candidate's folded code is compared in full to
    // pass over collisions; the result is -1 when no row has the code.
    for (auto found = m_codeIndex.constFind(qHash(key)); found != m_codeIndex.constEnd() && found.key() == qHash(key);
         ++found)
        if (foldedCode(this->code(found.value())) == key)
            return found.value();
    return -1;
}

bool SharedTable::fetchChanges(SharedChanges *changes)
{
    if (!m_open || !alive())
        return false;
    SharedChanges found;
    QString reason;
    // A failed read leads to a probe of the connection; only a failed probe counts as a lost
    // connection.
    if (!load(m_knownChange, &found, &reason)) {
        checkConnection(reason);
        return false;
    }
    if (changes)
        *changes = found;
    // The signal goes out only when something changed, but changes receives the result either way.
    if (!found.isEmpty())
        emit changesArrived(found);
    return true;
}

SharedResult SharedTable::refusal(const QString &message) const
{
    SharedResult result;
    result.status = SharedResult::Status::Refused;
    result.message = message;
    return result;
}

SharedResult SharedTable::runCommand(const std::function<bool(Transaction &, SharedResult &)> &body)
{
    SharedResult result;
    if (!m_open) {
        result.message = SharedTable::tr("The shared table is not open.");
        return result;
    }
    // alive() may find the connection closed and start the reconnection timer; the command is then
    // turned down without a transaction.
    if (!alive()) {
        result.status = SharedResult::Status::Disconnected;
        result.message = SharedTable::tr("The connection to the server is lost; it is being tried again.");
        return result;
    }
    QString failure;
    {
        Transaction t(QSqlDatabase::database(m_connectionName, false),
                      quoted(m_location.table() + QStringLiteral("_headings")));
        // Done is set before the body runs, so that conflict() inside it can replace it.
        result.status = SharedResult::Status::Done;
        // The notification is sent inside the same transaction, and PostgreSQL delivers it only on
        // commit. It carries the change number, so listeners that already know that change skip
        // the read.
        const bool written = t.ok() && body(t, result) &&
                             t.exec(QStringLiteral("SELECT pg_notify(?, ?)"),
                                    {QStringLiteral("quill_") + m_location.table(), QString::number(t.change)});
        if (written && t.commit()) {
            result.change = t.change;
            return result;
        }
        t.rollback();
        // A conflict is not a fault of the connection, so its result, with every conflict found,
        // is returned as it is after the rollback.
        if (result.status == SharedResult::Status::Conflict)
            return result;
        failure = t.error();
        // Here the body and the notification went through but the commit failed, so the server may
        // or may not have taken the change; the message says so.
        if (written)
            failure = SharedTable::tr("The connection broke while the change was being committed; the table as read "
                                      "again shows whether it was taken. (%1)")
                          .arg(failure);
    }
    result.status = SharedResult::Status::Failed;
    result.message = failure;
    // A failed command reports only its error, never conflicts, and the connection is probed.
    result.conflicts.clear();
    checkConnection(failure);
    return result;
}

bool SharedTable::storedRow(Transaction &t, const QString &key, SharedRow *row)
{
    // False both when no row has the key and when the statement fails; callers tell the two apart
    // with t.ok().
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code_key = ?").arg(rowColumns(), quoted(m_location.table())),
                {key}) ||
        !t.query().next())
        return false;
    *row = readRow(t.query());
    return true;
}

bool SharedTable::expectedRow(Transaction &t, const QString &key, const QString &code, int expectedVersion,
                              const Table::Row *wanted, SharedResult &result, SharedRow *stored)
{
    const bool found = storedRow(t, key, stored);
    if (!t.ok())
        return false;
    // A missing row, or another version, means the row was changed or deleted since this copy read
    // it.
    if (!found || stored->version != expectedVersion)
        return conflict(result, code, found ? stored : nullptr, wanted, expectedVersion);
    return true;
}

bool SharedTable::storedRowById(Transaction &t, qint64 id, SharedRow *row)
{
    // Looks a row up by id rather than by code, so a row whose code changed is still found.
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(rowColumns(), quoted(m_location.table())), {id}) ||
        !t.query().next())
        return false;
    *row = readRow(t.query());
    return true;
}

bool SharedTable::writeRow(Transaction &t, const SharedRow *existing, const Table::Row &values, qint64 before)
{
    // Bound values follow the order of the '?' marks: the code, its folded key, the details, the
    // change number, then the id for an update or the position for a row placed before another.
    QVariantList bound = {text(values[0]), text(foldedCode(values[0]))};
    QStringList details;
    for (int col = 1; col <= Table::kLastColumn; ++col) {
        bound << text(values[size_t(col)]);
        details << QStringLiteral("d%1").arg(col);
    }
    bound << t.change;
    const QString table = quoted(m_location.table());
    // The update raises the stored version, which is what other copies' version checks then see.
    if (existing) {
        bound << existing->id;
        return t.exec(QStringLiteral("UPDATE %1 SET (code, code_key, %2) = (?, ?, %3), version = version + 1, "
                                     "changed = ? WHERE id = ?")
                          .arg(table, details.join(QStringLiteral(", ")), placeholders(Table::kLastColumn)),
                      bound);
    }
    // A row placed before another takes that row's position, and the rows from there on move down one.
    SharedRow next;
    // Example: placing a row before one at position 7 moves every row at 7 or later down by one
    // and gives the new row 7. The moved rows get this change number, so other copies read their
    // new positions. If the row named by before is gone, the new row is appended instead.
    if (before > 0 && storedRowById(t, before, &next)) {
        if (!t.exec(QStringLiteral("UPDATE %1 SET position = position + 1, changed = ? WHERE position >= ?").arg(table),
                    {t.change, next.position}))
            return false;
        bound << next.position;
        return t.exec(
            QStringLiteral("INSERT INTO %1 (code, code_key, %2, changed, version, position) VALUES (?, ?, %3, "
                           "?, 1, ?)")
                .arg(table, details.join(QStringLiteral(", ")), placeholders(Table::kLastColumn)),
            bound);
    }
    // Appends after the highest position, or at 1 in an empty table.
    return t.ok() &&
           t.exec(QStringLiteral("INSERT INTO %1 (code, code_key, %2, changed, version, position) VALUES (?, ?, %3, "
                                 "?, 1, (SELECT COALESCE(MAX(position), 0) + 1 FROM %1))")
                      .arg(table, details.join(QStringLiteral(", ")), placeholders(Table::kLastColumn)),
                  bound);
}

bool SharedTable::removeStored(Transaction &t, qint64 id)
{
    // The id goes into _deleted with this change number, which is how load() on other connections
    // learns of the deletion.
    return t.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quoted(m_location.table())), {id}) &&
           t.exec(QStringLiteral("INSERT INTO %1 (id, changed) VALUES (?, ?)")
                      .arg(quoted(m_location.table() + QStringLiteral("_deleted"))),
                  {id, t.change});
}

SharedResult SharedTable::addRow(const Table::Row &values)
{
    const Table::Row row = trimmedRow(values);
    const QString problem = problemWith(row, false);
    if (!problem.isEmpty())
        return refusal(problem);
    return runCommand([&](Transaction &t, SharedResult &result) {
        SharedRow stored;
        // A stored row whose code folds the same way is reported as a conflict with expected
        // version 0, so the unique code_key never turns the insert into a failed statement.
        if (storedRow(t, foldedCode(row[0]), &stored))
            return conflict(result, row[0], &stored, &row, 0);
        return t.ok() && writeRow(t, nullptr, row);
    });
}

SharedResult SharedTable::overwriteRow(const QString &code, int expectedVersion, const Table::Row &values)
{
    const Table::Row row = trimmedRow(values);
    const QString problem = problemWith(row, false);
    if (!problem.isEmpty())
        return refusal(problem);
    // The row is looked up by its old code, trimmed and folded as it was stored.
    const QString key = foldedCode(trimmedSpaces(code));
    return runCommand([&](Transaction &t, SharedResult &result) {
        SharedRow stored;
        if (!expectedRow(t, key, code, expectedVersion, &row, result, &stored))
            return false;
        SharedRow other;
        // A new code that folds to another stored row's code is a conflict.
        if (foldedCode(row[0]) != key && storedRow(t, foldedCode(row[0]), &other))
            return conflict(result, row[0], &other, &row, expectedVersion);
        return t.ok() && writeRow(t, &stored, row);
    });
}

SharedResult SharedTable::deleteRow(const QString &code, int expectedVersion)
{
    const QString key = foldedCode(trimmedSpaces(code));
    return runCommand([&](Transaction &t, SharedResult &result) {
        SharedRow stored;
        return expectedRow(t, key, code, expectedVersion, nullptr, result, &stored) && removeStored(t, stored.id);
    });
}

SharedResult SharedTable::setHeadings(const Table::Row &headings, int expectedVersion)
{
    const Table::Row row = trimmedRow(headings);
    const QString problem = problemWith(row, true);
    if (!problem.isEmpty())
        return refusal(problem);
    const QString table = quoted(m_location.table() + QStringLiteral("_headings"));
    return runCommand([&](Transaction &t, SharedResult &result) {
        if (!t.exec(QStringLiteral("SELECT version, %1 FROM %2 WHERE id = 1").arg(headingColumns(), table), {}) ||
            !t.query().next())
            return false;
        SharedRow stored;
        stored.version = t.query().value(0).toInt();
        for (int col = 0; col < Table::kColumns; ++col)
            stored.cells[size_t(col)] = t.query().value(1 + col).toString();
        // The heading row carries its own version, checked as a data row's version is.
        if (stored.version != expectedVersion)
            return conflict(result, QString(), &stored, &row, expectedVersion);
        QVariantList bound;
        for (const QString &cell : row)
            bound << text(cell);
        bound << t.change;
        return t.exec(QStringLiteral("UPDATE %1 SET (%2) = (%3), version = version + 1, changed = ? WHERE id = 1")
                          .arg(table, headingColumns(), placeholders(Table::kColumns)),
                      bound);
    });
}

SharedResult SharedTable::reorder(const std::vector<Placement> &order)
{
    SharedEdit edit;
    edit.kind = SharedEdit::Kind::Order;
    edit.order = order;
    // Goes through applyEdits(), so an order naming a row twice is refused before any transaction
    // begins.
    return applyEdits({edit});
}

bool SharedTable::placeRows(Transaction &t, const std::vector<Placement> &order, SharedResult &result)
{
    std::set<qint64> ids;
    for (const Placement &placement : order)
        ids.insert(placement.id);
    // Reads every stored row, since the order must name exactly the rows the server holds.
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2").arg(rowColumns(), quoted(m_location.table())), {}))
        return false;
    QHash<qint64, SharedRow> stored;
    while (t.query().next()) {
        const SharedRow row = readRow(t.query());
        stored.insert(row.id, row);
    }
    QStringList newIds, newPositions;
    // Positions become 1 to n in the given order, and only rows whose position differs are
    // written. A placement whose row is gone or has another version, and any stored row the order
    // leaves out, becomes a conflict; all of them are gathered before returning.
    for (size_t i = 0; i < order.size(); ++i) {
        const auto found = stored.constFind(order[i].id);
        if (found == stored.constEnd()) {
            const int index = indexOfId(order[i].id);
            conflict(result, index >= 0 ? code(index) : QString(), nullptr, nullptr, order[i].version);
        } else if (found->version != order[i].version) {
            conflict(result, found->cells[0], &*found, nullptr, order[i].version);
        } else if (found->position != qint64(i) + 1) {
            newIds << QString::number(order[i].id);
            newPositions << QString::number(qint64(i) + 1);
        }
    }
    for (const SharedRow &row : std::as_const(stored))
        if (!ids.count(row.id))
            conflict(result, row.cells[0], &row, nullptr, 0);
    if (!result.conflicts.empty())
        return false;
    const auto array = [](const QStringList &values) {
        return QVariant(QLatin1Char('{') + values.join(QLatin1Char(',')) + QLatin1Char('}'));
    };
    // A single UPDATE pairs the ids with their new positions by unnesting two bigint arrays,
    // written as array literals of plain numbers.
    return newIds.isEmpty() ||
           t.exec(QStringLiteral("UPDATE %1 AS r SET position = v.position, changed = ? FROM "
                                 "unnest(CAST(? AS bigint[]), CAST(? AS bigint[])) AS v(id, position) "
                                 "WHERE r.id = v.id")
                      .arg(quoted(m_location.table())),
                  {t.change, array(newIds), array(newPositions)});
}

bool SharedTable::applyEdit(Transaction &t, const SharedEdit &edit, SharedResult &result)
{
    using Kind = SharedEdit::Kind;
    SharedRow stored;
    switch (edit.kind) {
    // For an insert, edit.id names the row to place it before; 0 appends it.
    case Kind::Insert: {
        const bool taken = storedRow(t, foldedCode(edit.values[0]), &stored);
        if (!t.ok())
            return false;
        if (taken)
            return conflict(result, edit.values[0], &stored, &edit.values, 0);
        return writeRow(t, nullptr, edit.values, edit.id);
    }
    case Kind::Update:
    case Kind::Remove: {
        const bool found = storedRowById(t, edit.id, &stored);
        if (!t.ok())
            return false;
        const int index = indexOfId(edit.id);
        // The code shown in a conflict is the server's, else the one this copy holds, else the
        // edit's own.
        const QString known = found ? stored.cells[0] : index >= 0 ? code(index) : edit.values[0];
        const Table::Row *wanted = edit.kind == Kind::Update ? &edit.values : nullptr;
        if (!found || stored.version != edit.expectedVersion)
            return conflict(result, known, found ? &stored : nullptr, wanted, edit.expectedVersion);
        if (edit.kind == Kind::Remove)
            return removeStored(t, edit.id);
        SharedRow other;
        if (foldedCode(edit.values[0]) != foldedCode(stored.cells[0]) &&
            storedRow(t, foldedCode(edit.values[0]), &other))
            return conflict(result, edit.values[0], &other, wanted, edit.expectedVersion);
        return t.ok() && writeRow(t, &stored, edit.values);
    }
    case Kind::Headings: {
        const QString table = quoted(m_location.table() + QStringLiteral("_headings"));
        if (!t.exec(QStringLiteral("SELECT version, %1 FROM %2 WHERE id = 1").arg(headingColumns(), table), {}) ||
            !t.query().next())
            return false;
        stored.version = t.query().value(0).toInt();
        for (int col = 0; col < Table::kColumns; ++col)
            stored.cells[size_t(col)] = t.query().value(1 + col).toString();
        if (stored.version != edit.expectedVersion)
            return conflict(result, QString(), &stored, &edit.values, edit.expectedVersion);
        QVariantList bound;
        for (const QString &cell : edit.values)
            bound << text(cell);
        bound << t.change;
        return t.exec(QStringLiteral("UPDATE %1 SET (%2) = (%3), version = version + 1, changed = ? WHERE id = 1")
                          .arg(table, headingColumns(), placeholders(Table::kColumns)),
                      bound);
    }
    case Kind::Order:
        return placeRows(t, edit.order, result);
    }
    return false;
}

namespace {

// A PostgreSQL array literal of texts, each element quoted, for one bound value.
QVariant textArray(const QStringList &values)
{
    QString literal = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        QString element = values.at(i);
        // Inside a double-quoted array element only the backslash and the double quote need
        // escaping. Quoting every element keeps empty texts, the word NULL, commas and braces as
        // plain text.
        element.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        if (i > 0)
            literal += QLatin1Char(',');
        literal += QLatin1Char('"') + element + QLatin1Char('"');
    }
    return QVariant(literal + QLatin1Char('}'));
}

// The rows edits[first..end) bound as arrays, one per column: the folded codes first, then the code and the
// fifteen details. `columns` names the cells' columns, `arrays` holds their placeholders, `picked` reads them
// from the unnested rows (v.code, v.d1, ...).
struct RowArrays {
    QString columns, arrays, picked;
};

RowArrays bindRows(const std::vector<SharedEdit> &edits, size_t first, size_t end, QVariantList &bound)
{
    QStringList keys, columns, arrays, picked;
    // Appends one text array of folded codes to bound, then one array per column. Every array
    // holds the rows in edit order, so unnest() pairs them up row by row.
    for (size_t i = first; i < end; ++i)
        keys << SharedTable::foldedCode(edits[i].values[0]);
    bound << textArray(keys);
    for (int col = 0; col < Table::kColumns; ++col) {
        QStringList cells;
        for (size_t i = first; i < end; ++i)
            cells << edits[i].values[size_t(col)];
        bound << textArray(cells);
        columns << (col == 0 ? QStringLiteral("code") : QStringLiteral("d%1").arg(col));
        arrays << QStringLiteral("CAST(? AS text[])");
        picked << QStringLiteral("v.") + columns.back();
    }
    const QString comma = QStringLiteral(", ");
    return {columns.join(comma), arrays.join(comma), picked.join(comma)};
}

} // namespace

bool SharedTable::appendRows(Transaction &t, const std::vector<SharedEdit> &edits, size_t first, size_t end,
                             SharedResult &result)
{
    QStringList keys;
    for (size_t i = first; i < end; ++i)
        keys << foldedCode(edits[i].values[0]);
    const QString table = quoted(m_location.table());
    // A single SELECT checks all the new codes at once; any code already stored becomes a
    // conflict, and nothing is inserted.
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code_key = ANY(CAST(? AS text[]))").arg(rowColumns(), table),
                {textArray(keys)}))
        return false;
    QHash<QString, SharedRow> taken;
    while (t.query().next()) {
        const SharedRow row = readRow(t.query());
        taken.insert(foldedCode(row.cells[0]), row);
    }
    for (size_t i = first; i < end; ++i) {
        const auto found = taken.constFind(keys.at(int(i - first)));
        if (found != taken.constEnd())
            conflict(result, edits[i].values[0], &*found, &edits[i].values, 0);
    }
    if (!result.conflicts.empty())
        return false;
    QVariantList bound = {t.change};
    const RowArrays rows = bindRows(edits, first, end, bound);
    // WITH ORDINALITY numbers the unnested rows from 1, so the new rows take positions MAX+1 to
    // MAX+k in edit order. The bound values run: the change number, the folded codes, then each
    // column array, as their marks appear.
    return t.exec(QStringLiteral("INSERT INTO %1 (changed, version, position, code_key, %2) "
                                 "SELECT ?, 1, (SELECT COALESCE(MAX(position), 0) FROM %1) + v.n, v.code_key, %4 "
                                 "FROM unnest(CAST(? AS text[]), %3) WITH ORDINALITY AS v(code_key, %2, n)")
                      .arg(table, rows.columns, rows.arrays, rows.picked),
                  bound);
}

bool SharedTable::updateRows(Transaction &t, const std::vector<SharedEdit> &edits, size_t first, size_t end,
                             SharedResult &result)
{
    QStringList ids;
    QSet<qint64> seen;
    for (size_t i = first; i < end; ++i) {
        ids << QString::number(edits[i].id);
        seen.insert(edits[i].id);
    }
    // Ids are plain numbers, so the array literal needs no quoting.
    const QVariant idArray(QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}'));
    const QString table = quoted(m_location.table());
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2 WHERE id = ANY(CAST(? AS bigint[]))").arg(rowColumns(), table),
                {idArray}))
        return false;
    QHash<qint64, SharedRow> stored;
    while (t.query().next()) {
        const SharedRow row = readRow(t.query());
        stored.insert(row.id, row);
    }
    // A row named twice, or a code that changes (it must not take another row's), goes one at a time.
    bool oneByOne = seen.size() != ids.size();
    for (size_t i = first; i < end; ++i) {
        const SharedEdit &edit = edits[i];
        const auto found = stored.constFind(edit.id);
        if (found == stored.constEnd() || found->version != edit.expectedVersion) {
            const int index = indexOfId(edit.id);
            const bool there = found != stored.constEnd();
            // The conflict shows the server's code if the row still exists, else this copy's, else
            // the edit's.
            conflict(result,
                     there        ? found->cells[0]
                     : index >= 0 ? code(index)
                                  : edit.values[0],
                     there ? &*found : nullptr, &edit.values, edit.expectedVersion);
        } else if (foldedCode(edit.values[0]) != foldedCode(found->cells[0])) {
            oneByOne = true;
        }
    }
    if (!result.conflicts.empty())
        return false;
    // The one-by-one path goes through applyEdit(), which checks each new code against the stored
    // rows and reports a clash as a conflict.
    if (oneByOne) {
        for (size_t i = first; i < end; ++i)
            if (!applyEdit(t, edits[i], result))
                return false;
        return true;
    }
    // Bound in the order the marks appear: the change number for changed = ?, the ids, the folded
    // codes, then the column arrays.
    QVariantList bound = {t.change, idArray};
    const RowArrays rows = bindRows(edits, first, end, bound);
    return t.exec(QStringLiteral("UPDATE %1 AS r SET (code_key, %2) = (v.code_key, %4), version = r.version + 1, "
                                 "changed = ? FROM unnest(CAST(? AS bigint[]), CAST(? AS text[]), %3) "
                                 "AS v(id, code_key, %2) WHERE r.id = v.id")
                      .arg(table, rows.columns, rows.arrays, rows.picked),
                  bound);
}

SharedResult SharedTable::applyEdits(std::vector<SharedEdit> edits)
{
    std::vector<SharedEdit> &cleaned = edits;
    QSet<QString> inserted;
    // Everything is checked before any transaction: a row named twice in an order, a row that
    // problemWith() rejects, or two inserts of one folded code is refused. Removals carry no
    // values to check.
    for (SharedEdit &edit : cleaned) {
        if (edit.kind == SharedEdit::Kind::Order) {
            std::set<qint64> ids;
            for (const Placement &placement : edit.order)
                if (!ids.insert(placement.id).second)
                    return refusal(SharedTable::tr("A row appears twice in the new order."));
            continue;
        }
        if (edit.kind == SharedEdit::Kind::Remove)
            continue;
        // The values are trimmed in place, so the trimmed texts are what gets stored.
        edit.values = trimmedRow(edit.values);
        const QString problem = problemWith(edit.values, edit.kind == SharedEdit::Kind::Headings);
        if (!problem.isEmpty())
            return refusal(problem);
        if (edit.kind == SharedEdit::Kind::Insert) {
            const QString key = foldedCode(edit.values[0]);
            if (inserted.contains(key))
                return refusal(SharedTable::tr("The code \"%1\" appears twice.").arg(edit.values[0]));
            inserted.insert(key);
        }
    }
    return runCommand([&](Transaction &t, SharedResult &result) {
        // Every step is checked, so all the rows found changed are told at once; nothing is kept unless all fit.
        // New rows that go after the last one are sent together, a few statements for any number of rows.
        bool written = true;
        for (size_t i = 0; i < cleaned.size();) {
            // A run of edits of one kind that can go together: new rows after the last, or changed rows.
            const auto together = [&](const SharedEdit &edit) {
                return edit.kind == cleaned[i].kind && ((edit.kind == SharedEdit::Kind::Insert && edit.id == 0) ||
                                                        edit.kind == SharedEdit::Kind::Update);
            };
            // A run holds at most kPageRows edits. Example: two appending inserts, a remove, then
            // an update: the inserts go together through appendRows(), and the remove and the
            // update each go through applyEdit().
            size_t end = i;
            while (end < cleaned.size() && end - i < size_t(kPageRows) && together(cleaned[end]))
                ++end;
            bool done = false;
            if (end - i <= 1)
                done = applyEdit(t, cleaned[i], result);
            else if (cleaned[i].kind == SharedEdit::Kind::Insert)
                done = appendRows(t, cleaned, i, end, result);
            else
                done = updateRows(t, cleaned, i, end, result);
            // A conflict does not stop the body: later steps still run so that every conflict is
            // found. A statement error, or a failure with no conflict recorded, ends the body and
            // rolls back.
            if (!done && (!t.ok() || result.conflicts.empty()))
                return false;
            written = written && result.conflicts.empty();
            // end equals i for a kind that never groups, such as a remove, and i + 1 still moves
            // the index on.
            i = std::max(end, i + 1);
        }
        // False when any conflict was found, so runCommand() rolls everything back.
        return written;
    });
}

SharedResult SharedTable::importRows(const std::vector<ImportRow> &rows)
{
    std::vector<ImportRow> cleaned;
    cleaned.reserve(rows.size());
    QSet<QString> keys;
    for (const ImportRow &row : rows) {
        // Rows are numbered from 1 in the refusal, and a folded code that appears twice in the
        // import is refused before anything is sent.
        cleaned.push_back({trimmedRow(row.values), row.expectedVersion});
        const QString problem = problemWith(cleaned.back().values, false);
        if (!problem.isEmpty())
            return refusal(SharedTable::tr("Row %1: %2").arg(QString::number(cleaned.size()), problem));
        const QString key = foldedCode(cleaned.back().values[0]);
        if (keys.contains(key))
            return refusal(SharedTable::tr("The code \"%1\" appears twice.").arg(cleaned.back().values[0]));
        keys.insert(key);
    }
    return runCommand([&](Transaction &t, SharedResult &result) {
        // Every row is checked before any is written, so all the conflicts are told at once.
        std::vector<SharedRow> stored(cleaned.size());
        for (size_t i = 0; i < cleaned.size(); ++i) {
            const ImportRow &row = cleaned[i];
            const bool found = storedRow(t, foldedCode(row.values[0]), &stored[i]);
            if (!t.ok())
                return false;
            // An expected version of 0 means the row should be new, so a stored row with that code
            // is a conflict; a nonzero one must match the stored version.
            if (found ? stored[i].version != row.expectedVersion : row.expectedVersion != 0)
                conflict(result, row.values[0], found ? &stored[i] : nullptr, &row.values, row.expectedVersion);
        }
        if (!result.conflicts.empty())
            return false;
        // Rows with an expected version update their stored row; the others are appended at the
        // end.
        for (size_t i = 0; i < cleaned.size(); ++i)
            if (!writeRow(t, cleaned[i].expectedVersion ? &stored[i] : nullptr, cleaned[i].values))
                return false;
        return true;
    });
}

bool SharedTable::alive()
{
    // lose() clears m_connected, so a closed connection is reported only once.
    if (m_connected && !QSqlDatabase::database(m_connectionName, false).isOpen()) // the driver closed it
        lose(SharedTable::tr("The server ended the connection."));
    return m_connected;
}

void SharedTable::checkConnection(const QString &reason)
{
    if (!m_connected)
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery probe(db);
    // A failing statement alone, such as one a CHECK refuses, does not drop the connection; only a
    // closed connection or a failing SELECT 1 does.
    if (!db.isOpen() || !probe.exec(QStringLiteral("SELECT 1")))
        lose(reason);
}

void SharedTable::lose(const QString &reason)
{
    m_connected = false;
    // The heartbeat stops while the connection is lost, and the retry timer takes over.
    m_heartbeat.stop();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // The notification handler is cut before closing; connectToServer() connects it again.
        db.driver()->disconnect(this);
        db.close();
    }
    m_retry.start();
    emit connectionLost(reason);
}

void SharedTable::retry()
{
    QString reason;
    // Runs only while open, so connectToServer() never asks for a password here. After
    // reconnecting, it reads what changed meanwhile before telling listeners.
    if (!m_open || !connectToServer(&reason))
        return;
    m_retry.stop();
    m_heartbeat.start();
    fetchChanges();
    emit reconnected();
}

void SharedTable::heartbeat()
{
    if (!m_open || !m_connected)
        return;
    if (!alive())
        return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT counter FROM %1 WHERE id = 1")
                        .arg(quoted(m_location.table() + QStringLiteral("_headings")))) ||
        !query.next()) {
        const QString reason = query.lastError().text();
        query.finish();
        checkConnection(reason);
        return;
    }
    // A notice that came while a statement of ours was running may have been taken in with its result and
    // never told: the counter shows it.
    if (query.value(0).toLongLong() != m_knownChange) {
        query.finish();
        fetchChanges();
    }
}

void SharedTable::onNotification(const QString &name, QSqlDriver::NotificationSource, const QVariant &payload)
{
    if (name != QStringLiteral("quill_") + m_location.table() || !m_open || !m_connected)
        return;
    // The payload is the committing transaction's change number; a change no newer than the one
    // already known has been read and is skipped.
    if (payload.toLongLong() > m_knownChange)
        fetchChanges();
}
