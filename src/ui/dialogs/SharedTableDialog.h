#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Where a shared table is (File, Open Shared Table... and Save As Shared Table...): the server's host (or the
// folder of its socket), port, database, user and the table's name. It gives the location back as text
// once accepted; it connects to nothing itself. A password is never asked here: the server asks for it when
// it wants one, and it is never kept.
class SharedTableDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { Open, SaveAs };

    explicit SharedTableDialog(Purpose purpose, QWidget *parent = nullptr);

    // Fills the boxes from a location (e.g. the one last used); an invalid one leaves them empty.
    void setLocation(const QString &location);
    // postgresql://[user@]host[:port]/database?table=NAME, with the host as a setting when it is a folder.
    QString location() const;

    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *portEdit() const { return m_port; }
    QLineEdit *databaseEdit() const { return m_database; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *tableEdit() const { return m_table; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void check();

    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_table = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
