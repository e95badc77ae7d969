/*
 * Carries out the command line's CSV export and import through a DocumentService whose prompts
 * never ask anyone: reading a file another copy holds goes ahead, writing over it or over a file
 * changed on the disk is refused, and every message goes to the stream given. Export opens the
 * form file, warns of a cut-off last record, writes the table as CSV and closes the service.
 * Import checks the paths and --force, loads the CSV's bytes, compares them against the form file
 * it would replace, and refuses on a doubtful encoding or delimiter, on cells that cannot be
 * stored, or (with strict) on spreadsheet damage. Only then does it load the plan into the service
 * and save. Both return an ExitStatus value.
 */
#include "cli/CsvCommand.h"

#include "document/DocumentService.h"
#include "table/CsvDamage.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/FormFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <new>

namespace CsvCommand {

namespace {

// The texts of this file, translated in the context "CsvCommand".
struct Texts {
    // Gives Texts a static tr(), so the free functions and the prompts class below can translate
    // without being QObjects.
    Q_DECLARE_TR_FUNCTIONS(CsvCommand)
};

// Writes "path: reason" as one line and flushes, then hands back the status so a caller can end
// with a single return fail(...).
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

    // Opening is allowed whatever the purpose of the other copy; any other purpose is declined
    // after naming the holder. Empty or invalid holder fields are replaced by words, and the time
    // is formatted in the C locale, so the line does not depend on the user's locale.
    bool useFileInUse(const QString &path, const FileLock::Holder &holder, Purpose purpose) override
    {
        if (purpose == Purpose::Open)
            return true; // reading a file another copy has open changes nothing
        m_err << path << ": "
              << Texts::tr("the file is open in another copy of the program (%1 on %2, since %3); nothing was written.")
                     .arg(holder.user.isEmpty() ? Texts::tr("another user") : holder.user,
                          holder.host.isEmpty() ? Texts::tr("an unknown computer") : holder.host,
                          holder.since.isValid() ? QLocale::c().toString(holder.since, QLocale::ShortFormat)
                                                 : Texts::tr("an unknown time"))
              << '\n';
        heldByOther = true;
        return false;
    }
    // Every answer that would need a person is no: no restore, reload, merge or conflict settling.
    // Saving where the file was deleted is the only overwrite allowed.
    bool restoreChanges(const RestoreOffer &) override { return false; }
    void restoreIncomplete(const RestoreReport &) override {}
    ChangedFileAction saveOverChangedFile(const QString &path) override
    {
        m_err << path << ": " << Texts::tr("the file changed on the disk meanwhile; nothing was written.") << '\n';
        // Cancel makes the save stop, and the line above already tells that nothing was written.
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
              << Texts::tr("an earlier save did not finish; the file as it was is kept in %1")
                     .arg(backups.join(QStringLiteral(", ")))
              << '\n';
    }
    void fileChangedWhileReading(const QString &path) override
    {
        m_err << path << ": " << Texts::tr("the file was being changed by another program while it was read.") << '\n';
    }

    // Set once a write was declined because another copy holds the file.
    bool heldByOther = false;

private:
    QTextStream &m_err;
};

// Turns a failed read's status into one message; a status not listed here gives the read's own
// error, or a general one when that is empty.
QString readFailure(const FormFile::ReadResult &read)
{
    using Status = FormFile::ReadResult::Status;
    switch (read.status) {
    case Status::NotFormFile:
        return Texts::tr("not a form file (shorter than one record).");
    case Status::NotRegularFile:
        return Texts::tr("a folder or a device, not a form file.");
    case Status::TooLarge:
        return Texts::tr(
                   "too large to read: its %1 records would need more memory than this program can use (it may not "
                   "be a form file).")
            .arg(read.records);
    case Status::OutOfMemory:
        return Texts::tr("there was not enough memory to read it (it may not be a form file).");
    default:
        return read.error.isEmpty() ? Texts::tr("it could not be read.") : read.error;
    }
}

} // namespace

int exportCsv(const QString &formPath, const QString &csvPath, const CsvWriter::Options &options, QTextStream &err)
{
    // Checked before anything is opened, and reported as a usage error (kBadData) rather than a
    // file error.
    if (DocumentService::isSameFile(formPath, csvPath))
        return fail(err, kBadData, csvPath, Texts::tr("the CSV file would replace the form file it is made from."));
    CommandLinePrompts prompts(err);
    DocumentService service(prompts);
    const DocumentService::OpenResult opened = service.open(formPath);
    // A shared error from the service takes precedence; otherwise the read's status is put into
    // words.
    if (!opened.ok())
        return fail(err, kFileError, formPath,
                    opened.sharedError.isEmpty() ? readFailure(opened.read) : opened.sharedError);
    // A cut-off last record does not stop the export: the complete records are written and the
    // bytes dropped are counted on the error stream.
    if (opened.read.bytesLeftOut > 0) {
        err << formPath << ": "
            << Texts::tr("the last record is incomplete; %1 bytes were left out.").arg(opened.read.bytesLeftOut)
            << '\n';
    }
    const CsvWriter::Result written = CsvWriter::writeFile(service.document().table(), csvPath, options);
    // Closed before the write's result is looked at, so the form file is let go on failure too.
    service.close();
    if (!written.ok)
        return fail(err, kFileError, csvPath, written.error);
    return kSuccess;
}

