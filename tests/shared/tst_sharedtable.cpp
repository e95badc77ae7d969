// The shared table against a real PostgreSQL server started for the test: its location, schema, commands
// and their conflicts, live changes between connections, a lost connection, and four clients at once.
#include "cli/CsvCommand.h"
#include "document/DocumentService.h"
#include "shared/SharedTable.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPlatform.h"
#include "support/ScriptedPrompts.h"
#include "support/TableRows.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "table/TableFind.h"
#include "ui/dialogs/ConflictDialog.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/SharedTableDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusBar.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <map>
#include <random>

namespace {

// Builds a row with the code in cell 0 and the detail in cell 1. Cell 15 gets the detail plus "
// end", or stays empty when there is no detail. For example, makeRow("P1", "one") gives cells 0 =
// "P1", 1 = "one" and 15 = "one end", with every other cell left default. makeRow("A1") leaves
// cells 1 and 15 empty.
Table::Row makeRow(const QString &code, const QString &detail = QString())
{
    Table::Row row;
    row[0] = code;
    row[1] = detail;
    row[15] = detail.isEmpty() ? QString() : detail + QStringLiteral(" end");
    return row;
}

// Lists the rows' codes in table order as the SharedTable holds them, so tests can compare order
// and letter case with a plain list.
QStringList codes(const SharedTable &table)
{
    QStringList list;
    for (int i = 0; i < table.rowCount(); ++i)
        list << table.code(i);
    return list;
}

// Every row as a text that holds its cells and version, in order: two tables are the same when these are.
QStringList contents(const SharedTable &table)
{
    // The first entry carries the headings and their version, for example "headings v2:
    // Item|Label|…". Each row then follows as "v<version>: " and its cells joined by '|'. A
    // difference in any cell, in a version or in the order therefore shows up as a list
    // difference.
    QStringList list = {QStringLiteral("headings v%1: ").arg(table.headingsVersion()) +
                        QStringList(table.headings().begin(), table.headings().end()).join(QLatin1Char('|'))};
    for (int i = 0; i < table.rowCount(); ++i) {
        const SharedRow row = table.row(i);
        list << QStringLiteral("v%1: ").arg(row.version) +
                    QStringList(row.cells.begin(), row.cells.end()).join(QLatin1Char('|'));
    }
    return list;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the status enum through the data rows of command().
Q_DECLARE_METATYPE(SharedResult::Status)

class TestSharedTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The rows here drive location(): a text to parse, the expected display form, and a fragment
    // the refusal reason must contain.
    void location_data();
    void location();
    void schema();
    // The rows here drive command(); the comment above command_data describes the starting table
    // they all assume.
    void command_data();
    void command();
    void refusedText_data();
    void refusedText();
    void password();
    void liveChanges();
    void lostConnection();
    void fourClients();
    // The same through the document service, as the window and the command line use it.
    void documentsFollowEachOther();
    void documentConflicts_data();
    void documentConflicts();
    void documentOffline();
    void saveAsSharedAndBack();
    // Two windows on one shared table, driven through their menus and dialogs.
    void windows();

private:
    // Parses the server's location text for the named table without asking for a reason. An
    // unusable text therefore only shows later, as a failed open.
    SharedLocation locationOf(const QString &table) const { return SharedLocation::parse(m_server.location(table)); }
    // A failed open is recorded as a test failure carrying the open's error text. The check
    // returns from this helper, not from the calling test.
    void openTable(SharedTable &table, const QString &name)
    {
        QString error;
        QVERIFY2(table.open(locationOf(name), &error), qPrintable(error));
    }
    // A plain connection to the server, for what the program never does (a foreign table, a changed schema).
    QSqlQuery adminQuery(const QString &sql)
    {
        // One connection named "admin" is registered with the QPSQL driver on first use and looked
        // up by name afterwards.
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("admin"))
                              ? QSqlDatabase::database(QStringLiteral("admin"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        // The host is the server's socket folder; libpq reads a host that is a folder path as a
        // Unix-domain socket directory.
        db.setHostName(m_server.socketFolder());
        db.setUserName(PostgresServer::user());
        db.setDatabaseName(PostgresServer::database());
        db.close(); // a connection from before a restart of the server is gone
        db.open();
        QSqlQuery query(db);
        // Errors, from opening or from the statement, are left in the returned query's lastError.
        // Only the schema test reads them.
        query.exec(sql);
        return query;
    }

    // A document service showing the shared table `name`, answering from `prompts`.
    void openDocument(DocumentService &service, const QString &name)
    {
        // open() takes the location text. On failure sharedError holds the reason, which the check
        // prints.
        const DocumentService::OpenResult opened = service.open(m_server.location(name));
        QVERIFY2(opened.ok(), qPrintable(opened.sharedError));
        QVERIFY(service.isShared());
    }

    // A single server serves every test in this object. It is started in initTestCase, and
    // lostConnection, documentOffline and windows stop and restart it. Each test works on its own
    // table names, and a few share one table across their data rows.
    PostgresServer m_server;
};

// The PostgreSQL driver is checked before a start is attempted, and only a successful start
// returns early. QSKIP inside initTestCase skips every test of this class.
void TestSharedTable::initTestCase()
{
    QString why;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        why = QStringLiteral("Qt SQL's PostgreSQL driver is not installed");
    else if (m_server.start(&why))
        return;
    // Only whether CI is set matters, not its value. Under CI a missing server is a failure rather
    // than a skip.
    if (qEnvironmentVariableIsSet("CI"))
        QFAIL(qPrintable(QStringLiteral("No PostgreSQL server for the shared-table tests: ") + why));
    QSKIP(qPrintable(QStringLiteral("No PostgreSQL server can start here: ") + why));
}

void TestSharedTable::location_data()
{
    QTest::addColumn<QString>("text");
    // An empty "shown" means the text must be refused, with "error" found in the reason.
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::addColumn<QString>("error");

    QTest::newRow("full") << "postgresql://ann@db.example.org:5433/office?table=stock"
                          << "postgresql://ann@db.example.org:5433/office?table=stock"
                          << "";
    // The short scheme is shown as the long one, and no port or user is added when none was given.
    QTest::newRow("short scheme, defaults") << "postgres://db/office?table=T_1"
                                            << "postgresql://db/office?table=T_1"
                                            << "";
    // A host given as a setting is a socket folder. It is shown after the table setting, and a
    // port without a host name shows as ":5999".
    QTest::newRow("socket folder") << "postgresql:///office?host=/run/postgresql&table=stock&port=5999"
                                   << "postgresql://:5999/office?table=stock&host=/run/postgresql"
                                   << "";
    // A percent-encoded host part that decodes to a folder path is treated the same as a host
    // setting.
    QTest::newRow("socket folder in the host part") << "postgresql://%2Ftmp%2Fpg/office?table=stock"
                                                    << "postgresql:///office?table=stock&host=/tmp/pg"
                                                    << "";
    // The user setting moves into the user part and the dbname setting replaces the path's
    // database.
    QTest::newRow("settings") << "postgresql://h/x?table=t&user=bob&sslmode=require&dbname=office"
                              << "postgresql://bob@h/office?table=t&sslmode=require"
                              << "";
    QTest::newRow("IPv6") << "postgresql://[::1]:5432/office?table=t"
                          << "postgresql://[::1]:5432/office?table=t"
                          << "";
    QTest::newRow("encoded user") << "postgresql://a%40b@h/my%20db?table=t"
                                  << "postgresql://a%40b@h/my%20db?table=t"
                                  << "";
    // A password in the user part and one in a setting are both refused, and location() checks the
    // reason never repeats the password text.
    QTest::newRow("password in user part") << "postgresql://ann:secret@h/office?table=t"
                                           << ""
                                           << "no password";
    QTest::newRow("password setting") << "postgresql://h/office?table=t&password=secret"
                                      << ""
                                      << "no password";
    QTest::newRow("no table") << "postgresql://h/office"
                              << ""
                              << "names no table";
    QTest::newRow("no database") << "postgresql://h/?table=t"
                                 << ""
                                 << "names no database";
    // A table name is limited to letters, digits and the like, and to 1 to 40 characters; the next
    // row is one character over.
    QTest::newRow("table with a quote") << "postgresql://h/office?table=a\"b"
                                        << ""
                                        << "letters, digits";
    QTest::newRow("table of 41 characters") << "postgresql://h/office?table=" + QString(41, QLatin1Char('t')) << ""
                                            << "1 to 40";
    // 99999 is above the largest TCP port, 65535, so the port itself is refused.
    QTest::newRow("bad port") << "postgresql://h:99999/office?table=t"
                              << ""
                              << "port";
    QTest::newRow("bad sslmode") << "postgresql://h/office?table=t&sslmode=maybe"
                                 << ""
                                 << "sslmode";
    QTest::newRow("unknown setting") << "postgresql://h/office?table=t&colour=red"
                                     << ""
                                     << "colour";
    // A local file path is refused with a reason that names the expected scheme.
    QTest::newRow("a file name") << "/home/ann/stock.fdb"
                                 << ""
                                 << "postgresql://";
}

// A refused text must give a reason containing the expected fragment. An accepted one must display
// as expected, and its display form must parse back to an equal location.
void TestSharedTable::location()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    QString reason;
    const SharedLocation location = SharedLocation::parse(text, &reason);
    QCOMPARE(location.isValid(), !shown.isEmpty());
    if (shown.isEmpty()) {
        QVERIFY2(reason.contains(error), qPrintable(reason));
        // Applies to every refused row, but it can only bite on the two password rows, whose input
        // holds that text.
        QVERIFY(!reason.contains(QLatin1String("secret")));
        return;
    }
    QCOMPARE(location.toDisplayString(), shown);
    QCOMPARE(SharedLocation::parse(shown), location); // what is shown reads back as the same place
}

// One table is reused throughout. The first open creates the schema and the reopen finds it with
// its row. The admin connection then sets quill_schema's recorded version to 2, a plain table is
// tried, the version is put back, and a duplicate that differs only in case is tried.
void TestSharedTable::schema()
{
    SharedTable table;
    openTable(table, QStringLiteral("schema"));
    // A new table starts with the code heading first and no rows.
    QCOMPARE(table.headings()[0], Table::kCodeHeading);
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(table.addRow(makeRow(QStringLiteral("A1"))).ok());
    table.close();
    openTable(table, QStringLiteral("schema")); // a second open finds the schema and its row
    QCOMPARE(codes(table), QStringList{QStringLiteral("A1")});
    table.close();

    QString error;
    // quill_schema keeps a version per table name; an open that finds a version other than the one
    // it knows is refused and says which.
    adminQuery(QStringLiteral("UPDATE quill_schema SET version = 2 WHERE table_name = 'schema'"));
    QVERIFY(!table.open(locationOf(QStringLiteral("schema")), &error));
    QVERIFY2(error.contains(QLatin1String("version 2")), qPrintable(error));
    // A refused open leaves the object closed, not half open.
    QVERIFY(!table.isOpen());

    adminQuery(QStringLiteral("CREATE TABLE foreign_rows (x integer)"));
    QVERIFY(!table.open(locationOf(QStringLiteral("foreign_rows")), &error));
    QVERIFY2(error.contains(QLatin1String("not a shared table")), qPrintable(error));

    // A code that differs only in letter case is the same code to the database as to Search.
    adminQuery(QStringLiteral("UPDATE quill_schema SET version = 1 WHERE table_name = 'schema'"));
    openTable(table, QStringLiteral("schema"));
    // "a1" folds to the same code as the stored "A1", so the add is a conflict about a known row,
    // not a refusal.
    QCOMPARE(table.addRow(makeRow(QStringLiteral("a1"))).status, SharedResult::Status::Conflict);
    // This insert goes around SharedTable with code_key 'A1', which is already taken. The server
    // itself refuses it, with an error that names code_key.
    const QSqlQuery twin = adminQuery(
        QStringLiteral("INSERT INTO schema (code, code_key, version, position, changed) VALUES ('a1', 'A1', 1, 9, 9)"));
    QVERIFY2(twin.lastError().text().contains(QLatin1String("code_key")), qPrintable(twin.lastError().text()));
}

// Each command on a table holding ALPHA (version 1), beta (version 2: changed once) and Gamma (version 1),
// made by a connection that saw the table with `version` as the version of the row the command is about.
void TestSharedTable::command_data()
{
    // command names which SharedTable call to make. arguments holds its codes: for overwrite the
    // old code and then the new one, for import the first and second rows. version is what the
    // user last saw of the row in question, status is the expected result, and after is the codes
    // a fresh connection must list.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("version");
    QTest::addColumn<SharedResult::Status>("status");
    QTest::addColumn<int>("storedVersion"); // of the conflict's row; 0: no longer there
    QTest::addColumn<QStringList>("after");

    using S = SharedResult::Status;
    // The codes as stored after setup, in table order and letter case, shared by the rows that
    // leave the table unchanged.
    const QStringList before = {"ALPHA", "beta", "Gamma"};
    QTest::newRow("add") << "add" << QStringList{"delta"} << 0 << S::Done << 0 << before + QStringList{"delta"};
    // "BETA" folds to the stored "beta", so the add conflicts, and the conflict reports beta's
    // version 2.
    QTest::newRow("add of a code in other letters") << "add" << QStringList{"BETA"} << 0 << S::Conflict << 2 << before;
    // Overwrite at the current version 2 succeeds; the codes stay the same because only the detail
    // changes.
    QTest::newRow("overwrite") << "overwrite" << QStringList{"beta", "beta"} << 2 << S::Done << 0 << before;
    // The overwrite may change the code's letter case, and the new case is what gets stored.
    QTest::newRow("overwrite, new letter case")
        << "overwrite" << QStringList{"beta", "BETA"} << 2 << S::Done << 0 << QStringList{"ALPHA", "BETA", "Gamma"};
    // The user saw beta at version 1 while the database holds version 2, so nothing is written and
    // the conflict reports 2.
    QTest::newRow("overwrite of an old version")
        << "overwrite" << QStringList{"beta", "beta"} << 1 << S::Conflict << 2 << before;
    // omega was never stored, so the conflict has no stored row and storedVersion is 0.
    QTest::newRow("overwrite of a deleted row")
        << "overwrite" << QStringList{"omega", "omega"} << 1 << S::Conflict << 0 << before;
    // Renaming beta to gamma collides with the stored Gamma; the conflict is about Gamma and
    // reports its version 1.
    QTest::newRow("overwrite onto another code")
        << "overwrite" << QStringList{"beta", "gamma"} << 2 << S::Conflict << 1 << before;
    // Delete finds beta through the folded "BETA".
    QTest::newRow("delete") << "delete" << QStringList{"BETA"} << 2 << S::Done << 0 << QStringList{"ALPHA", "Gamma"};
    QTest::newRow("delete of an old version") << "delete" << QStringList{"beta"} << 1 << S::Conflict << 2 << before;
    // Headings start at version 1; a successful change makes them version 2, which command()
    // checks.
    QTest::newRow("headings") << "headings" << QStringList{"Item"} << 1 << S::Done << 0 << before;
    QTest::newRow("headings of an old version") << "headings" << QStringList{"Item"} << 0 << S::Conflict << 1 << before;
    // Each placement carries a row's id and version, and only beta's version comes from the data
    // row. Version 1 makes beta stale.
    QTest::newRow("reorder") << "reorder" << QStringList{"Gamma", "ALPHA", "beta"} << 2 << S::Done << 0
                             << QStringList{"Gamma", "ALPHA", "beta"};
    QTest::newRow("reorder of an old version")
        << "reorder" << QStringList{"Gamma", "ALPHA", "beta"} << 1 << S::Conflict << 2 << before;
    // beta is left out of the new order; the conflict is about beta, at its version 2.
    QTest::newRow("reorder missing a row")
        << "reorder" << QStringList{"Gamma", "ALPHA"} << 2 << S::Conflict << 2 << before;
    // The first import row is new (version 0) and is appended; the second overwrites beta at
    // version 2. Both land in one change.
    QTest::newRow("import") << "import" << QStringList{"delta", "beta"} << 2 << S::Done << 0
                            << before + QStringList{"delta"};
    QTest::newRow("import with an old version")
        << "import" << QStringList{"delta", "beta"} << 1 << S::Conflict << 2 << before;
    // The second row, alpha, is sent as new although ALPHA exists at version 1. The whole import
    // is refused, so delta is not added either.
    QTest::newRow("import of an existing code as new")
        << "import" << QStringList{"delta", "alpha"} << 0 << S::Conflict << 1 << before;
}

void TestSharedTable::command()
{
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(int, version);
    QFETCH(SharedResult::Status, status);
    QFETCH(int, storedVersion);
    QFETCH(QStringList, after);

    // Each data row works on a table named after its tag, with non-word characters replaced by
    // underscores and the result cut to kMaxTableName. For example "delete of an old version"
    // becomes "cmd_delete_of_an_old_version".
    const QString name = QStringLiteral("cmd_%1").arg(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
    // user makes the command under test. other builds the starting state, so user sees it only
    // through fetchChanges.
    SharedTable user, other;
    openTable(user, name.left(SharedLocation::kMaxTableName));
    openTable(other, name.left(SharedLocation::kMaxTableName));
    // The three rows are added at version 1. beta is then overwritten from version 1, which leaves
    // it at version 2.
    for (const char *code : {"ALPHA", "beta", "Gamma"})
        QVERIFY(other.addRow(makeRow(QString::fromLatin1(code), QStringLiteral("first"))).ok());
    QVERIFY(other.fetchChanges());
    QVERIFY(
        other.overwriteRow(QStringLiteral("beta"), 1, makeRow(QStringLiteral("beta"), QStringLiteral("second"))).ok());
    // user now holds the full starting state, and contentsBefore records it for the conflict
    // check.
    QVERIFY(user.fetchChanges());
    const QStringList contentsBefore = contents(user);

    // The row to write takes the second argument as its code when there is one, otherwise the
    // first. For example {"beta", "BETA"} gives code "BETA" and {"BETA"} gives "BETA", each with
    // detail "wanted".
    const Table::Row wanted = makeRow(arguments.value(1, arguments[0]), QStringLiteral("wanted"));
    SharedResult result;
    if (command == QLatin1String("add")) {
        result = user.addRow(wanted);
    } else if (command == QLatin1String("overwrite")) {
        result = user.overwriteRow(arguments[0], version, wanted);
    } else if (command == QLatin1String("delete")) {
        result = user.deleteRow(arguments[0], version);
    } else if (command == QLatin1String("headings")) {
        // The heading row is made like a data row: heading 0 gets the argument, heading 1 "Label"
        // and heading 15 "Label end".
        result = user.setHeadings(makeRow(arguments[0], QStringLiteral("Label")), version);
    } else if (command == QLatin1String("reorder")) {
        std::vector<SharedTable::Placement> order;
        for (const QString &code : arguments) {
            const SharedRow row = user.row(user.indexOfCode(code));
            // Placements follow the argument order; beta alone gets the data row's version, so a
            // stale beta spoils the whole reorder.
            order.push_back({row.id, code == QLatin1String("beta") ? version : row.version});
        }
        result = user.reorder(order);
    } else {
        // The first import row always goes in as new (version 0); the second carries the data
        // row's version.
        std::vector<SharedTable::ImportRow> rows = {{makeRow(arguments[0], QStringLiteral("wanted")), 0}};
        rows.push_back({makeRow(arguments[1], QStringLiteral("wanted")), version});
        result = user.importRows(rows);
    }
    QCOMPARE(result.status, status);

    // A new connection reads only what the database holds, independent of user's cached rows.
    SharedTable fresh;
    openTable(fresh, name.left(SharedLocation::kMaxTableName));
    QCOMPARE(codes(fresh), after);
    // Whether the command was applied or not, user's rows and versions must match the database
    // once it fetches.
    QVERIFY(user.fetchChanges());
    QCOMPARE(contents(user), contents(fresh)); // the user's rows follow the database

    if (status == SharedResult::Status::Conflict) {
        QCOMPARE(contents(fresh), contentsBefore); // nothing of the command is in the database
        QCOMPARE(result.conflicts.size(), size_t(1));
        const SharedConflict &conflict = result.conflicts[0];
        // stored is false exactly when the row the conflict is about no longer exists.
        QCOMPARE(conflict.stored, storedVersion > 0);
        QCOMPARE(conflict.inDatabase.version, storedVersion);
        // The conflict's database copy must equal the row a fresh read finds under that code.
        // Headings are skipped because their copy is not a data row.
        if (conflict.stored && command != QLatin1String("headings"))
            QCOMPARE(conflict.inDatabase.cells, fresh.row(fresh.indexOfCode(conflict.inDatabase.cells[0])).cells);
        // The wanted copy carries the rejected values: "Label" in cell 1 for headings, "wanted"
        // for everything else.
        if (conflict.hasWanted)
            QCOMPARE(conflict.wanted[1], command == QLatin1String("headings") ? QString("Label") : QString("wanted"));
    } else if (command == QLatin1String("overwrite") || command == QLatin1String("add")) {
        // After add or overwrite the stored row equals the wanted row cell for cell, including the
        // code's letter case.
        QCOMPARE(fresh.row(fresh.indexOfCode(wanted[0])).cells, wanted);
    } else if (command == QLatin1String("headings")) {
        QCOMPARE(fresh.headings()[0], QStringLiteral("Item"));
        QCOMPARE(fresh.headingsVersion(), 2);
    }
}

void TestSharedTable::refusedText_data()
{
    // column is the cell that gets the text; an empty "stored" means the add must be refused.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused

    QTest::newRow("euro sign and accents") << 3 << QStringLiteral("\u20ac 5 caf\u00e9") << "\u20ac 5 caf\u00e9";
    // Spaces around a code are trimmed before storing.
    QTest::newRow("spaces trimmed") << 0 << "  CODE  "
                                    << "CODE";
    // A letter outside the stored text's character set is refused, not replaced.
    QTest::newRow("outside the code page") << 3 << QStringLiteral("\u03a9mega") << "";
    // Codes are limited to 20 characters and cell 15 to 255; each limit is tried exactly at the
    // limit and one past it.
    QTest::newRow("code of 20") << 0 << QString(20, QLatin1Char('c')) << QString(20, QLatin1Char('c'));
    QTest::newRow("code of 21") << 0 << QString(21, QLatin1Char('c')) << "";
    QTest::newRow("detail of 255") << 15 << QString(255, QLatin1Char('d')) << QString(255, QLatin1Char('d'));
    QTest::newRow("detail of 256") << 15 << QString(256, QLatin1Char('d')) << "";
    // A code of only spaces trims to nothing and is refused.
    QTest::newRow("blank code") << 0 << "   "
                                << "";
    // Quotes, a backslash and a semicolon are stored exactly as given, so the text reaches the
    // database as data.
    QTest::newRow("quote and backslash") << 2 << "O'Brien \\ \"x\"; DROP TABLE refused"
                                         << "O'Brien \\ \"x\"; DROP TABLE refused";
}

void TestSharedTable::refusedText()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);

