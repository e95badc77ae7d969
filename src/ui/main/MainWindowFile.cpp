// The File menu: New, Open, Save, Save As, Exit and the save-first question.
//
// The form file is written safely: the records go to a temporary file that replaces the old one only when
// it is complete, so no command deletes an existing file first, and a failed write leaves the old file as
// it was. A failure is never passed over in silence: the user sees which file and why, the Table stays
// marked changed, and a command that would discard the Table after a failed save stops instead.
//
// Reading and writing run on a worker thread while the window goes on painting and a progress window shows
// how far they got. Its Cancel leaves the Table, or the old file, as it was, with no message; a save the
// user cancelled stops the command that asked for it, as a failed one does.
#include "ui/main/MainWindow.h"

#include "document/BackgroundWork.h"
#include "table/FormFile.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

using quill::Answer;
using quill::BusyPointer;
using quill::MessageIcon;
using quill::ProgressScope;

namespace {

constexpr const char *kSaveFirstText = QT_TRANSLATE_NOOP("MainWindow", "Save file before exiting?");
constexpr const char *kSaveFirstTitle = QT_TRANSLATE_NOOP("MainWindow", "Save File?");
constexpr const char *kOverwriteText =
    QT_TRANSLATE_NOOP("MainWindow", "This file already exists. Replace existing file by over writing it?");
constexpr const char *kOverwriteTitle = QT_TRANSLATE_NOOP("MainWindow", "Over Write?");

// How often the progress window follows a read or a write, in milliseconds.
constexpr int kProgressTickMs = 50;

// The messages for failures and for a file that could only be opened in part. All their texts are here.
// A message that holds a path fills all its places in one arg() call: a path may itself hold "%1", which
// a second arg() call would fill.
namespace FileMessage {

constexpr const char *kSaveFailedTitle = QT_TRANSLATE_NOOP("MainWindow", "Save Failed");
constexpr const char *kOpenFailedTitle = QT_TRANSLATE_NOOP("MainWindow", "Open Failed");
constexpr const char *kIncompleteTitle = QT_TRANSLATE_NOOP("MainWindow", "Incomplete Form File");

QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + MainWindow::tr("\n\nReason: ") + reason;
}

QString saveFailed(const QString &path, const QString &reason)
{
    return withReason(
               MainWindow::tr("The Table could not be saved to the file\n%1").arg(QDir::toNativeSeparators(path)),
               reason) +
           MainWindow::tr("\n\nThe file on disk has not been changed, and the Table still holds your changes. "
                          "Try again, or use Save As to save it under another name.");
}

QString openFailed(const QString &path, const QString &why)
{
    return MainWindow::tr("The file\n%1\ncould not be opened.\n\n%2\n\nThe Table has not been changed.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString notAFile()
{
    return MainWindow::tr("It is a folder or a device, not a form file.");
}

QString tooShort(qint64 size)
{
    return MainWindow::tr("It is not a form file: it holds %1 bytes, fewer than one record of %2 bytes.")
        .arg(size)
        .arg(RecordLayout::kRecordLength);
}

QString tooLarge(qint64 records)
{
    return MainWindow::tr("It is too large to open: its %1 records would need more memory than this program can "
                          "use. It may not be a form file: other programs use the .fdb ending too.")
        .arg(records);
}

QString outOfMemory()
{
    return MainWindow::tr("There was not enough memory to read it. It may not be a form file: other programs use "
                          "the .fdb ending too.");
}

QString unrepresentableName()
{
    return MainWindow::tr("Its name holds characters that are not valid in this system's encoding of file names, "
                          "so this program cannot name the file to open it. Rename the file and try again.");
}

QString cannotOpen(const QString &reason)
{
    return withReason(MainWindow::tr("It cannot be opened for reading."), reason);
}

QString cannotRead(const QString &reason)
{
    return withReason(MainWindow::tr("Reading it failed part-way."), reason);
}

QString wrongEnding()
{
    return MainWindow::tr("Only form files, whose names end in .fdb, can be opened.");
}

QString missing()
{
    return MainWindow::tr("No file of that name exists.");
}

// `records` counts the data rows opened, not the heading record.
QString incomplete(const QString &path, qint64 records, qint64 bytesLeftOut)
{
    return MainWindow::tr("The file\n%1\nends with an incomplete record. Its %2 whole records were opened; "
                          "the last %3 bytes of the file were left out.")
        .arg(QDir::toNativeSeparators(path), QString::number(records), QString::number(bytesLeftOut));
}

} // namespace FileMessage

// A name whose bytes are not valid in the system's encoding of file names (e.g. "caf\xe9.fdb" where names
// are UTF-8) reaches the program, from the command line or the Open dialog, with U+FFFD in their place,
// and no file has that name. Such a file cannot be named to the system at all.
bool isUnrepresentableName(const QString &path)
{
    return path.contains(QChar(QChar::ReplacementCharacter)) && !QFileInfo::exists(path);
}

// The dialog's file name counts as empty when it holds nothing but spaces.
bool isBlankName(const QString &name)
{
    for (const QChar ch : name)
        if (ch != QLatin1Char(' '))
            return false;
    return true;
}

// Open takes only names whose last three characters are "fdb" in any case; no dot is needed.
bool hasFormEnding(const QString &path)
{
    return path.right(3).compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0;
}

} // namespace

// --- The save-first question --------------------------------------------------------------------------------

bool MainWindow::saveFirst()
{
    if (!m_document.isModified())
        return true;
    if (m_platform.question(tr(kSaveFirstText), tr(kSaveFirstTitle)) != Answer::Yes)
        return true;
    // The user asked for the Table to be saved: a cancelled Save dialog, like a failed or cancelled write,
    // stops the command that asked, and the Table stays as it was, changed.
    const std::optional<QString> target = saveTarget();
    return target && writeTableFile(*target);
}

bool MainWindow::confirmClose()
{
    return saveFirst();
}

std::optional<QString> MainWindow::saveTarget()
{
    if (!isBlankName(m_document.fileName()))
        return m_document.fileName();
    return m_platform.chooseSaveFile(m_document.fileName());
}

// --- Reading and writing ------------------------------------------------------------------------------------

QString MainWindow::progressText(const QString &doing, qint64 done, qint64 total)
{
    if (total <= 0)
        return doing + QStringLiteral("...");
    const QLocale locale;
    return tr("%1: %2 of %3 rows").arg(doing, locale.toString(done), locale.toString(total));
}

void MainWindow::runWithProgress(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work)
{
    const QScopedValueRollback<bool> working(m_working, true);
    BusyPointer busy(m_platform);
    ProgressScope shown(m_platform, progressText(doing, 0, 0), 0);
    const auto follow = [&] {
        // The counts are of records, the heading record first: the user is shown data rows.
        const qint64 total = std::max<qint64>(progress.total - 1, 0);
        const qint64 done = std::clamp<qint64>(progress.done - 1, 0, total);
        m_platform.setProgress(done, total, progressText(doing, done, total));
        if (m_platform.progressCancelled())
            progress.cancelled = true;
    };
    follow(); // a Cancel pressed already stops the work before it starts
    runInBackground(work, follow, kProgressTickMs);
}

bool MainWindow::writeTableFile(const QString &path)
{
    // While it is written the title shows the name the Table is saved under; a name just chosen in the
    // Save dialog becomes the Table's only once the Table is written under it, and otherwise the title goes
    // back to the Table's own name.
    setTitleFor(path);
    const DocumentService::SaveResult result = m_service.save(path);
    const auto titleBack = qScopeGuard([this] { setTitleFor(m_document.fileName()); });
    switch (result.status) {
    case DocumentService::SaveResult::Status::Saved:
        rememberFile(path);
        return true;
    case DocumentService::SaveResult::Status::Failed:
        m_platform.message(FileMessage::saveFailed(path, result.write.error), tr(FileMessage::kSaveFailedTitle),
                           MessageIcon::Warning);
        return false;
    case DocumentService::SaveResult::Status::Declined:
    case DocumentService::SaveResult::Status::Cancelled:
        return false; // the user chose it and knows: the old file is as it was, the Table still changed
    }
    return false;
}

bool MainWindow::reportOpen(const QString &path, const FormFile::ReadResult &result)
{
    using Status = FormFile::ReadResult::Status;
    QString why;
    switch (result.status) {
    case Status::Loaded:
        if (result.bytesLeftOut > 0)
            m_platform.message(FileMessage::incomplete(path, result.records - 1, result.bytesLeftOut),
                               tr(FileMessage::kIncompleteTitle), MessageIcon::Warning);
        return true;
    case Status::NotRegularFile:
        why = FileMessage::notAFile();
        break;
    case Status::NotFormFile:
        why = FileMessage::tooShort(QFileInfo(path).size());
        break;
    case Status::OpenFailed:
        why = FileMessage::cannotOpen(result.error);
        break;
    case Status::ReadFailed:
        why = FileMessage::cannotRead(result.error);
        break;
    case Status::TooLarge:
        why = FileMessage::tooLarge(result.records);
        break;
    case Status::OutOfMemory:
        why = FileMessage::outOfMemory();
        break;
    case Status::Cancelled:
        return false; // the user stopped it and knows: the Table is as it was
    }
    m_platform.message(FileMessage::openFailed(path, why), tr(FileMessage::kOpenFailedTitle), MessageIcon::Warning);
    return false;
}

// Reads an accepted file; only a Table that loaded takes the file's name and a fresh history, so a failure
// leaves the Table, the title, the file name and the history as they were.
bool MainWindow::openAcceptedFile(const QString &path)
{
    const DocumentService::OpenResult result = m_service.open(path);
    if (result.status == DocumentService::OpenResult::Status::Declined)
        return false;
    if (!result.sharedError.isEmpty()) {
        m_platform.message(tr("The shared table\n%1\ncould not be opened.\n\n%2\n\nThe Table has not been changed.")
                               .arg(SharedLocation::parse(path).toDisplayString(), result.sharedError),
                           FileMessage::kOpenFailedTitle, MessageIcon::Warning);
        return false;
    }
    if (!reportOpen(path, result.read))
        return false;
    rememberFile(m_document.fileName());
    return true;
}

// --- The commands -------------------------------------------------------------------------------------------

void MainWindow::newTable()
{
    if (!saveFirst())
        return;
    BusyPointer busy(m_platform);
    m_service.newTable();
}

void MainWindow::openTable()
{
    if (!saveFirst())
        return;
    const std::optional<QString> chosen = m_platform.chooseOpenFile(m_document.fileName());
    if (!chosen)
        return;
    // A name that fails the checks is passed over without a word, as the dialog's own filter would; but a
    // file the dialog listed under a name the program cannot represent is explained.
    if (!hasFormEnding(*chosen))
        return;
    if (isUnrepresentableName(*chosen)) {
        m_platform.message(FileMessage::openFailed(*chosen, FileMessage::unrepresentableName()),
                           tr(FileMessage::kOpenFailedTitle), MessageIcon::Warning);
        return;
    }
    if (!QFileInfo::exists(*chosen))
        return;
    openAcceptedFile(*chosen);
}

void MainWindow::openAtStartup(const QString &path)
{
    if (SharedLocation::isLocation(path)) {
        openAcceptedFile(path);
        m_platform.setBusy(false);
        return;
    }
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!hasFormEnding(fullPath)) {
        m_platform.message(FileMessage::openFailed(fullPath, FileMessage::wrongEnding()),
                           tr(FileMessage::kOpenFailedTitle), MessageIcon::Warning);
        return;
    }
    if (!QFileInfo::exists(fullPath)) {
        const QString why =
            isUnrepresentableName(fullPath) ? FileMessage::unrepresentableName() : FileMessage::missing();
        m_platform.message(FileMessage::openFailed(fullPath, why), tr(FileMessage::kOpenFailedTitle),
                           MessageIcon::Warning);
        return;
    }
    openAcceptedFile(fullPath);
    m_platform.setBusy(false);
}

