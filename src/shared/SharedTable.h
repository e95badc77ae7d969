#pragma once

#include "shared/SharedLocation.h"
#include "table/RecordLayout.h"
#include "table/RowStore.h"
#include "table/Table.h"

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// One row of a shared table as the server holds it.
struct SharedRow {
    qint64 id = 0;       // the server's name for the row; stays while the row exists
    Table::Row cells;    // the code, then the fifteen details
    int version = 0;     // goes up by one with every change of the row's text
    qint64 position = 0; // the rows are shown in the order of their positions
};

// A command that found the row (or the heading row) other than the user last saw it.
struct SharedConflict {
    QString code;            // the code the command was about (empty for the heading row)
    bool stored = false;     // false: the row is no longer in the table
    SharedRow inDatabase;    // the row as it is now (when stored)
    bool hasWanted = false;  // false for Delete and Reorder
    Table::Row wanted;       // the row as the user wanted it
    int expectedVersion = 0; // the version the user's change was made on (0: a new code)
};

struct SharedResult {
    enum class Status {
        Done,         // the command is in the database
        Conflict,     // nothing changed: see conflicts
        Refused,      // nothing was sent: the text cannot be stored (see message)
        Disconnected, // nothing was sent: the connection is lost and not yet back
        // The server refused or the connection broke (see message): nothing changed, unless the connection
        // broke at the commit itself, which the message says; fetching the changes then shows the outcome.
        Failed,
    };
    Status status = Status::Failed;
    QString message;
    std::vector<SharedConflict> conflicts;
    qint64 change = 0; // the table's change number this command made (when Done)
    bool ok() const { return status == Status::Done; }
};

// One step of a command as applyEdits() sends it: a row put in, changed or taken out, the heading row, or
// the order of the rows. Each names the version the user's change was made on.
struct SharedEdit {
    enum class Kind {
        Insert,   // a new row `values`, placed before the row `id` (0: after the last row)
        Update,   // row `id` becomes `values`
        Remove,   // row `id` goes
        Headings, // the heading row becomes `values`
        Order,    // the rows in the order of `order`: every row of the table, each with its version
    };
    struct Placement {
        qint64 id = 0;
        int version = 0;
    };
    Kind kind = Kind::Update;
    qint64 id = 0;
    int expectedVersion = 0; // Update, Remove, Headings
    Table::Row values;
    std::vector<Placement> order;
};

// What fetchChanges() brought into the rows this connection knows.
struct SharedChanges {
    qint64 change = 0;           // the table's change number now known
    bool headings = false;       // the heading row changed
    bool moved = false;          // rows came, went or moved: the order of rows() changed
    std::vector<qint64> changed; // ids of rows added or whose text changed
    std::vector<qint64> removed; // ids of rows deleted
    bool isEmpty() const { return !headings && !moved && changed.empty() && removed.empty(); }
};
Q_DECLARE_METATYPE(SharedChanges)