    SharedTable table;
    openTable(table, QStringLiteral("refused"));
    // Every data row shares the table "refused". Naming the code after the last known change keeps
    // accepted codes apart: after two accepted rows the next code is "R2".
    QVERIFY(table.fetchChanges());
    const qint64 changeBefore = table.knownChange();
    Table::Row row = makeRow(QStringLiteral("R%1").arg(changeBefore));
    row[size_t(column)] = text;
    const SharedResult added = table.addRow(row);
    QCOMPARE(added.status, stored.isEmpty() ? SharedResult::Status::Refused : SharedResult::Status::Done);
    if (stored.isEmpty())
        QVERIFY(!added.message.isEmpty());
    // The import pairs a valid new row with the tested row sent as new. A refused text makes the
    // whole import Refused; an accepted one conflicts, because the add just stored that code.
    const SharedResult imported =
        table.importRows({{makeRow(QStringLiteral("other%1").arg(changeBefore)), 0}, {row, 0}});
    QCOMPARE(imported.status, stored.isEmpty() ? SharedResult::Status::Refused : SharedResult::Status::Conflict);

    QVERIFY(table.fetchChanges());
    // Only the accepted add advances the change number. Neither a refusal nor the conflicting
    // import stored anything.
    QCOMPARE(table.knownChange(), changeBefore + (stored.isEmpty() ? 0 : 1)); // a refusal reached no one
    if (!stored.isEmpty())
        QCOMPARE(table.row(table.rowCount() - 1).cells[size_t(column)], stored);
}

