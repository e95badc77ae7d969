#pragma once

#include "table/TableSort.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QDialogButtonBox;

// The Sort dialog (Table, Sort...): the heading to sort the rows by and, optionally, a second heading for
// rows alike on the first, each in ascending or descending order. It takes the Table's headings (the code's
// first) and gives the chosen keys back through keys() once accepted; it changes nothing itself. Esc and
// the close button cancel.
class SortDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *kNone = QT_TR_NOOP("(none)"); // the second key's first entry

    explicit SortDialog(const QStringList &headings, QWidget *parent = nullptr);

    // The keys chosen: the first, then the second unless it is "(none)" or the first column again.
    std::vector<SortKey> keys() const;
    // Shows these keys as chosen (e.g. the last sort's); keys after the second are left out.
    void setKeys(const std::vector<SortKey> &keys);

    // --- Controls ------------------------------------------------------------------------------------
    QComboBox *firstColumnBox() const { return m_firstColumnBox; }
    QComboBox *firstOrderBox() const { return m_firstOrderBox; }
    QComboBox *secondColumnBox() const { return m_secondColumnBox; }
    QComboBox *secondOrderBox() const { return m_secondOrderBox; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    QComboBox *m_firstColumnBox = nullptr;
    QComboBox *m_firstOrderBox = nullptr;
    QComboBox *m_secondColumnBox = nullptr;
    QComboBox *m_secondOrderBox = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
