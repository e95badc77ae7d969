// The File menu's exchange with spreadsheets (Export CSV, Import CSV) and its list of recent files.
//
// Export only reads the Table: its cells, its file name and its changed state stay as they are. Import
// shows what it will do before anything changes and is then one command on the document's history, the
// headings included when the user takes them, so one Undo takes all of it back. A file that cannot be
// read, or is not CSV, is told with its reason (and line) and changes nothing.
#include "ui/main/MainWindow.h"

#include "shared/SharedLocation.h"

#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "ui/definitions/MainWindowDefinition.h"
#include "ui/dialogs/CsvExportDialog.h"
#include "ui/dialogs/CsvImportDialog.h"
#include "ui/main/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Def = MainWindowDefinition;

using quill::BusyPointer;
using quill::MessageIcon;

namespace {

constexpr const char *kExportFailedTitle = QT_TRANSLATE_NOOP("MainWindow", "Export Failed");
constexpr const char *kImportFailedTitle = QT_TRANSLATE_NOOP("MainWindow", "Import Failed");
constexpr const char *kFileGoneTitle = QT_TRANSLATE_NOOP("MainWindow", "File Not Found");

// A path fills all its places in one arg() call: it may itself hold "%1".
QString exportFailed(const QString &path, const QString &reason)
{
    return MainWindow::tr("The Table could not be exported to the file\n%1\n\n%2\n\nThe Table has not been changed.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString importFailed(const QString &path, const QString &reason)
{
    return MainWindow::tr("The file\n%1\ncould not be imported.\n\n%2\n\nThe Table has not been changed.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString fileGone(const QString &path)
{
    return MainWindow::tr("The file\n%1\nno longer exists. It has been taken off the list of recent files.")
        .arg(QDir::toNativeSeparators(path));
}

// "&1 /home/ann/club.fdb": an "&" in the path is shown as it is, not taken as an access key.
QString recentCaption(int index, const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), shown);
}

} // namespace

QString MainWindow::csvStartName() const
{
    const QString name = m_document.fileName();
    if (name.trimmed().isEmpty())
        return QString();
    const QFileInfo info(name);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
}

// --- Export and import ---------------------------------------------------------------------------------------

void MainWindow::exportCsv()
{
    CsvExportDialog dialog(m_csvOptions, this);
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return;
    m_csvOptions = dialog.options();
    const std::optional<QString> chosen = m_platform.chooseCsvSaveFile(csvStartName());
    if (!chosen)
        return;
    // A large Table takes seconds: the file is written on a worker while the progress window shows, and
    // its Cancel leaves any old file as it was.
    CsvWriter::Result result;
    FormFile::Progress progress;
    const Table &exported = table();
    runWithProgress(tr("Exporting %1").arg(QFileInfo(*chosen).fileName()), progress,
                    [&] { result = CsvWriter::writeFile(exported, *chosen, m_csvOptions, &progress); });
    if (result.cancelled)
        return;
    if (!result.ok)
        m_platform.message(exportFailed(*chosen, result.error), tr(kExportFailedTitle), MessageIcon::Warning);
}

void MainWindow::importCsv()
{
    if (const std::optional<QString> chosen = m_platform.chooseCsvOpenFile(csvStartName()))
        importCsv(*chosen);
}

void MainWindow::importCsv(const QString &path)
{
    const std::optional<QString> chosen = path;
    // An empty, untitled Table takes the file's headings unless the user says otherwise.
    const bool fresh = table().trailingRow() <= 1 && m_document.fileName().trimmed().isEmpty();
    std::unique_ptr<CsvImportDialog> dialog;
    CsvReader::Result read;
    {
        BusyPointer busy(m_platform);
        QByteArray bytes;
        read = CsvReader::load(*chosen, &bytes);
        if (read.ok()) {
            // The dialog reads and plans the file: on a worker, with the progress window and its Cancel.
            const QString doing = tr("Reading %1").arg(QFileInfo(*chosen).fileName());
            dialog = std::make_unique<CsvImportDialog>(
                bytes, *chosen, table(), fresh, this,
                [this, doing](FormFile::Progress &progress, const std::function<void()> &work) {
                    runWithProgress(doing, progress, work);
                });
            read = dialog->read();
        }
    }
    if (read.status == CsvReader::Result::Status::Cancelled)
        return; // the user stopped it and knows
    if (!read.ok()) {
        m_platform.message(importFailed(*chosen, read.error), tr(kImportFailedTitle), MessageIcon::Warning);
        return;
    }
    if (m_platform.execDialog(*dialog) != QDialog::Accepted || !dialog->canImport())
        return;
    const CsvImport::Plan &plan = dialog->plan();

    const QString text = tr("Import CSV %1").arg(QFileInfo(*chosen).fileName());
    m_service.importRows(plan, dialog->existing(), dialog->takeHeadings(), text);
}

// --- Recent files --------------------------------------------------------------------------------------------

QStringList MainWindow::recentFiles() const
{
    return m_recentFiles->files();
}

void MainWindow::createRecentFileItems()
{
    for (int i = 0; i < int(m_recentFileItems.size()); ++i) {
        QAction *item = m_fileMenu->addAction(QString());
        item->setObjectName(QString::fromLatin1(Def::kRecentFileName) + QString::number(i + 1));
        connect(item, &QAction::triggered, this, [this, i] {
            openRecentFile(i);
            m_platform.setBusy(false);
        });
        m_recentFileItems[size_t(i)] = item;
    }
    m_recentFilesSeparator = m_fileMenu->addSeparator();
    updateRecentFileItems();
}

void MainWindow::updateRecentFileItems()
{
    const QStringList files = m_recentFiles->files();
    for (int i = 0; i < int(m_recentFileItems.size()); ++i) {
        QAction *item = m_recentFileItems[size_t(i)];
        const bool listed = i < files.size();
        item->setText(listed ? recentCaption(i, files.at(i)) : QString());
        item->setData(listed ? files.at(i) : QString());
        item->setVisible(listed);
    }
    m_recentFilesSeparator->setVisible(!files.isEmpty());
}

void MainWindow::rememberFile(const QString &path)
{
    m_recentFiles->add(path);
    updateRecentFileItems();
}

void MainWindow::openRecentFile(int index)
{
    const QString path = m_recentFileItems[size_t(index)]->data().toString();
    if (path.isEmpty())
        return;
    if (!SharedLocation::isLocation(path) && !QFileInfo::exists(path)) {
        m_recentFiles->remove(path);
        updateRecentFileItems();
        m_platform.message(fileGone(path), tr(kFileGoneTitle), MessageIcon::Information);
        return;
    }
    if (!saveFirst())
        return;
    openAcceptedFile(path);
}
