#include "cli/CsvCommand.h"

#include "document/DocumentService.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/FormFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace CsvCommand {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("CsvCommand", source);
}

int fail(QTextStream &err, int status, const QString &path, const QString &reason)
{
    err << path << ": " << reason << '\n';
    err.flush();
    return status;
}

// The command line's answers: it never writes over a file another copy of the program holds, nor over one
// that changed meanwhile; what the window would tell in a message goes to standard error.
class CommandLinePrompts : public DocumentPrompts
{
public:
    explicit CommandLinePrompts(QTextStream &err) : m_err(err) {}

    bool useFileInUse(const QString &path, const FileLock::Holder &holder, Purpose purpose) override
    {
        if (purpose == Purpose::Open)
            return true; // reading a file another copy has open changes nothing
        m_err << path << ": "
              << tr("the file is open in another copy of the program (%1 on %2, since %3); nothing was written.")
                     .arg(holder.user.isEmpty() ? tr("another user") : holder.user,
                          holder.host.isEmpty() ? tr("an unknown computer") : holder.host,
                          holder.since.isValid() ? QLocale::c().toString(holder.since, QLocale::ShortFormat)
                                                 : tr("an unknown time"))
              << '\n';
        heldByOther = true;
        return false;
    }
    bool restoreChanges(const RestoreOffer &) override { return false; }
    void restoreIncomplete(const RestoreReport &) override {}
    ChangedFileAction saveOverChangedFile(const QString &path) override
    {
        m_err << path << ": " << tr("the file changed on the disk meanwhile; nothing was written.") << '\n';
        return ChangedFileAction::Cancel;
    }
    bool saveOverDeletedFile(const QString &) override { return true; }
    bool reloadChangedFile(const QString &) override { return false; }
    bool mergeChangedFile(const QString &) override { return false; }
    bool settleConflicts(const std::vector<TableMerge::Conflict> &, std::vector<TableMerge::Choice> &) override
    {
        return false;
    }
    void journalUnavailable(const QString &, const QString &) override {}
    void backupsLeftOver(const QString &path, const QStringList &backups) override
    {
        m_err << path << ": "
              << tr("an earlier save did not finish; the file as it was is kept in %1")
                     .arg(backups.join(QStringLiteral(", ")))
              << '\n';
    }
    void fileChangedWhileReading(const QString &path) override
    {
        m_err << path << ": " << tr("the file was being changed by another program while it was read.") << '\n';
    }

    bool heldByOther = false;

private:
    QTextStream &m_err;
};

QString readFailure(const FormFile::ReadResult &read)
{
    using Status = FormFile::ReadResult::Status;
    switch (read.status) {
    case Status::NotFormFile:
        return tr("not a form file (shorter than one record).");
    case Status::NotRegularFile:
        return tr("a folder or a device, not a form file.");
    case Status::TooLarge:
        return tr("too large to read: its %1 records would need more memory than this program can use (it may not "
                  "be a form file).")
            .arg(read.records);
    case Status::OutOfMemory:
        return tr("there was not enough memory to read it (it may not be a form file).");
    default:
        return read.error.isEmpty() ? tr("it could not be read.") : read.error;
    }
}

} // namespace

int exportCsv(const QString &formPath, const QString &csvPath, const CsvWriter::Options &options, QTextStream &err)
{
    if (DocumentService::isSameFile(formPath, csvPath))
        return fail(err, kBadData, csvPath, tr("the CSV file would replace the form file it is made from."));
    CommandLinePrompts prompts(err);
    DocumentService service(prompts);
    const DocumentService::OpenResult opened = service.open(formPath);
    if (!opened.ok())
        return fail(err, kFileError, formPath, readFailure(opened.read));
    if (opened.read.bytesLeftOut > 0) {
        err << formPath << ": "
            << tr("the last record is incomplete; %1 bytes were left out.").arg(opened.read.bytesLeftOut) << '\n';
    }
    const CsvWriter::Result written = CsvWriter::writeFile(service.document().table(), csvPath, options);
    service.close();
    if (!written.ok)
        return fail(err, kFileError, csvPath, written.error);
    return kSuccess;
}

int importCsv(const QString &csvPath, const QString &formPath, bool force, QTextStream &err)
{
    // The same file by any of its names (a hard link included) would be destroyed before it is read.
    if (DocumentService::isSameFile(csvPath, formPath))
        return fail(err, kBadData, formPath, tr("the form file would replace the CSV file it is made from."));
    if (!force && QFileInfo::exists(formPath))
        return fail(err, kFileError, formPath, tr("the file exists; add --force to replace it."));

    const CsvReader::Result read = CsvReader::readFile(csvPath);
    if (!read.ok())
        return fail(err, read.fileError() ? kFileError : kBadData, csvPath, read.error);

    CommandLinePrompts prompts(err);
    DocumentService service(prompts);
    service.newTable();
    const CsvImport::Plan plan = CsvImport::plan(service.document().table(), read.data);
    if (!plan.storable()) {
        for (const CsvImport::Problem &problem : plan.problems)
            err << csvPath << ": " << problem.message() << '\n';
        err << csvPath << ": " << tr("%1 problem(s) above; nothing was written.").arg(qulonglong(plan.problems.size()))
            << '\n';
        err.flush();
        return kBadData;
    }
    service.importRows(plan, CsvImport::Existing::Overwrite, true, QStringLiteral("Import CSV"));
    const DocumentService::SaveResult saved = service.save(formPath);
    service.close();
    err.flush();
    if (saved.status == DocumentService::SaveResult::Status::Declined)
        return kFileError; // the reason is already on standard error
    if (!saved.ok())
        return fail(err, kFileError, formPath, saved.write.error);
    return kSuccess;
}

} // namespace CsvCommand