void MainWindow::saveTable()
{
    if (const std::optional<QString> target = saveTarget())
        writeTableFile(*target);
}

void MainWindow::saveTableAs()
{
    const std::optional<QString> chosen = m_platform.chooseSaveFile(m_document.fileName());
    if (!chosen)
        return;
    // Refusing to replace the file keeps the Table's old name, so a later Save cannot replace it either.
    if (QFileInfo::exists(*chosen) && m_platform.question(tr(kOverwriteText), tr(kOverwriteTitle)) != Answer::Yes)
        return;
    // A failed write leaves the Table's name and title as they were, so the next Save does not aim at the
    // file that just failed.
    writeTableFile(*chosen);
}

void MainWindow::exitProgram()
{
    if (!saveFirst())
        return;
    // The close handler must not ask again.
    m_exiting = true;
    close();
}

void MainWindow::offerUntitledRecovery()
{
    m_service.offerUntitledRecovery();
}

// --- Coming back to the front -------------------------------------------------------------------------------

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Asked once the activation is over, so the question does not open inside the window system's event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { checkDiskOnActivation(); });
}

void MainWindow::checkDiskOnActivation()
{
    // Not while a read, a write or a printout runs: a reload would replace the Table under it. The window
    // is activated again when the progress window closes, and the check comes then.
    if (m_working || m_checkingDisk || QApplication::activeModalWidget())
        return;
    const QScopedValueRollback<bool> checking(m_checkingDisk, true);
    m_service.reloadIfChangedOnDisk();
}