void TestSharedTable::password()
{
    // A separate login role with a password is given what it needs to create and register a shared
    // table.
    adminQuery(QStringLiteral("CREATE ROLE ann LOGIN PASSWORD 'open sesame'"));
    adminQuery(QStringLiteral("GRANT CREATE ON SCHEMA public TO ann"));
    adminQuery(QStringLiteral("GRANT ALL ON quill_schema TO ann"));
    QVERIFY(m_server.requirePassword(QStringLiteral("ann")));
    // The location is the server's own, with its user part switched from quill to the new role.
    const SharedLocation location =
        SharedLocation::parse(m_server.location(QStringLiteral("ann_table")).replace("quill@", "ann@"));

    SharedTable table;
    QString error;
    // No password provider is set and the server demands a password, so the open fails with a
    // reason that mentions it.
    QVERIFY(!table.open(location, &error)); // no one to ask
    QVERIFY2(error.contains(QLatin1String("password")), qPrintable(error));

    QStringList asked;
    QStringList answers = {QStringLiteral("wrong"), QStringLiteral("open sesame")};
    // The provider is called with the location and a second text that is ignored here. Answers are
    // handed out in order, so the first try fails and the second succeeds.
    table.setPasswordProvider([&](const SharedLocation &where, const QString &) {
        asked << where.toDisplayString();
        return answers.takeFirst();
    });
    QVERIFY2(table.open(location, &error), qPrintable(error));
    // Two asks, each showing the same display form of the location.
    QCOMPARE(asked, QStringList({location.toDisplayString(), location.toDisplayString()}));
    QVERIFY(!location.toDisplayString().contains(QLatin1String("sesame")));
    table.close();

    // libpq reads PGPASSWORD itself, so a table with no provider can open. The variable is removed
    // right after, so later tests do not see it.
    qputenv("PGPASSWORD", "open sesame"); // libpq's own ways are tried before anyone is asked
    SharedTable second;
    const bool opened = second.open(location, &error);
    qunsetenv("PGPASSWORD");
    QVERIFY2(opened, qPrintable(error));
}

