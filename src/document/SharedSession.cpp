/*
 * Shows a server-held shared table in the Document and turns the user's commands into edits on it.
 * open() and create() fill the Table through showLoaded(), which makes this session the Document's
 * store and records each data row's server id and version in m_ids and m_versions. From then on,
 * changes reported by the SharedTable are brought into the Table by sync(). A command's steps go
 * through commit(), which builds a Plan with plan(), asks the user to settle any conflicts, and
 * sends the edits with applyEdits().
 */
#include "document/SharedSession.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// Marks the heading row in the same forced and dropped key lists that otherwise hold folded row
// codes.
const QString kHeadingsKey = QStringLiteral("\n"); // the heading row's key among the codes

// Rows are matched by their folded code, so codes that fold alike count as one row in conflicts
// and choices.
QString codeKey(const QString &code)
{
    return SharedTable::foldedCode(code);
}

} // namespace

SharedSession::SharedSession(Document &document, DocumentPrompts &prompts, QObject *parent)
    : QObject(parent), m_document(document), m_prompts(prompts)
{
    // The SharedTable asks for a password through the prompts, showing the location in display
    // form.
    m_shared.setPasswordProvider([this](const SharedLocation &location, const QString &message) {
        return m_prompts.sharedPassword(location.toDisplayString(), message);
    });
    // Every change reported by the server is brought into the shown Table right away.
    connect(&m_shared, &SharedTable::changesArrived, this, [this] { sync(); });
    connect(&m_shared, &SharedTable::connectionLost, this,
            [this](const QString &reason) { emit connectionChanged(false, reason); });
    connect(&m_shared, &SharedTable::reconnected, this, [this] { emit connectionChanged(true, QString()); });
    // The server keeps every change as it is made: there is never anything to save.
    connect(&m_document.undoStack(), &QUndoStack::indexChanged, this, [this] {
        // Only while this session is the Document's store: then the undo stack is marked clean
        // after every step, so the Table never shows unsaved changes.
        if (m_document.store() == this)
            m_document.undoStack().setClean();
    });
}

SharedSession::~SharedSession()
{
    // Detaches the Document from this session so it does not keep a store that no longer exists.
    if (m_document.store() == this)
        m_document.setStore(nullptr);
}

bool SharedSession::open(const SharedLocation &location, QString *error)
{
    if (!m_shared.open(location, error))
        return false;
    showLoaded();
    return true;
}

bool SharedSession::create(const SharedLocation &location, QString *error)
{
    if (!m_shared.open(location, error))
        return false;
    // A new shared table must start empty; otherwise the connection is closed and an error is
    // returned.
    if (m_shared.rowCount() > 0) {
        *error =
            tr("The shared table \"%1\" already holds rows. Choose the name of a new table.").arg(location.table());
        m_shared.close();
        return false;
    }
    const Table &table = m_document.table();
    std::vector<SharedEdit> edits;
    // One edit for the heading row plus one Insert for each data row.
    edits.reserve(size_t(table.dataRowCount()) + 1);
    SharedEdit headings;
    headings.kind = SharedEdit::Kind::Headings;
    // The heading edit carries the version just read, so a write by someone else in between comes
    // back as Conflict.
    headings.expectedVersion = m_shared.headingsVersion();
    headings.values = table.rowAt(Table::kHeadingRow);
    edits.push_back(headings);
    // Data rows are numbered from 1, as row 0 is the heading row.
    for (int row = 1; row <= table.dataRowCount(); ++row) {
        SharedEdit insert;
        insert.kind = SharedEdit::Kind::Insert;
        insert.values = table.rowAt(row);
        edits.push_back(std::move(insert));
    }
    const SharedResult result = m_shared.applyEdits(std::move(edits));
    if (!result.ok()) {
        *error = result.status == SharedResult::Status::Conflict
                     ? tr("Someone else wrote to the shared table \"%1\" meanwhile. Choose the name of a new table.")
                           .arg(location.table())
                     : result.message;
        // On any failure the connection is closed, so the session is left with nothing open.
        m_shared.close();
        return false;
    }
    // Fetches the rows as the server now holds them, ids and versions included, before they are
    // shown.
    m_shared.fetchChanges();
    showLoaded();
    return true;
}

