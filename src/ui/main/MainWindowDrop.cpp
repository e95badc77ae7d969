// Files dropped on the window: a form file opens, a CSV file is imported.
#include "ui/main/MainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

enum class Dropped { Nothing, FormFile, CsvFile };

// One local file, by its ending; anything else (several files, a web address, text) is not taken.
Dropped whatIsDropped(const QMimeData *data, QString *path)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return Dropped::Nothing;
    *path = data->urls().front().toLocalFile();
    const QString suffix = QFileInfo(*path).suffix();
    if (suffix.compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0)
        return Dropped::FormFile;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return Dropped::CsvFile;
    return Dropped::Nothing;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    QString path;
    if (!m_working && whatIsDropped(event->mimeData(), &path) != Dropped::Nothing)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QString path;
    const Dropped dropped = m_working ? Dropped::Nothing : whatIsDropped(event->mimeData(), &path);
    if (dropped == Dropped::Nothing)
        return;
    event->acceptProposedAction();
    // The questions and dialogs that follow come after the drop has ended, so the program the file came
    // from is not held up while the user answers them.
    QTimer::singleShot(0, this, [this, dropped, path] {
        if (m_working || m_platform.isBusy())
            return;
        if (dropped == Dropped::CsvFile)
            importCsv(path);
        else if (saveFirst())
            openAtStartup(path); // File, Open's checks and messages, then the open itself
        m_platform.setBusy(false);
    });
}
