// The File menu: New, Open, Save, Save As, Exit and the save-first question.
//
// The form file is written safely: the records go to a temporary file that replaces the old one only when
// it is complete, so no command deletes an existing file first, and a failed write leaves the old file as
// it was. A failure is never passed over in silence: the user sees which file and why, the Table stays
// marked changed, and a command that would discard the Table after a failed save stops instead.
#include "ui/main/frmForm.h"

#include "table/FormFile.h"

#include <QDir>
#include <QFileInfo>

using quill::Answer;
using quill::BusyPointer;
using quill::MessageIcon;

namespace {

enum FileItem { ItemNew = 0, ItemOpen = 1, ItemSave = 3, ItemSaveAs = 4, ItemPrint = 6, ItemExit = 8 };

const QString kSaveFirstText = QStringLiteral("Save file before exiting?");
const QString kSaveFirstTitle = QStringLiteral("Save File?");
const QString kOverwriteText = QStringLiteral("This file already exists. Replace existing file by over writing it?");
const QString kOverwriteTitle = QStringLiteral("Over Write?");

// The messages for failures and for a file that could only be opened in part. All their texts are here.
namespace FileMessage {

const QString kSaveFailedTitle = QStringLiteral("Save Failed");
const QString kOpenFailedTitle = QStringLiteral("Open Failed");
const QString kIncompleteTitle = QStringLiteral("Incomplete Form File");

QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\n\nReason: ") + reason;
}

QString saveFailed(const QString &path, const QString &reason)
{
    return withReason(
               QStringLiteral("The Table could not be saved to the file\n%1").arg(QDir::toNativeSeparators(path)),
               reason) +
           QStringLiteral("\n\nThe file on disk has not been changed, and the Table still holds your changes. "
                          "Try again, or use Save As to save it under another name.");
}

QString openFailed(const QString &path, const QString &why)
{
    return QStringLiteral("The file\n%1\ncould not be opened.\n\n%2\n\nThe Table has not been changed.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString notAFile()
{
    return QStringLiteral("It is a folder or a device, not a form file.");
}

QString tooShort(qint64 size)
{
    return QStringLiteral("It is not a form file: it holds %1 bytes, fewer than one record of %2 bytes.")
        .arg(size)
        .arg(FormFile::kRecordLength);
}

QString cannotOpen(const QString &reason)
{
    return withReason(QStringLiteral("It cannot be opened for reading."), reason);
}

QString cannotRead(const QString &reason)
{
    return withReason(QStringLiteral("Reading it failed part-way."), reason);
}

QString wrongEnding()
{
    return QStringLiteral("Only form files, whose names end in .fdb, can be opened.");
}

QString missing()
{
    return QStringLiteral("No file of that name exists.");
}

QString incomplete(const QString &path, qint64 records, qint64 bytesLeftOut)
{
    return QStringLiteral("The file\n%1\nends with an incomplete record. Its %2 whole records were opened; "
                          "the last %3 bytes of the file were left out.")
        .arg(QDir::toNativeSeparators(path))
        .arg(records)
        .arg(bytesLeftOut);
}

} // namespace FileMessage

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

// --- The menu ---------------------------------------------------------------------------------------------

void frmForm::mnuFileItem_Click(int index)
{
    switch (index) {
    case ItemNew:
        NewTable();
        break;
    case ItemOpen:
        OpenTable();
        break;
    case ItemSave:
        SaveTable();
        break;
    case ItemSaveAs:
        SaveTableAs();
        break;
    case ItemPrint:
        PrintTable();
        break;
    case ItemExit:
        ExitProgram();
        break;
    default: // the separators
        break;
    }
    // Whatever the command met, the pointer is back at its default when it ends.
    m_platform.setBusy(false);
}

// --- The save-first question --------------------------------------------------------------------------------

bool frmForm::SaveFirst()
{
    if (!m_flags.FileChanged)
        return true;
    if (m_platform.question(kSaveFirstText, kSaveFirstTitle) != Answer::Yes)
        return true;
    // A cancelled Save dialog is the user's choice not to save; only a failed write holds the caller back.
    // FileChanged is left to the caller, so a Table saved here stays marked changed when the command
    // goes no further.
    if (!PrepareSaveFile())
        return true;
    return WriteTableFile();
}

bool frmForm::Form_Unload()
{
    return SaveFirst();
}

bool frmForm::PrepareSaveFile()
{
    if (isBlankName(m_fileName)) {
        const std::optional<QString> chosen = m_platform.chooseSaveFile(m_fileName);
        if (!chosen)
            return false;
        setFileName(*chosen);
        setTitleFor(*chosen);
    }
    return true;
}

// --- Reading and writing ------------------------------------------------------------------------------------

bool frmForm::WriteTableFile()
{
    FormFile::WriteResult result;
    {
        BusyPointer busy(m_platform);
        result = FormFile::WriteTableFile(m_table, m_fileName);
    }
    if (!result.ok)
        m_platform.message(FileMessage::saveFailed(m_fileName, result.error), FileMessage::kSaveFailedTitle,
                           MessageIcon::Information);
    return result.ok;
}

bool frmForm::ReadTableFile(const QString &path)
{
    using Status = FormFile::ReadResult::Status;
    FormFile::ReadResult result;
    {
        BusyPointer busy(m_platform);
        result = FormFile::ReadTableFile(m_table, path);
    }
    QString why;
    switch (result.status) {
    case Status::Loaded:
        if (result.bytesLeftOut > 0)
            m_platform.message(FileMessage::incomplete(path, result.records, result.bytesLeftOut),
                               FileMessage::kIncompleteTitle, MessageIcon::Information);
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
    }
    m_platform.message(FileMessage::openFailed(path, why), FileMessage::kOpenFailedTitle, MessageIcon::Information);
    return false;
}

// Reads an accepted file; only a Table that loaded takes the file's name, so a failure leaves the Table,
// the title, the file name and FileChanged as they were.
bool frmForm::openAcceptedFile(const QString &path)
{
    if (!ReadTableFile(path))
        return false;
    setFileName(path);
    setTitleFor(path);
    m_flags.FileChanged = false;
    return true;
}

// --- The commands -------------------------------------------------------------------------------------------

void frmForm::NewTable()
{
    if (!SaveFirst())
        return;
    BusyPointer busy(m_platform);
    setTitleFor(QString());
    setFileName(QString());
    m_table.clear();
    m_flags.FileChanged = false;
}

void frmForm::OpenTable()
{
    if (!SaveFirst())
        return;
    const std::optional<QString> chosen = m_platform.chooseOpenFile(m_fileName);
    if (!chosen)
        return;
    // A name that fails the checks is passed over without a word, as the dialog's own filter would.
    if (!hasFormEnding(*chosen) || !QFileInfo::exists(*chosen))
        return;
    openAcceptedFile(*chosen);
}

void frmForm::openAtStartup(const QString &path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!hasFormEnding(fullPath)) {
        m_platform.message(FileMessage::openFailed(fullPath, FileMessage::wrongEnding()), FileMessage::kOpenFailedTitle,
                           MessageIcon::Information);
        return;
    }
    if (!QFileInfo::exists(fullPath)) {
        m_platform.message(FileMessage::openFailed(fullPath, FileMessage::missing()), FileMessage::kOpenFailedTitle,
                           MessageIcon::Information);
        return;
    }
    openAcceptedFile(fullPath);
    m_platform.setBusy(false);
}

void frmForm::SaveTable()
{
    if (!PrepareSaveFile())
        return;
    if (WriteTableFile())
        m_flags.FileChanged = false;
}

void frmForm::SaveTableAs()
{
    const std::optional<QString> chosen = m_platform.chooseSaveFile(m_fileName);
    if (!chosen)
        return;
    // Refusing to replace the file keeps the Table's old name, so a later Save cannot replace it either.
    if (QFileInfo::exists(*chosen) && m_platform.question(kOverwriteText, kOverwriteTitle) != Answer::Yes)
        return;
    setFileName(*chosen);
    setTitleFor(*chosen);
    if (WriteTableFile())
        m_flags.FileChanged = false;
}

void frmForm::ExitProgram()
{
    if (!SaveFirst())
        return;
    // The close handler must not ask again.
    m_exiting = true;
    close();
}