void SharedSession::showLoaded()
{
    // Builds the Table as the heading row, then the server's rows in server order, then one blank
    // trailing row.
    const RowStore &rows = m_shared.rows();
    const size_t count = rows.size();
    RowStore store;
    // The two extra rows are the heading row and the trailing blank row.
    store.reserve(count + 2);
    store.resize(1);
    store.setRow(0, m_shared.headings());
    // m_ids and m_versions are indexed by data row minus one, and sync() and plan() rely on this.
    m_ids.resize(count);
    m_versions.resize(count);
    for (size_t i = 0; i < count; ++i) {
        store.appendRowOf(rows, i);
        m_ids[i] = m_shared.id(int(i));
        m_versions[i] = m_shared.version(int(i));
    }
    store.appendBlank();
    m_headingsVersion = m_shared.headingsVersion();
    m_document.load(std::move(store), m_shared.location().toDisplayString());
    // Set after load(), so the clean-marking and sync() only act once the Table holds the shared
    // rows.
    m_document.setStore(this);
}

void SharedSession::refresh()
{
    m_shared.fetchChanges(); // what changed arrives through changesArrived, which syncs the Table
}

void SharedSession::sync()
{
    // Ignores news until showLoaded() has made this session the store.
    if (m_document.store() != this)
        return; // not shown yet (or no longer)
    Table &table = m_document.table();
    const int col = table.col();
    int row = table.row();
    const bool onTrailing = row == table.trailingRow();
    // Remembers the current record by its id so the cursor can follow it if its row moves; 0 when
    // the cursor is not on a data row.
    const qint64 currentId = table.isDataRow(row) ? m_ids[size_t(row - 1)] : 0;

    if (m_shared.headingsVersion() != m_headingsVersion) {
        table.writeRow(Table::kHeadingRow, m_shared.headings());
        m_headingsVersion = m_shared.headingsVersion();
    }
    const int count = m_shared.rowCount();
    // The row set and order are compared by id; only when they differ are rows removed, added or
    // reordered.
    bool sameRows = int(m_ids.size()) == count;
    for (int i = 0; sameRows && i < count; ++i)
        sameRows = m_ids[size_t(i)] == m_shared.id(i);
    if (!sameRows) {
        // Rows gone, from the bottom up, a run at a time.
        for (int i = int(m_ids.size()) - 1; i >= 0;) {
            // Going from the bottom keeps the lower indexes valid. Example: ids [10,11,12,13] with
            // 11 and 12 gone leaves i=2, first=1, so takeRows(2, 2) takes Table rows 2 and 3.
            if (m_shared.indexOfId(m_ids[size_t(i)]) >= 0) {
                --i;
                continue;
            }
            int first = i;
            while (first > 0 && m_shared.indexOfId(m_ids[size_t(first - 1)]) < 0)
                --first;
            // Table rows are one above the index in m_ids.
            table.takeRows(first + 1, i - first + 1);
            m_ids.erase(m_ids.begin() + first, m_ids.begin() + i + 1);
            m_versions.erase(m_versions.begin() + first, m_versions.begin() + i + 1);
            i = first - 1;
        }
        // Rows new here go after the last, then every row takes its place.
        QHash<qint64, int> local;
        // Maps each id to its position in m_ids after the removals; new ids get the positions
        // after the last row.
        local.reserve(int(m_ids.size()));
        for (size_t i = 0; i < m_ids.size(); ++i)
            local.insert(m_ids[i], int(i));
        std::vector<Table::Row> added;
        for (int i = 0; i < count; ++i) {
            const qint64 id = m_shared.id(i);
            if (local.contains(id))
                continue;
            local.insert(id, int(m_ids.size()));
            added.push_back(m_shared.row(i).cells);
            m_ids.push_back(id);
            m_versions.push_back(m_shared.version(i));
        }
        if (!added.empty())
            table.insertRows(table.trailingRow(), std::move(added));
        std::vector<int> order(static_cast<size_t>(count));
        bool inOrder = true;
        for (int i = 0; i < count; ++i) {
            // order[i] is the position in m_ids of the row the server puts at position i; when
            // every order[i] equals i, no reorder is needed.
            order[size_t(i)] = local.value(m_shared.id(i));
            inOrder = inOrder && order[size_t(i)] == i;
        }
        if (!inOrder) {
            // Versions are moved in the same order so that each stays with its row; ids are simply
            // taken from the server.
            table.reorderRows(1, order);
            std::vector<int> versions(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                versions[size_t(i)] = m_versions[size_t(order[size_t(i)])];
            m_versions.swap(versions);
            for (int i = 0; i < count; ++i)
                m_ids[size_t(i)] = m_shared.id(i);
        }
    }
    // Rewrites only rows whose server version moved since last seen, then records the new version.
    for (int i = 0; i < count; ++i) {
        if (m_versions[size_t(i)] == m_shared.version(i))
            continue;
        table.writeRow(i + 1, m_shared.row(i).cells);
        m_versions[size_t(i)] = m_shared.version(i);
    }
    // The current row stays on its record (or on the trailing blank row).
    if (currentId != 0 && m_shared.indexOfId(currentId) >= 0)
        row = m_shared.indexOfId(currentId) + 1;
    else if (onTrailing)
        row = table.trailingRow();
    // The clamp keeps the cursor inside the Table after rows were removed.
    table.setCurrentCell(std::clamp(row, 0, table.rows() - 1), col);
}

void SharedSession::conflictWith(Plan &plan, const QString &code, bool headings, const Table::Row *theirs,
                                 const Table::Row *mine) const
{
    TableMerge::Conflict conflict;
    conflict.code = code;
    conflict.headings = headings;
    conflict.shared = true;
    if (theirs)
        conflict.theirs = *theirs;
    if (mine)
        conflict.mine = *mine;
    // A missing `theirs` means the row is gone from the server, a missing `mine` means this
    // command deletes it, otherwise both sides changed it.
    conflict.kind = !theirs ? TableMerge::Conflict::Kind::DeletedOnDisk
                    : !mine ? TableMerge::Conflict::Kind::DeletedHere
                            : TableMerge::Conflict::Kind::BothChanged;
    if (theirs && mine)
        for (int col = 0; col < Table::kColumns; ++col)
            if ((*theirs)[size_t(col)] != (*mine)[size_t(col)])
                conflict.columns.push_back(col);
    // The merged row starts as the user's own version, or empty when the user deletes the row.
    conflict.merged = mine ? *mine : Table::Row{};
    plan.conflicts.push_back(conflict);
}

SharedSession::Plan SharedSession::plan(const std::vector<DocumentChange> &steps, const QStringList &forced) const
{
    using Kind = DocumentChange::Kind;
    // Keys of rows, or kHeadingsKey, for which the user chose to keep their own change; these
    // never become conflicts.
    const QSet<QString> force(forced.begin(), forced.end());
    Plan plan;
    // The data rows as the steps leave them, by id: a new row has a negative id until the server names it.
    std::vector<qint64> ids = m_ids;
    // Maps a new row's negative id to the index of its Insert edit in plan.edits.
    std::map<qint64, size_t> inserts; // a new row's edit
    std::vector<size_t> cancelled;    // edits of new rows the command took out again
    // New rows get ids -1, -2 and so on.
    qint64 nextNew = -1;
    const auto put = [&](SharedEdit::Kind kind, qint64 id, int version, const Table::Row &values) {
        SharedEdit edit;
        edit.kind = kind;
        edit.id = id;
        edit.expectedVersion = version;
        edit.values = values;
        plan.edits.push_back(std::move(edit));
    };
    const auto clampIndex = [&](int index) { return std::clamp(index, 0, int(ids.size())); };
    for (const DocumentChange &step : steps) {
        switch (step.kind) {
        case Kind::InsertRows: {
            // Step rows are Table rows, one above the index in ids; clamping keeps a stale index
            // inside the list.
            int at = clampIndex(step.rows[0] - 1);
            for (const Table::Row &values : step.values) {
                const QString key = codeKey(values[0]);
                // A code already on the server becomes an Update when forced, a conflict when it
                // differs, and no edit when it matches; either way it does not enter ids.
                const int known = m_shared.indexOfCode(values[0]);
                if (known >= 0) {
                    // Someone else added the code meanwhile.
                    const Table::Row theirs = m_shared.row(known).cells;
                    if (force.contains(key))
                        put(SharedEdit::Kind::Update, m_shared.id(known), m_shared.version(known), values);
                    else if (theirs != values)
                        conflictWith(plan, values[0], false, &theirs, &values);
                    continue;
                }
                inserts[nextNew] = plan.edits.size();
                put(SharedEdit::Kind::Insert, 0, 0, values);
                ids.insert(ids.begin() + at++, nextNew--);
            }
            break;
        }
        case Kind::RemoveRows: {
            const int at = clampIndex(step.rows[0] - 1);
            // A removal reaching past the end is cut to the rows there.
            const int end = clampIndex(at + int(step.values.size()));
            for (int i = at; i < end; ++i) {
                const auto insert = inserts.find(ids[size_t(i)]);
                // The Insert edit of a row this same command added and then removed is dropped at
                // the end of the plan.
                if (insert != inserts.end()) // added by this command: it is simply not added
                    cancelled.push_back(insert->second);
            }
            ids.erase(ids.begin() + at, ids.begin() + end);
            for (const Table::Row &values : step.values) {
                const int known = m_shared.indexOfCode(values[0]);
                // A removed row whose code is no longer on the server needs no edit.
                if (known < 0)
                    continue; // gone already: both want it gone
                const Table::Row theirs = m_shared.row(known).cells;
                // Removing a row someone else changed is a conflict unless forced; otherwise the
                // Remove carries the server's current version.
                if (theirs != values && !force.contains(codeKey(values[0])))
                    conflictWith(plan, values[0], false, &theirs, nullptr);
                else
                    put(SharedEdit::Kind::Remove, m_shared.id(known), m_shared.version(known), values);
            }
            break;
        }
        case Kind::OverwriteRows:
            for (size_t i = 0; i < step.rows.size(); ++i) {
                const Table::Row &before = step.before[i];
                const Table::Row &values = step.values[i];
                // Rows are found on the server by the code they had before the step, since the
                // step may change the code.
                const int known = m_shared.indexOfCode(before[0]);
                const bool forcedRow = force.contains(codeKey(before[0]));
                if (known < 0) {
                    // Deleted meanwhile: kept only when the user says so, as a new row.
                    if (forcedRow)
                        put(SharedEdit::Kind::Insert, 0, 0, values);
                    else
                        conflictWith(plan, before[0], false, nullptr, &values);
                    continue;
                }
                const Table::Row theirs = m_shared.row(known).cells;
                // The server may hold the old row, the new row, or something else; only the third
                // is a conflict, unless forced.
                if (theirs != before && !forcedRow && theirs != values)
                    conflictWith(plan, before[0], false, &theirs, &values);
                else
                    put(SharedEdit::Kind::Update, m_shared.id(known), m_shared.version(known), values);
            }
            break;
        case Kind::SetHeadings: {
            const Table::Row &theirs = m_shared.headings();
            // The same three-way test as for rows, applied to the heading row.
            if (theirs != step.before[0] && !force.contains(kHeadingsKey) && theirs != step.values[0])
                conflictWith(plan, QString(), true, &theirs, &step.values[0]);
            else
                put(SharedEdit::Kind::Headings, 0, m_shared.headingsVersion(), step.values[0]);
            break;
        }
        case Kind::ReorderRows: {
            // The recorded order only fits when it covers exactly the rows held now.
            if (step.rows.size() != ids.size()) {
                // Rows came or went since the order was made (an undo of an old sort).
                plan.problem = tr("Someone else added or deleted rows since; the order was not changed. Sort "
                                  "again.");
                break;
            }
            std::vector<qint64> reordered(ids.size());
            for (size_t i = 0; i < ids.size(); ++i)
                reordered[i] = ids[size_t(step.rows[i])];
            ids.swap(reordered);
            SharedEdit edit;
            edit.kind = SharedEdit::Kind::Order;
            // New rows are left out of the Order edit, as they have no server id yet; each
            // existing row carries its version.
            for (qint64 id : ids)
                if (id > 0)
                    edit.order.push_back({id, m_shared.version(m_shared.indexOfId(id))});
            plan.edits.push_back(std::move(edit));
            break;
        }
        case Kind::Count:
            break;
        }
    }
    // Each new row goes before the row that follows it once every step is taken (the first that is not new).
    qint64 next = 0;
    // Walking from the end, each new row's Insert gets the id of the first existing row below it,
    // or 0 at the end. Example: ids [5,-1,-2,7] give both new rows 7; ids [5,-1] give -1 the id 0.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (*id > 0) {
            next = *id;
            continue;
        }
        const auto insert = inserts.find(*id);
        if (insert != inserts.end())
            plan.edits[insert->second].id = next;
    }
    // Erasing from the highest index down keeps the lower recorded indexes valid.
    std::sort(cancelled.begin(), cancelled.end());
    for (auto edit = cancelled.rbegin(); edit != cancelled.rend(); ++edit)
        plan.edits.erase(plan.edits.begin() + std::ptrdiff_t(*edit));
    return plan;
}