void TestSharedTable::liveChanges()
{
    SharedTable writer, reader;
    openTable(writer, QStringLiteral("live"));
    openTable(reader, QStringLiteral("live"));
    reader.setHeartbeatInterval(60000); // only the server's notice can bring the change in time
    // Records each changesArrived emission with its SharedChanges argument.
    QSignalSpy arrived(&reader, &SharedTable::changesArrived);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(writer.addRow(makeRow(QStringLiteral("LIVE"), QStringLiteral("one"))).ok());
    // The lookup uses the lower-case code, so it finds "LIVE" through the folded comparison,
    // within one second.
    QTRY_VERIFY_WITH_TIMEOUT(reader.indexOfCode(QStringLiteral("live")) >= 0, 1000);
    qInfo("another connection saw the new row after %lld ms", clock.elapsed());
    QCOMPARE(codes(reader), QStringList{QStringLiteral("LIVE")});

    arrived.clear();
    QVERIFY(
        writer.overwriteRow(QStringLiteral("LIVE"), 1, makeRow(QStringLiteral("LIVE"), QStringLiteral("two"))).ok());
    QTRY_VERIFY_WITH_TIMEOUT(!arrived.isEmpty(), 1000);
    const SharedChanges changes = arrived.takeFirst().at(0).value<SharedChanges>();
    // An overwrite reports just the affected row's id as changed and no move, so a view can update
    // that row in place.
    QCOMPARE(changes.changed, std::vector<qint64>{reader.row(0).id}); // a row to update in place
    QVERIFY(!changes.moved);
    QCOMPARE(reader.row(0).cells[1], QStringLiteral("two"));

    // The delete names the row in lower case and gives version 2, reached by the overwrite.
    QVERIFY(writer.deleteRow(QStringLiteral("live"), 2).ok());
    QTRY_COMPARE_WITH_TIMEOUT(reader.rowCount(), 0, 1000);
}

void TestSharedTable::lostConnection()
{
    SharedTable table, other;
    openTable(table, QStringLiteral("lost"));
    // Short heartbeat and retry intervals let the loss and the reconnect happen within the QTRY
    // timeouts.
    table.setHeartbeatInterval(100);
    table.setRetryInterval(100);
    QSignalSpy lost(&table, &SharedTable::connectionLost);
    QSignalSpy back(&table, &SharedTable::reconnected);

    QVERIFY(m_server.stop());
    // QTRY_COMPARE waits up to its default five seconds for the heartbeat to notice.
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!table.isConnected());
    // While away, a command returns Disconnected at once; it is not kept to send later, and
    // WHILE_AWAY never appears.
    QCOMPARE(table.addRow(makeRow(QStringLiteral("WHILE_AWAY"))).status, SharedResult::Status::Disconnected);

    QVERIFY2(m_server.restart(), qPrintable(m_server.log()));
    // other connects to the restarted server and adds a row before table has reconnected.
    openTable(other, QStringLiteral("lost"));
    QVERIFY(other.addRow(makeRow(QStringLiteral("MEANWHILE"))).ok());
    // Retries every 100 ms may fail several times, yet reconnected fires once and connectionLost
    // stays at one.
    QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 10000);
    QCOMPARE(lost.count(), 1);                                        // told once
    QCOMPARE(codes(table), QStringList{QStringLiteral("MEANWHILE")}); // what happened meanwhile came in
    QVERIFY(table.addRow(makeRow(QStringLiteral("AFTER"))).ok());

    // A connection the server ends (an administrator, a restart) is found by the next command.
    adminQuery(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                              "application_name = 'quillform' AND pid <> pg_backend_pid()"));
    // This command fails, and the failure itself emits connectionLost, with no heartbeat needed.
    QVERIFY(!table.addRow(makeRow(QStringLiteral("CUT"))).ok());
    QCOMPARE(lost.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(back.count(), 2, 10000);
    // Adding the same code succeeds, which shows the failed attempt stored nothing.
    QVERIFY(table.addRow(makeRow(QStringLiteral("CUT"))).ok());
}

