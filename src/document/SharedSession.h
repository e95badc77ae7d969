#pragma once

#include "document/Document.h"
#include "document/DocumentPrompts.h"
#include "shared/SharedTable.h"

#include <QObject>
#include <QString>

#include <vector>

// A document whose rows a shared table on a server holds. The Table shows what the server holds: every
// command's steps go to the server as one transaction, and the Table then takes the server's answer, with
// the changes of other people as they arrive. A step names its rows by their code and checks that each row
// is still as the user saw it; a row someone else changed meanwhile is shown in the conflict view (theirs
// and mine), and nothing is written over it unseen.
class SharedSession : public QObject, public Document::Store
{
    Q_OBJECT

public:
    SharedSession(Document &document, DocumentPrompts &prompts, QObject *parent = nullptr);
    // Leaves the document to its own Table again.
    ~SharedSession() override;

    // Connects to `location` and makes the document show that table, with no history; the document's name
    // becomes the location as shown to the user. False with the reason, the document as it was.
    bool open(const SharedLocation &location, QString *error);
    // Makes `location` a new shared table holding the document's headings and rows (a table that already
    // holds rows is refused), then shows it as open() does.
    bool create(const SharedLocation &location, QString *error);

    const SharedLocation &location() const { return m_shared.location(); }
    bool isConnected() const { return m_shared.isConnected(); }
    SharedTable &sharedTable() { return m_shared; }

    // Document::Store: the steps of one command (or of its undoing) as one transaction.
    bool commit(const std::vector<DocumentChange> &steps) override;

    // Brings the Table up to the server's state now (as a notice from the server would).
    void refresh();

signals:
    // The connection was lost (`reason`) or came back (connected, empty reason).
    void connectionChanged(bool connected, const QString &reason);

private:
    // What one command sends, and what it found other than the user saw it.
    struct Plan {
        std::vector<SharedEdit> edits;
        std::vector<TableMerge::Conflict> conflicts;
        QString problem; // why a step cannot be sent at all
    };
    // The command's steps as edits on the rows this connection knows; `forced` are the codes (folded)
    // the user chose to keep as theirs to write, whatever the row holds now.
    Plan plan(const std::vector<DocumentChange> &steps, const QStringList &forced) const;
    void conflictWith(Plan &plan, const QString &code, bool headings, const Table::Row *theirs,
                      const Table::Row *mine) const;
    // The Table takes the rows the shared table knows; the current cell stays on its record.
    void sync();
    void showLoaded();

    Document &m_document;
    DocumentPrompts &m_prompts;
    SharedTable m_shared;
    std::vector<qint64> m_ids;   // the id of each data row of the Table, in order
    std::vector<int> m_versions; // and the version it shows
    int m_headingsVersion = -1;
};