bool SharedSession::commit(const std::vector<DocumentChange> &steps)
{
    // Without a connection nothing is sent and the command fails.
    if (!m_shared.isConnected()) {
        m_prompts.sharedCommandFailed(tr("The connection to the server is lost, so the change was not made. "
                                         "It is tried again by itself; make the change once it is back."));
        return false;
    }
    QStringList forced;
    QStringList dropped; // the rows whose change the user gave up for theirs
    // Takes out the conflicts the user already settled by giving up their change; true when none
    // are left.
    const auto settled = [&](Plan &planned) {
        const auto isDropped = [&](const TableMerge::Conflict &c) {
            return dropped.contains(c.headings ? kHeadingsKey : codeKey(c.code));
        };
        planned.conflicts.erase(std::remove_if(planned.conflicts.begin(), planned.conflicts.end(), isDropped),
                                planned.conflicts.end());
        return planned.conflicts.empty();
    };
    // Each round plans again, so a row changed again meanwhile shows up as a new conflict.
    constexpr int kRounds = 4; // a row changed again by someone else while the user decided is asked again
    for (int round = 0; round < kRounds; ++round) {
        Plan planned = plan(steps, forced);
        if (!settled(planned)) {
            std::vector<TableMerge::Choice> choices;
            // Cancelling, or a choice list not matching the conflicts, abandons the command.
            if (!m_prompts.settleConflicts(planned.conflicts, choices) || choices.size() != planned.conflicts.size())
                return false;
            for (size_t i = 0; i < choices.size(); ++i) {
                const TableMerge::Conflict &conflict = planned.conflicts[i];
                const QString key = conflict.headings ? kHeadingsKey : codeKey(conflict.code);
                (choices[i] == TableMerge::Choice::KeepMine ? forced : dropped) << key;
            }
            // Planned again with the new forced keys; conflicts left after the dropped ones are
            // removed go to the next round.
            planned = plan(steps, forced);
            if (!settled(planned))
                continue;
        }
        if (!planned.problem.isEmpty()) {
            m_prompts.sharedCommandFailed(planned.problem);
            return false;
        }
        // When every conflict was settled by giving up the user's change, there is nothing to
        // send.
        if (planned.edits.empty())
            return false; // nothing left to write: every row stays as the others made it
        const SharedResult result = m_shared.applyEdits(std::move(planned.edits));
        if (result.ok()) {
            // Fetching after success brings the server's new ids and versions into the Table.
            refresh();
            return true;
        }
        // Any failure other than Conflict is reported and ends the command.
        if (result.status != SharedResult::Status::Conflict) {
            m_prompts.sharedCommandFailed(result.message);
            refresh();
            return false;
        }
        // A row changed on the server since this connection last heard: take the news and plan again,
        // which shows the user what changed.
        refresh();
    }
    // Reached only when all four rounds end without a write.
    m_prompts.sharedCommandFailed(tr("Others kept changing the same rows; the change was not made."));
    return false;
}