int importCsv(const QString &csvPath, const QString &formPath, const ImportOptions &options, QTextStream &err)
{
    // The same file by any of its names (a hard link included) would be destroyed before it is read.
    if (DocumentService::isSameFile(csvPath, formPath))
        return fail(err, kBadData, formPath, Texts::tr("the form file would replace the CSV file it is made from."));
    // Computed once, because it also decides below whether there is an old table to compare
    // against.
    const bool replacing = QFileInfo::exists(formPath);
    if (!options.force && replacing)
        return fail(err, kFileError, formPath, Texts::tr("the file exists; add --force to replace it."));

    QByteArray bytes;
    const CsvReader::Result loaded = CsvReader::load(csvPath, &bytes);
    // A file that cannot be opened or read is a file error; a malformed CSV is bad data.
    if (!loaded.ok())
        return fail(err, loaded.fileError() ? kFileError : kBadData, csvPath, loaded.error);
    // The rows of the form file being replaced, to tell what a spreadsheet may have changed in them.
    Table old;
    // A missing or unreadable form file leaves the comparison table empty, so no cell counts as
    // changed by a spreadsheet.
    if (!replacing || !FormFile::readTableFile(old, formPath).ok())
        old.clear();
    CsvReader::Result read;
    // The plan also fills `read`, whose errors, encoding and delimiter findings are checked next.
    const CsvImport::Plan plan = CsvImport::plan(old, bytes, options.read, &read);
    // The CSV's bytes are freed as soon as the plan holds the rows, before the document is built
    // from it.
    bytes = QByteArray();
    if (!read.ok())
        return fail(err, kBadData, csvPath, read.error);
    // Only refused when no encoding was given; naming one with --encoding settles the doubt.
    if (read.data.invalidUtf8Line > 0 && !options.read.encoding) {
        return fail(
            err, kBadData, csvPath,
            Texts::tr("line %1: the file is not valid UTF-8, yet it holds UTF-8 characters; use --encoding utf-8 "
                      "(bytes that are not UTF-8 read as Windows-1252) or --encoding windows-1252.")
                .arg(read.data.invalidUtf8Line));
    }
    // For example, when commas and semicolons split the lines equally well, the message names
    // both, joined by "and".
    if (!read.data.tiedDelimiters.isEmpty()) {
        QStringList names;
        for (const QChar ch : read.data.tiedDelimiters)
            names << QStringLiteral("\"%1\"").arg(Csv::delimiterName(ch));
        return fail(err, kBadData, csvPath,
                    Texts::tr("%1 split the lines equally well; use --delimiter to say which one.")
                        .arg(names.join(QStringLiteral(" and "))));
    }

    // All problems are listed, not only the first, followed by their count.
    if (!plan.storable()) {
        for (const CsvImport::Problem &problem : plan.problems)
            err << csvPath << ": " << problem.message() << '\n';
        err << csvPath << ": "
            << Texts::tr("%1 problem(s) above; nothing was written.").arg(qulonglong(plan.problems.size())) << '\n';
        err.flush();
        return kBadData;
    }
    if (plan.blankRecords > 0)
        err << csvPath << ": " << Texts::tr("%1 blank line(s) passed over.").arg(plan.blankRecords) << '\n';
    // The damage summary is printed whether or not strict is set; strict only decides whether it
    // stops the import.
    for (const QString &line : CsvDamage::summary(plan.changedCells))
        err << csvPath << ": " << line << '\n';
    if (options.strict && CsvDamage::anyDamage(plan.changedCells))
        return fail(err, kBadData, csvPath,
                    Texts::tr("cells look changed by a spreadsheet (--strict); nothing was written."));

    // The new file holds the CSV's rows only, in file order, written as every save is: with its lock, its
    // owner and links kept, and the folder synced.
    CommandLinePrompts prompts(err);
    DocumentService service(prompts);
    // Building the rows of a large import may run out of memory; that is reported as bad data with
    // the reader's own message.
    try {
        service.loadImport(plan);
    } catch (const std::bad_alloc &) {
        return fail(err, kBadData, csvPath, CsvReader::outOfMemory().error);
    }
    const DocumentService::SaveResult saved = service.save(formPath);
    service.close();
    err.flush();
    // A declined save was already explained on the error stream by useFileInUse or
    // saveOverChangedFile.
    if (saved.status == DocumentService::SaveResult::Status::Declined)
        return kFileError; // the reason is already on standard error
    if (!saved.ok())
        return fail(err, kFileError, formPath, saved.write.error);
    return kSuccess;
}

} // namespace CsvCommand