// A table of codes and details kept on a PostgreSQL server, for several users at once. Each command is one
// transaction that checks the versions the user's change was made on, so a change made meanwhile by
// someone else is reported as a conflict with both versions, never overwritten unseen. Every command takes
// the table's change counter first: the commands of all connections run one after the other, and each one
// leaves its number on the rows it touched, so a connection fetches exactly what changed since it last
// looked. The server tells every listening connection of each change (LISTEN/NOTIFY).
//
// The rows this connection knows are kept in the Table's compact form, in the order of their positions.
// A lost connection is told once (connectionLost), commands are refused until it is back, and it is tried
// again by itself every retry interval (reconnected).
//
// One SharedTable belongs to the thread that made it (as Qt SQL's connections do).
class SharedTable : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kCodeLength = RecordLayout::kCodeWidth;
    static constexpr int kDetailLength = RecordLayout::kDetailWidth;

    // Asked for the password when the server wants one that libpq's password file and PGPASSWORD did not
    // give: the location and the server's message in, the password out (empty: give up).
    using PasswordProvider = std::function<QString(const SharedLocation &location, const QString &message)>;

    struct ImportRow {
        Table::Row values;
        int expectedVersion = 0; // 0: a new code; else the version of the row it overwrites
    };
    using Placement = SharedEdit::Placement;

    explicit SharedTable(QObject *parent = nullptr);
    ~SharedTable() override;

    void setPasswordProvider(PasswordProvider provider) { m_passwordProvider = std::move(provider); }

    // Connects, creates the table's schema when it has none (or checks its version), and reads the heading
    // row and every row. False with the reason in `error`.
    bool open(const SharedLocation &location, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    bool isConnected() const { return m_connected; }
    const SharedLocation &location() const { return m_location; }

    // What this connection knows, as of the change number knownChange().
    const Table::Row &headings() const { return m_headings; }
    int headingsVersion() const { return m_headingsVersion; }
    int rowCount() const { return int(m_ids.size()); }
    SharedRow row(int index) const;
    QString code(int index) const { return m_cells.cell(size_t(index), 0); }
    int indexOfId(qint64 id) const { return m_index.value(id, -1); }
    int indexOfCode(const QString &code) const; // without regard to letter case; -1 when none
    qint64 id(int index) const { return m_ids[size_t(index)]; }
    int version(int index) const { return m_versions[size_t(index)]; }
    // The rows this connection knows, in their order, for a copy into a Table.
    const RowStore &rows() const { return m_cells; }
    qint64 knownChange() const { return m_knownChange; }

    // The commands. Text is trimmed of spaces as the Table keeps it; a blank code, a field too long or a
    // character the code page cannot hold is refused before anything is sent.
    SharedResult addRow(const Table::Row &values);
    SharedResult overwriteRow(const QString &code, int expectedVersion, const Table::Row &values);
    SharedResult deleteRow(const QString &code, int expectedVersion);
    SharedResult setHeadings(const Table::Row &headings, int expectedVersion);
    // The rows in their new order: every row of the table, each with the version the user saw.
    SharedResult reorder(const std::vector<Placement> &order);
    // Adds and overwrites all of the rows, or none: one conflict anywhere and nothing is written.
    SharedResult importRows(const std::vector<ImportRow> &rows);

    // The steps of one command, in order, as one transaction: all of them, or none when one finds its row
    // other than the user saw it (every such row is told) or cannot be stored.
    SharedResult applyEdits(std::vector<SharedEdit> edits);

    // Brings what this connection knows up to the table's present state; emits changesArrived when
    // something changed. False when the server could not be reached.
    bool fetchChanges(SharedChanges *changes = nullptr);

    // A key as Search compares codes: each letter in its upper case, one letter at a time.
    static QString foldedCode(const QString &code);

    // How often an idle connection checks it is alive (and that no change went unannounced), and how often a
    // lost connection is tried again.
    void setHeartbeatInterval(int ms) { m_heartbeat.setInterval(ms); }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    void changesArrived(const SharedChanges &changes);
    void connectionLost(const QString &reason);
    void reconnected();

private:
    class Transaction;

    bool connectToServer(QString *error);
    bool prepareSchema(QString *error);
    bool load(qint64 since, SharedChanges *changes, QString *error);
    SharedResult refusal(const QString &message) const;
    SharedResult runCommand(const std::function<bool(Transaction &, SharedResult &)> &body);
    // Reads the row whose code folds to `key`; false when there is none (or the statement failed).
    bool storedRow(Transaction &t, const QString &key, SharedRow *row);
    bool writeRow(Transaction &t, const SharedRow *existing, const Table::Row &values, qint64 before = 0);
    bool storedRowById(Transaction &t, qint64 id, SharedRow *row);
    // The row whose code folds to `key` at the version the user's change was made on; false, with the
    // conflict noted in `result` (the row as stored and `wanted`), when it is gone or another version.
    bool expectedRow(Transaction &t, const QString &key, const QString &code, int expectedVersion,
                     const Table::Row *wanted, SharedResult &result, SharedRow *stored);
    bool removeStored(Transaction &t, qint64 id);
    bool applyEdit(Transaction &t, const SharedEdit &edit, SharedResult &result);
    bool placeRows(Transaction &t, const std::vector<Placement> &order, SharedResult &result);
    // New rows edits[first..end) after the last row, in a few statements.
    bool appendRows(Transaction &t, const std::vector<SharedEdit> &edits, size_t first, size_t end,
                    SharedResult &result);
    // Changed rows edits[first..end), each checked at its version, in a few statements.
    bool updateRows(Transaction &t, const std::vector<SharedEdit> &edits, size_t first, size_t end,
                    SharedResult &result);
    void applyRemovals(const std::vector<qint64> &removed, SharedChanges &changes);
    // Takes one row as the server holds it; true when the order of the rows may have changed.
    bool applyRow(const SharedRow &row, SharedChanges &changes);
    void sortRows();
    void permute(const std::vector<int> &order);
    void rebuildIndex();
    // A statement failed: checks the connection, and tells and starts the retries when it is gone.
    void checkConnection(const QString &reason);
    // Whether the connection is up; one the driver closed by itself is lost.
    bool alive();
    void lose(const QString &reason);
    void retry();
    void heartbeat();
    void onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    QString quoted(const QString &name) const;

    SharedLocation m_location;
    QString m_connectionName;
    QString m_password;
    PasswordProvider m_passwordProvider;
    bool m_open = false;
    bool m_connected = false;
    QTimer m_heartbeat;
    QTimer m_retry;

    Table::Row m_headings;
    int m_headingsVersion = 0;
    RowStore m_cells;
    std::vector<qint64> m_ids;
    std::vector<int> m_versions;
    std::vector<qint64> m_positions;
    QHash<qint64, int> m_index;
    // The rows by the hash of their folded code (a hash, not the text, to keep it small at 100,000 rows).
    QMultiHash<size_t, int> m_codeIndex;
    qint64 m_knownChange = -1;
};
