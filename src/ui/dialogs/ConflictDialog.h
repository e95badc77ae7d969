#pragma once

#include "document/TableMerge.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// One conflict of a merge: the row as it is on the disk and as it is here, detail by detail under the
// Table's headings, the details changed differently on both sides marked. Keep mine or Take theirs answers
// it, "Do the same for the other conflicts" answers the rest alike; Cancel (or Esc) cancels the merge.
class ConflictDialog : public QDialog
{
    Q_OBJECT

public:
    // `headings` are the Table's heading row; `remaining` the conflicts after this one.
    ConflictDialog(const TableMerge::Conflict &conflict, const Table::Row &headings, int remaining,
                   QWidget *parent = nullptr);

    TableMerge::Choice choice() const { return m_choice; }
    bool forAll() const;

    QTableWidget *detailsGrid() const { return m_grid; }
    QPushButton *keepMineButton() const { return m_keepMine; }
    QPushButton *takeTheirsButton() const { return m_takeTheirs; }
    QCheckBox *forAllBox() const { return m_forAll; }

private:
    TableMerge::Choice m_choice = TableMerge::Choice::KeepMine;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_keepMine = nullptr;
    QPushButton *m_takeTheirs = nullptr;
    QCheckBox *m_forAll = nullptr;
};