namespace {

// One applied command, as the replay needs it.
struct Applied {
    // One of "add", "overwrite", "delete", "headings", "reorder" or "import", as the replay in
    // fourClients reads it.
    QString kind;
    QStringList keys;             // the codes it names (for reorder: the new order)
    std::vector<Table::Row> rows; // the rows it wrote
    std::vector<int> versions;    // the expected versions (import)
};

// One of the four clients: random commands on what it last fetched (which may be stale on purpose).
struct Client {
    // Each client seeds its own generator, so the four make different but repeatable command
    // sequences.
    int seed = 0;
    SharedLocation location;
    QString error;
    // Keyed by the change number the server gave the command; the four maps together must cover 1
    // to N.
    std::map<qint64, Applied> applied; // by change number
    int conflicts = 0;
    QStringList finalContents;
    // Shared by all four clients; each adds one when its commands are done, and each waits for
    // four before its last fetch.
    QAtomicInt *finished = nullptr; // how many clients made all their commands

    // Runs on its own thread with its own SharedTable and therefore its own connection. A failed
    // open still counts the client as finished, so the others do not wait forever; its error is
    // reported later.
    void run()
    {
        SharedTable table;
        if (!table.open(location, &error)) {
            finished->fetchAndAddOrdered(1);
            return;
        }
        // pick(n) returns 0 to n-1, using the remainder of the generator's output.
        std::mt19937 generator{unsigned(seed)};
        const auto pick = [&generator](int n) { return int(generator() % unsigned(n)); };
        // Stops at the first unexpected result. Otherwise 250 steps, making 1000 commands across
        // four clients.
        for (int step = 0; step < 250 && error.isEmpty(); ++step) {
            // Half the steps act without fetching, so the client's view is often stale and
            // conflicts are expected.
            if (pick(2) == 0)
                table.fetchChanges();
            // Thirty codes, c0 to c29, shared by all clients. Half the writes use the upper-case
            // form, which folds to the same code.
            const QString code = QStringLiteral("c%1").arg(pick(30));
            // The detail names the client and step, for example "s2 17", so every written row is
            // distinct.
            const Table::Row values =
                makeRow(pick(2) ? code : code.toUpper(), QStringLiteral("s%1 %2").arg(seed).arg(step));
            const int index = table.indexOfCode(code);
            // A code missing from the view gets version 1, a guess that the server checks like any
            // other stale version.
            const int version = index < 0 ? 1 : table.row(index).version;
            Applied what;
            SharedResult result;
            // pick(10) chooses the command: 0–2 add, 3–5 overwrite, 6–7 delete, 8 reorder and 9
            // headings or import.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                what = {"add", {code}, {values}, {}};
                result = table.addRow(values);
                break;
            case 3:
            case 4:
            case 5:
                what = {"overwrite", {code}, {values}, {}};
                result = table.overwriteRow(code, version, values);
                break;
            case 6:
            case 7:
                what = {"delete", {code}, {}, {}};
                result = table.deleteRow(code, version);
                break;
            case 8: {
                std::vector<SharedTable::Placement> order;
                // Reverses the client's view of the rows. keys keeps the folded codes in the new
                // order for the replay.
                for (int i = table.rowCount() - 1; i >= 0; --i) {
                    what.keys << SharedTable::foldedCode(table.code(i));
                    order.push_back({table.row(i).id, table.row(i).version});
                }
                what.kind = "reorder";
                result = table.reorder(order);
                break;
            }
            default: {
                const QString second = QStringLiteral("c%1").arg(pick(30));
                const int secondIndex = table.indexOfCode(second);
                // An import cannot name one code twice, so when both picks fold alike the step
                // changes the headings instead.
                if (SharedTable::foldedCode(second) == SharedTable::foldedCode(code)) {
                    what = {"headings", {}, {values}, {}};
                    result = table.setHeadings(values, table.headingsVersion());
                    break;
                }
                // A code missing from the view is imported as new (version 0); a known one uses
                // its known version.
                what = {"import",
                        {code, second},
                        {values, makeRow(second, values[1])},
                        {index < 0 ? 0 : version, secondIndex < 0 ? 0 : table.row(secondIndex).version}};
                result = table.importRows({{what.rows[0], what.versions[0]}, {what.rows[1], what.versions[1]}});
            }
            }
            // Done commands are kept by change number, and conflicts that name at least one row
            // are counted. Any other result, such as Refused, Disconnected or an empty conflict,
            // becomes the client's error and ends its loop.
            if (result.status == SharedResult::Status::Done)
                applied[result.change] = what;
            else if (result.status == SharedResult::Status::Conflict && !result.conflicts.empty())
                ++conflicts;
            else
                error = QStringLiteral("step %1 (%2): %3").arg(step).arg(what.kind, result.message);
        }
        // The last look once every client is done.
        finished->fetchAndAddOrdered(1);
        // loadAcquire pairs with fetchAndAddOrdered, so every client's last fetch comes after all
        // commands of all four.
        while (finished->loadAcquire() < 4)
            QThread::msleep(10);
        if (table.fetchChanges())
            finalContents = contents(table);
        else if (error.isEmpty())
            error = QStringLiteral("the last fetch failed");
    }
};

} // namespace

