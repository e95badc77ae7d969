// Shared tables: File, Open Shared Table... and Save As Shared Table..., and what the window shows of the
// server's connection. The rules (one transaction per command, conflicts, following others' changes) are the
// document service's; the window asks where, and tells.
#include "ui/main/MainWindow.h"

#include "shared/SharedLocation.h"
#include "ui/dialogs/SharedTableDialog.h"
#include "ui/main/RecentFiles.h"
#include "ui/main/StatusBar.h"

#include <QTimer>

using quill::MessageIcon;

namespace {

// The location the dialog starts from: the shared table shown, else the one opened last (the recent list
// keeps locations as it keeps files; a location never holds a password).
QString startLocation(const QString &fileName, const QStringList &recent)
{
    if (SharedLocation::isLocation(fileName))
        return fileName;
    for (const QString &entry : recent)
        if (SharedLocation::isLocation(entry))
            return entry;
    return QString();
}

} // namespace

void MainWindow::openSharedTable()
{
    if (!saveFirst())
        return;
    SharedTableDialog dialog(SharedTableDialog::Purpose::Open, this);
    dialog.setLocation(startLocation(m_document.fileName(), m_recentFiles->files()));
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return;
    quill::BusyPointer busy(m_platform);
    openAcceptedFile(dialog.location());
}

void MainWindow::saveTableAsShared()
{
    SharedTableDialog dialog(SharedTableDialog::Purpose::SaveAs, this);
    dialog.setLocation(startLocation(m_document.fileName(), m_recentFiles->files()));
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return;
    quill::BusyPointer busy(m_platform);
    writeTableFile(dialog.location());
}

void MainWindow::sharedConnectionChanged(bool connected, const QString &reason)
{
    m_statusLine->setShared(m_service.isShared(), connected, reason);
    if (connected) {
        m_statusLine->showNote(tr("Connected to the server again"));
        return;
    }
    // Told once each time it is lost, once the present command is over.
    QTimer::singleShot(0, this, [this, reason] {
        m_platform.message(tr("The connection to the server of the shared table is lost:\n%1\n\nChanges are refused "
                              "until it is back; it is tried again by itself every second.")
                               .arg(reason),
                           tr("Connection Lost"), MessageIcon::Warning);
    });
}
