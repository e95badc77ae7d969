#include "ui/dialogs/SharedTableDialog.h"

#include "shared/SharedLocation.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

SharedTableDialog::SharedTableDialog(Purpose purpose, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sharedTableDialog"));
    setWindowTitle(purpose == Purpose::Open ? tr("Open Shared Table") : tr("Save As Shared Table"));

    const auto edit = [this](const QString &name, const QString &placeholder) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setPlaceholderText(placeholder);
        // Every keystroke in any box checks the whole form again.
        connect(box, &QLineEdit::textChanged, this, &SharedTableDialog::check);
        return box;
    };
    m_host = edit(QStringLiteral("hostEdit"), tr("this computer"));
    // Room for a socket folder's path or a host name as long as a usual one.
    m_host->setMinimumWidth(m_host->fontMetrics().averageCharWidth() * 36);
    m_port = edit(QStringLiteral("portEdit"), QStringLiteral("5432"));
    // Typing is limited to whole numbers from 1 to 65535; an empty box leaves the port out of the
    // URL.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_database = edit(QStringLiteral("databaseEdit"), QString());
    m_user = edit(QStringLiteral("userEdit"), tr("your login name"));
    m_table = edit(QStringLiteral("tableEdit"), tr("letters, digits and _"));
    m_table->setMaxLength(SharedLocation::kMaxTableName);
    // The validator lets only letters, digits and underscores be typed; check() tests the name
    // again with isValidTableName.
    m_table->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), m_table));

    auto *form = new QFormLayout;
    form->addRow(tr("&Server:"), m_host);
    form->addRow(tr("&Port:"), m_port);
    form->addRow(tr("&Database:"), m_database);
    form->addRow(tr("&User:"), m_user);
    form->addRow(tr("&Table:"), m_table);

    const QString note = purpose == Purpose::Open
                             ? tr("A table that does not exist yet is created, empty.")
                             : tr("The Table is copied into a new shared table of this name; every change is then "
                                  "kept on the server as it is made.");
    auto *noteLabel = DialogHelpers::plainLabel(note, this, true);
    m_problem = DialogHelpers::plainLabel(QString(), this, true);
    m_problem->setObjectName(QStringLiteral("problemLabel"));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(purpose == Purpose::Open ? tr("&Open") : tr("&Save"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(noteLabel);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);
    // Run once so that the form starts with its problem shown and OK disabled.
    check();
    DialogHelpers::fitAndCentreOnScreen(*this);
}

void SharedTableDialog::setLocation(const QString &text)
{
    const SharedLocation location = SharedLocation::parse(text);
    // A location that does not parse leaves the boxes as they are.
    if (!location.isValid())
        return;
    m_host->setText(location.host());
    // A port of 0 or less leaves the box empty, so location() leaves the port out.
    m_port->setText(location.port() > 0 ? QString::number(location.port()) : QString());
    m_database->setText(location.database());
    m_user->setText(location.user());
    m_table->setText(location.table());
}

QString SharedTableDialog::location() const
{
    const auto encoded = [](const QString &text) {
        // Trimmed and percent-encoded, so characters such as "@", ":" and "/" in a name cannot
        // change the URL's shape: "a b" becomes "a%20b".
        return QString::fromLatin1(QUrl::toPercentEncoding(text.trimmed()));
    };
    const QString host = m_host->text().trimmed();
    const bool folder = host.startsWith(QLatin1Char('/'));
    QString text = QStringLiteral("postgresql://");
    if (!m_user->text().trimmed().isEmpty())
        text += encoded(m_user->text()) + QLatin1Char('@');
    if (!folder)
        text += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : encoded(host);
    if (!m_port->text().isEmpty())
        text += QLatin1Char(':') + m_port->text();
    text += QLatin1Char('/') + encoded(m_database->text()) + QStringLiteral("?table=") + m_table->text();
    if (folder)
        text += QStringLiteral("&host=") + encoded(host);
    return text;
}

void SharedTableDialog::check()
{
    QString problem;
    // The tests run in order, and only the first failure is shown.
    if (m_database->text().trimmed().isEmpty())
        problem = tr("Name the database.");
    else if (!SharedLocation::isValidTableName(m_table->text()))
        problem = tr("Name the table: letters, digits and underscores.");
    else
        SharedLocation::parse(location(), &problem);
    m_problem->setText(problem);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}