void TestSharedTable::fourClients()
{
    const SharedLocation location = locationOf(QStringLiteral("four"));
    {
        SharedTable creator; // the schema first, so the clients only open it
        openTable(creator, QStringLiteral("four"));
    }
    // The vector is sized once and never grows, so the references the thread lambdas capture stay
    // valid.
    std::vector<Client> clients(4);
    QAtomicInt finished;
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i].seed = int(i) + 1;
        clients[i].location = location;
        clients[i].finished = &finished;
        // QThread::create runs the lambda on a new thread; the unique_ptr deletes each thread
        // after it has been waited for.
        threads.emplace_back(QThread::create([&client = clients[i]] { client.run(); }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(240000));

    // Replays every applied command in the order of its change number onto an empty table.
    std::map<qint64, Applied> all;
    int conflicts = 0;
    for (const Client &client : clients) {
        QVERIFY2(client.error.isEmpty(), qPrintable(client.error));
        // A change number belongs to one command only, so merging the four maps loses nothing. The
        // size check below proves it.
        all.insert(client.applied.begin(), client.applied.end());
        conflicts += client.conflicts;
    }
    // Four clients times 250 steps: every command was either applied or reported as a conflict.
    QCOMPARE(int(all.size()) + conflicts, 1000);       // every command applied or told as a conflict
    // Distinct positive numbers whose largest equals their count are exactly 1 to N. For example,
    // 612 applied commands must end at change 612.
    QCOMPARE(all.rbegin()->first, qint64(all.size())); // change numbers 1..N: none lost, none twice
    QVERIFY(conflicts > 0);
    qInfo("%d commands applied, %d told as conflicts", int(all.size()), conflicts);

    // Replays the applied commands as a list of rows with versions. Headings start as a new
    // table's, the code heading at version 1.
    std::vector<std::pair<Table::Row, int>> model;
    std::pair<Table::Row, int> headings = {makeRow(Table::kCodeHeading), 1};
    // Matches by folded code, as the server does. The replay relies on each applied command naming
    // a row that exists at that point.
    const auto find = [&model](const QString &code) {
        return std::find_if(model.begin(), model.end(), [&](const auto &row) {
            return SharedTable::foldedCode(row.first[0]) == SharedTable::foldedCode(code);
        });
    };
    for (const auto &[change, what] : all) {
        if (what.kind == QLatin1String("add")) {
            model.push_back({what.rows[0], 1});
        } else if (what.kind == QLatin1String("overwrite")) {
            // An overwrite replaces all cells, including a new letter case, and raises the version
            // by one.
            const auto row = find(what.keys[0]);
            *row = {what.rows[0], row->second + 1};
        } else if (what.kind == QLatin1String("delete")) {
            model.erase(find(what.keys[0]));
        } else if (what.kind == QLatin1String("headings")) {
            headings = {what.rows[0], headings.second + 1};
        } else if (what.kind == QLatin1String("reorder")) {
            // A reorder was only applied when it listed every row, so rebuilding from its keys
            // keeps all rows.
            std::vector<std::pair<Table::Row, int>> reordered;
            for (const QString &key : what.keys)
                reordered.push_back(*find(key));
            model.swap(reordered);
        } else {
            // Import rows with version 0 are appended at version 1; the others take the given
            // version plus one. For example versions {0, 3} append one row at v1 and set the other
            // to v4.
            for (size_t i = 0; i < what.rows.size(); ++i) {
                if (what.versions[i] == 0)
                    model.push_back({what.rows[i], 1});
                else
                    *find(what.rows[i][0]) = {what.rows[i], what.versions[i] + 1};
            }
        }
    }
    SharedTable fresh;
    openTable(fresh, QStringLiteral("four"));
    // Built in the same text form as contents(), so one comparison covers headings, order, cells
    // and versions.
    QStringList replayed = {QStringLiteral("headings v%1: ").arg(headings.second) +
                            QStringList(headings.first.begin(), headings.first.end()).join(QLatin1Char('|'))};
    for (const auto &[cells, version] : model)
        replayed << QStringLiteral("v%1: ").arg(version) +
                        QStringList(cells.begin(), cells.end()).join(QLatin1Char('|'));
    QCOMPARE(contents(fresh), replayed);
    // Each client's last fetched view equals what a fresh connection reads.
    for (const Client &client : clients)
        QCOMPARE(client.finalContents, contents(fresh));
}

namespace {

// Every cell of the Table, for comparing two windows' Tables and the server's.
QStringList cells(const Table &table)
{
    // TableRows::of yields the headings row first, then the data rows, matching serverCells.
    QStringList list;
    for (const Table::Row &row : TableRows::of(table))
        list << QStringList(row.begin(), row.end()).join(QLatin1Char('|'));
    return list;
}

QStringList serverCells(const SharedTable &table)
{
    // Headings come first, so the list lines up with cells() of a window's Table.
    QStringList list = {QStringList(table.headings().begin(), table.headings().end()).join(QLatin1Char('|'))};
    for (int i = 0; i < table.rowCount(); ++i) {
        const Table::Row row = table.row(i).cells;
        list << QStringList(row.begin(), row.end()).join(QLatin1Char('|'));
    }
    return list;
}

int rowOf(const DocumentService &service, const QString &code)
{
    // Searches from row 1, since row 0 of a window's Table holds the headings; the result is the
    // row index used by the document calls.
    return TableFind::findCode(service.document().table(), code, 1, true);
}

} // namespace

void TestSharedTable::documentsFollowEachOther()
{
    // Each ScriptedPrompts records what its service asked or reported, in asked.
    ScriptedPrompts mineAsked, theirsAsked;
    DocumentService mine(mineAsked), theirs(theirsAsked);
    openDocument(mine, QStringLiteral("follow"));
    openDocument(theirs, QStringLiteral("follow"));
    Document &doc = mine.document();
    // Writes through the service to the row targetFor picks for that code, as the window does for
    // a typed code.
    const auto add = [&](const QString &code, const QString &detail) {
        QVERIFY(mine.writeRow(mine.targetFor(code).row, makeRow(code, detail)));
    };
    // Each command as the window gives it; the other window and the server must show the same Table after it.
    const std::vector<std::pair<QString, std::function<void()>>> commands = {
        {"add", [&] { add("P1", "one"), add("P2", "two"), add("P3", "three"), add("P4", "four"); }},
        {"overwrite", [&] { add("P2", "two again"); }},
        {"headings",
         [&] {
             doc.setHeadings({"Name", "Town"});
         }},
        {"delete", [&] { QVERIFY(doc.deleteRow(rowOf(mine, "P1"))); }},
        {"undo delete puts it back in its place", [&] { doc.undoStack().undo(); }},
        {"sort",
         [&] {
             // The new order is given as row indexes, here the four rows reversed.
             QVERIFY(doc.reorderRows({3, 2, 1, 0}));
         }},
        {"delete scattered rows",
         [&] {
             QVERIFY(doc.deleteRows({1, 3}));
         }},
        {"undo them", [&] { doc.undoStack().undo(); }},
        {"redo", [&] { doc.undoStack().redo(); }},
        {"undo", [&] { doc.undoStack().undo(); }},
        {"paste",
         [&] {
             // Overwrites P3 and P4 and appends P5 in one write, labelled "Paste".
             QVERIFY(doc.writeRows(
                 {{rowOf(mine, "P3"), makeRow("P3", "pasted")}, {rowOf(mine, "P4"), makeRow("P4", "too")}},
                 {makeRow("P5", "new")}, "Paste"));
         }},
        {"undo sort and paste", [&] { doc.undoStack().undo(), doc.undoStack().undo(), doc.undoStack().undo(); }},
    };
    SharedTable server;
    openTable(server, QStringLiteral("follow"));
    for (const auto &command : commands) {
        // The other window stands on P3: it stays on P3 whatever comes or goes around it.
        Table &other = theirs.document().table();
        const int p3 = rowOf(theirs, "P3");
        if (p3 > 0)
            other.setCurrentCell(p3, 4);
        command.second();
        // In shared mode each command is written to the server straight away, so the document
        // never counts as modified.
        QVERIFY2(!doc.isModified(), qPrintable(command.first)); // nothing to save: the server has it
        // Waits up to two seconds for the other window's Table to match this one cell for cell.
        QTRY_COMPARE_WITH_TIMEOUT(cells(other), cells(doc.table()), 2000);
        QVERIFY(server.fetchChanges());
        // A separate connection's fetched rows, headings first, equal this window's Table.
        QCOMPARE(serverCells(server), cells(doc.table()));
        if (p3 > 0)
            QCOMPARE(other.cell(other.row(), 0), QStringLiteral("P3"));
    }
    QStringList expected;
    for (const auto &[code, detail] : {std::pair("P1", "one"), {"P2", "two again"}, {"P3", "three"}, {"P4", "four"}}) {
        const Table::Row row = makeRow(code, detail);
        expected << QStringList(row.begin(), row.end()).join(QLatin1Char('|'));
    }
    // mid(1) drops the headings entry. After the final undos the rows are the four added rows, in
    // their added order, with P2's overwrite kept.
    QCOMPARE(cells(doc.table()).mid(1), expected);
    QVERIFY2(mineAsked.asked.isEmpty(), qPrintable(mineAsked.asked.join(", ")));

    // An old sort undone after someone else added a row is told, and changes nothing.
    QVERIFY(doc.reorderRows({1, 0, 2, 3}));
    QVERIFY(theirs.writeRow(theirs.targetFor("P9").row, makeRow("P9")));
    QTRY_COMPARE(doc.table().dataRowCount(), 5);
    const QStringList before = cells(doc.table());
    doc.undoStack().undo();
    QCOMPARE(cells(doc.table()), before);
    // Refusals are recorded as "refused: " followed by the message shown.
    QCOMPARE(mineAsked.asked, QStringList{"refused: Someone else added or deleted rows since; the order was not "
                                          "changed. Sort again."});
}

void TestSharedTable::documentConflicts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("takeTheirs");
    // Six commands, each with both answers, make twelve rows tagged like "overwrite, keep mine".
    for (const char *command : {"overwrite", "delete", "undo", "headings", "details shown", "import"}) {
        QTest::addRow("%s, keep mine", command) << command << false;
        QTest::addRow("%s, take theirs", command) << command << true;
    }
}

void TestSharedTable::documentConflicts()
{
    QFETCH(QString, command);
    QFETCH(bool, takeTheirs);
    // The table name comes from the tag, with non-word characters replaced by underscores and the
    // result cut to 40 characters.
    const QString name =
        QStringLiteral("conflict_%1").arg(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_").left(40);
    ScriptedPrompts mineAsked, theirsAsked;
    // The scripted answer to the conflict question: take the other side's version, or keep this
    // window's.
    mineAsked.takeTheirs = takeTheirs;
    DocumentService mine(mineAsked), theirs(theirsAsked);
    openDocument(mine, name);
    openDocument(theirs, name);
    Document &doc = mine.document();
    QVERIFY(mine.writeRow(mine.targetFor("P1").row, makeRow("P1", "base")));
    QVERIFY(mine.writeRow(mine.targetFor("P2").row, makeRow("P2", "base")));
    // P1 as this window shows it before the other change, used by "details shown" as the row the
    // dialog started from.
    const Table::Row shown = doc.table().rowAt(rowOf(mine, "P1"));
    QTRY_COMPARE(theirs.document().table().dataRowCount(), 2);
    // The undo count after the two adds, the baseline for the history checks.
    const int steps = doc.undoStack().count();

    // Someone else changes P1 (and the headings); this window has not heard of it yet when it acts.
    theirs.document().setHeadings({"Theirs"});
    QVERIFY(theirs.writeRow(rowOf(theirs, "P1"), makeRow("P1", "theirs")));
    Table::Row wanted = makeRow("P1", "mine");
    bool done = false;
    if (command == "overwrite")
        done = mine.writeRow(rowOf(mine, "P1"), wanted);
    else if (command == "import") // P2 goes through; P1 is settled
        done =
            doc.writeRows({{rowOf(mine, "P1"), wanted}, {rowOf(mine, "P2"), makeRow("P2", "mine too")}}, {}, "Import");
    else if (command == "delete")
        done = doc.deleteRow(rowOf(mine, "P1"));
    else if (command == "headings")
        done = (doc.setHeadings({"Mine"}), true), wanted = doc.table().rowAt(0);
    else if (command == "details shown") {
        // Here the other change has already reached this window. Passing the row as first shown
        // still lets the write detect the conflict.
        QTRY_COMPARE(doc.table().cell(rowOf(mine, "P1"), 1), QStringLiteral("theirs")); // arrived while open
        done = mine.writeRow(rowOf(mine, "P1"), wanted, &shown);
    } else { // undo of this window's Add of P2 after someone changed P2
        // Theirs overwrites P2, so undoing mine's add of P2 deletes an outdated version. wanted is
        // emptied because no row is being written.
        QVERIFY(theirs.writeRow(rowOf(theirs, "P2"), makeRow("P2", "theirs")));
        doc.undoStack().undo();
        wanted = Table::Row{};
    }
    // The outcome is judged by the prompt and the server's contents, not by the return value.
    Q_UNUSED(done);
    // Every row raises exactly one conflict question.
    QCOMPARE(mineAsked.asked, QStringList{"conflicts 1"});
    SharedTable server;
    openTable(server, name);
    // Theirs catches up with the server; mine must already match it once the conflict is settled.
    QTRY_COMPARE(cells(theirs.document().table()), serverCells(server));
    QCOMPARE(cells(doc.table()), serverCells(server));
    const QString code = command == "undo" ? QStringLiteral("P2") : QStringLiteral("P1");
    // The position in cells(): the server's row index plus one, because the headings come first,
    // or 0 for the headings.
    const int stored = command == "headings" ? 0 : server.indexOfCode(code) + 1;
    if (takeTheirs) {
        // Nothing of this window's change reached the server, and the history did not take it.
        QCOMPARE(command == "headings" ? server.headings()[1] : server.row(stored - 1).cells[1],
                 command == "headings" ? QStringLiteral("Theirs") : QStringLiteral("theirs"));
        // Take theirs leaves the history alone, with two exceptions. The refused undo removes its
        // step, and the import keeps one step for P2, which went through.
        QCOMPARE(doc.undoStack().count(), command == "undo" ? steps - 1 : command == "import" ? steps + 1 : steps);
    } else if (command == "delete" || command == "undo") {
        // Keep mine repeats the delete at the current version, so the row is gone.
        QCOMPARE(server.indexOfCode(code), -1);
    } else {
        // Keep mine writes this window's values over the other change, and both sides then show
        // them.
        QCOMPARE(cells(doc.table()).at(stored), QStringList(wanted.begin(), wanted.end()).join(QLatin1Char('|')));
    }
}

void TestSharedTable::documentOffline()
{
    ScriptedPrompts asked;
    DocumentService service(asked);
    openDocument(service, QStringLiteral("offline"));
    // The service's own SharedTable is given short intervals so loss and reconnect happen quickly.
    SharedTable &table = service.sharedSession()->sharedTable();
    table.setHeartbeatInterval(100);
    table.setRetryInterval(100);
    // Each emission carries whether the service is connected: false on loss, true on return.
    QSignalSpy connection(&service, &DocumentService::sharedConnectionChanged);
    QVERIFY(service.writeRow(service.targetFor("P1").row, makeRow("P1")));

    QVERIFY(m_server.stop());
    QTRY_COMPARE(connection.count(), 1);
    QCOMPARE(connection.at(0).at(0).toBool(), false);
    // Refused while away: the Table and its history stay as they were, and the user is told why.
    const QStringList before = cells(service.document().table());
    // The return value is not checked; what matters is that nothing changed and the user was told.
    service.writeRow(service.targetFor("P2").row, makeRow("P2"));
    QCOMPARE(cells(service.document().table()), before);
    // Only P1's add is in the history; the refused write left no step.
    QCOMPARE(service.document().undoStack().count(), 1);
    QCOMPARE(asked.asked.size(), 1);
    QVERIFY(asked.asked.at(0).startsWith("refused: The connection to the server is lost"));

    QVERIFY2(m_server.restart(), qPrintable(m_server.log()));
    QTRY_COMPARE_WITH_TIMEOUT(connection.count(), 2, 10000);
    QCOMPARE(connection.at(1).at(0).toBool(), true);
    // Once the connection is back, the same write succeeds and the Table holds two rows.
    QVERIFY(service.writeRow(service.targetFor("P2").row, makeRow("P2")));
    QCOMPARE(service.document().table().dataRowCount(), 2);
}

void TestSharedTable::saveAsSharedAndBack()
{
    // The folder and its files are removed when the test ends.
    QTemporaryDir folder;
    ScriptedPrompts asked;
    DocumentService service(asked);
    Document &doc = service.document();
    doc.setHeadings({"Name"});
    QVERIFY(service.writeRow(service.targetFor("A1").row, makeRow("A1", "first")));
    QVERIFY(service.writeRow(service.targetFor("a2").row, makeRow("a2", "second")));
    // Text that an array literal or a statement would take apart, sent with the others in one go.
    Table::Row awkward = makeRow("Q\"{1}", "a\\b, \"c\" {d} NULL");
    // Cell 2 mixes accented letters, the euro sign and single quotes with the braces, backslash
    // and NULL word of the row.
    awkward[2] = QStringLiteral("caf\u00e9 \u20ac5 'x'");
    QVERIFY(service.writeRow(service.targetFor(awkward[0]).row, awkward));
    const QStringList before = cells(doc.table());

    const QString location = m_server.location(QStringLiteral("copied"));
    // The whole local Table is copied to a new server table, and the document then follows that
    // table.
    QVERIFY(service.saveAsShared(location).ok());
    QVERIFY(service.isShared());
    QVERIFY(!doc.isModified());
    // The document's name becomes the location's display form, as location() checks that form.
    QCOMPARE(doc.fileName(), SharedLocation::parse(location).toDisplayString());
    QCOMPARE(cells(doc.table()), before);
    QVERIFY(service.save(location).ok()); // the server has it all: nothing to do
    // A table that holds rows is not written over.
    ScriptedPrompts otherAsked;
    DocumentService other(otherAsked);
    // A new, empty service aims at the same, now filled, table and is refused without changing it.
    const DocumentService::SaveResult again = other.saveAsShared(location);
    QVERIFY(!again.ok());
    QVERIFY2(again.write.error.contains("already holds rows"), qPrintable(again.write.error));

    // The command line reads it as it reads a form file, and makes a new shared table from a CSV file.
    QString errors;
    QTextStream err(&errors);
    const QString csv = folder.filePath("copied.csv");
    // The command line exports the shared table to CSV, then builds the table "imported" from that
    // file. A second import into it fails because it already holds rows.
    QCOMPARE(CsvCommand::exportCsv(location, csv, {}, err), int(CsvCommand::kSuccess));
    const QString imported = m_server.location(QStringLiteral("imported"));
    QCOMPARE(CsvCommand::importCsv(csv, imported, {}, err), int(CsvCommand::kSuccess));
    QCOMPARE(CsvCommand::importCsv(csv, imported, {}, err), int(CsvCommand::kFileError));
    QVERIFY(errors.contains("already holds rows"));
    // The service whose save was refused can still open the imported table, which matches the
    // original cells.
    openDocument(other, QStringLiteral("imported"));
    QCOMPARE(cells(other.document().table()), before);

    // Save As a form file: the Table is that file's again.
    const QString file = folder.filePath("copied.fdb");
    // Saving to a file ends shared mode, and the file holds exactly the Table's rows.
    QVERIFY(service.save(file).ok());
    QVERIFY(!service.isShared());
    QCOMPARE(TableRows::fromFileBytes(TestFiles::readBytes(file)), TableRows::of(doc.table()));
    // Now the document is a file again, so an edit marks it modified.
    QVERIFY(service.writeRow(service.targetFor("A3").row, makeRow("A3")));
    QVERIFY(doc.isModified());
}

void TestSharedTable::windows()
{
    // Each platform answers the dialogs and questions queued on it. clean() reports whether every
    // expected one came and nothing unexpected did.
    ScriptedPlatform minePlatform, theirsPlatform;
    MainWindow mine(minePlatform), theirs(theirsPlatform);
    // The location as typed into the dialog: the server's socket folder, its database, user and a table.
    const auto where = [this](ScriptedPlatform &platform) {
        platform.expectDialog("SharedTableDialog", [this](QDialog &dialog) {
            auto &d = static_cast<SharedTableDialog &>(dialog);
            d.hostEdit()->setText(m_server.socketFolder());
            d.databaseEdit()->setText(PostgresServer::database());
            d.userEdit()->setText(PostgresServer::user());
            d.tableEdit()->setText(QStringLiteral("windows"));
            QVERIFY(d.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
            d.accept();
        });
    };
    // Queues the answer for the details dialog. It first runs meanwhile if given, then fills every
    // column from typed and presses Add.
    const auto details = [](ScriptedPlatform &platform, const Table::Row &typed,
                            const std::function<void()> &meanwhile) {
        platform.expectDialog("DetailsDialog", [=](QDialog &dialog) {
            auto &d = static_cast<DetailsDialog &>(dialog);
            if (meanwhile)
                meanwhile();
            for (int col = 0; col < Table::kColumns; ++col)
                d.detailBoxes()[size_t(col)]->setText(typed[size_t(col)]);
            d.addClicked();
        });
    };
    // P1 is entered in a window that is not yet shared; mine then saves it as the shared table and
    // theirs opens it.
    details(minePlatform, makeRow("P1", "first"), {});
    mine.newDetails();
    where(minePlatform);
    TestActions::trigger(mine, "actionSaveAsShared");
    where(theirsPlatform);
    TestActions::trigger(theirs, "actionOpenShared");
    QVERIFY2(minePlatform.clean() && theirsPlatform.clean(),
             qPrintable(minePlatform.problems() + theirsPlatform.problems()));
    QCOMPARE(cells(theirs.table()), cells(mine.table()));
    QVERIFY(theirs.windowTitle().contains("table=windows"));
    QCOMPARE(theirs.statusLine()->connectionLabel()->text(), QStringLiteral("Shared table"));

    // A change in one window shows in the other within a second, on the row it stands on.
    details(theirsPlatform, makeRow("P2", "second"), {});
    theirs.newDetails();
    QTRY_COMPARE_WITH_TIMEOUT(mine.table().dataRowCount(), 2, 1000);
    QCOMPARE(mine.table().cell(2, 1), QStringLiteral("second"));

    // Someone else changes P1 while this window's Details shows it: Add shows both, and Keep mine wins.
    mine.table().setCurrentCell(1, 0);
    // While mine's dialog is open, another connection overwrites P1, and the change reaches mine's
    // Table before Add is pressed.
    details(minePlatform, makeRow("P1", "mine"), [&] {
        SharedTable other;
        openTable(other, QStringLiteral("windows"));
        QVERIFY(other.overwriteRow("P1", other.row(0).version, makeRow("P1", "someone else")).ok());
        QTRY_COMPARE(mine.table().cell(1, 1), QStringLiteral("someone else"));
    });
    // P1 already exists, so the dialog first asks to overwrite (answered Yes). The conflict dialog
    // follows, where Keep mine is chosen.
    minePlatform.expectQuestion(DetailsDialog::kOverwriteQuestion, QStringLiteral("Over Write?"), quill::Answer::Yes);
    minePlatform.expectDialog("ConflictDialog", [](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Changed by Someone Else"));
        static_cast<ConflictDialog &>(dialog).keepMineButton()->click();
    });
    mine.editDetails();
    QVERIFY2(minePlatform.clean(), qPrintable(minePlatform.problems()));
    // Mine's values win and reach theirs within a second.
    QTRY_COMPARE_WITH_TIMEOUT(theirs.table().cell(1, 1), QStringLiteral("mine"), 1000);

    // A lost connection: said in the status bar and once in a message; changes wait until it is back.
    theirsPlatform.expectMessageContaining({"The connection to the server of the shared table is lost"},
                                           QStringLiteral("Connection Lost"), quill::MessageIcon::Warning);
    QVERIFY(m_server.stop());
    // The status bar reports the loss, and the queued message must have been shown.
    QTRY_VERIFY_WITH_TIMEOUT(theirs.statusLine()->connectionLabel()->text().startsWith("Connection lost"), 10000);
    QTRY_VERIFY(theirsPlatform.clean());
    QVERIFY2(m_server.restart(), qPrintable(m_server.log()));
    // After the restart the status bar returns to "Shared table" within ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(theirs.statusLine()->connectionLabel()->text(), QStringLiteral("Shared table"), 10000);
}

QUILL_TEST_MAIN(TestSharedTable)
#include "tst_sharedtable.moc"
