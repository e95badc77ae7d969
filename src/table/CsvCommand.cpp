/*
 * Runs the two command-line conversions between a form file and a CSV file. Each refusal or
 * failure is written to `err` as one "path: reason" line and returned as kBadData or kFileError;
 * kSuccess means the output file was written. exportCsv reads the form file into a Table and hands
 * it to CsvWriter. importCsv loads the CSV bytes and plans them against the form file it would
 * replace. It refuses on encoding doubt, tied delimiters, unstorable cells or, with strict,
 * spreadsheet damage, and only then writes a new Table built from the plan. Both first refuse when
 * the two paths name one file.
 */
#include "table/CsvCommand.h"

#include "table/CsvDamage.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/FormFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <new>

namespace CsvCommand {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("CsvCommand", source);
}

// Writes one line and flushes at once, then hands back `status`, so a caller can end with `return
// fail(...)`.
int fail(QTextStream &err, int status, const QString &path, const QString &reason)
{
    err << path << ": " << reason << '\n';
    err.flush();
    return status;
}

// Both names lead to one file: writing the second would destroy the first before or while it is read.
bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist yet, so a new output file never
    // counts as the same; without the emptiness check, two missing paths would match.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

int exportCsv(const QString &formPath, const QString &csvPath, const CsvWriter::Options &options, QTextStream &err)
{
    // Checked before anything is read, since writing the CSV would overwrite the form file being
    // exported.
    if (sameFile(formPath, csvPath))
        return fail(err, kBadData, csvPath, tr("the CSV file would replace the form file it is made from."));
    Table table;
    const FormFile::ReadResult read = FormFile::readTableFile(table, formPath);
    if (!read.ok()) {
        // A file too short for one record gets its own wording; every other read failure carries
        // the reader's own message.
        const QString reason = read.status == FormFile::ReadResult::Status::NotFormFile
                                   ? tr("not a form file (shorter than one record).")
                                   : read.error;
        return fail(err, kFileError, formPath, reason);
    }
    // A partial last record is only warned about; the export goes on with what was read.
    if (read.bytesLeftOut > 0) {
        err << formPath << ": " << tr("the last record is incomplete; %1 bytes were left out.").arg(read.bytesLeftOut)
            << '\n';
    }
    const CsvWriter::Result written = CsvWriter::writeFile(table, csvPath, options);
    if (!written.ok)
        return fail(err, kFileError, csvPath, written.error);
    return kSuccess;
}

int importCsv(const QString &csvPath, const QString &formPath, const ImportOptions &options, QTextStream &err)
{
    if (sameFile(csvPath, formPath))
        return fail(err, kBadData, formPath, tr("the form file would replace the CSV file it is made from."));
    // Taken before the CSV is loaded: an existing form file is refused unless --force is given,
    // and it decides whether there are old rows to compare against.
    const bool replacing = QFileInfo::exists(formPath);
    if (!options.force && replacing)
        return fail(err, kFileError, formPath, tr("the file exists; add --force to replace it."));

    QByteArray bytes;
    const CsvReader::Result loaded = CsvReader::load(csvPath, &bytes);
    if (!loaded.ok())
        return fail(err, loaded.fileError() ? kFileError : kBadData, csvPath, loaded.error);
    // The rows of the form file being replaced, to tell what a spreadsheet may have changed in them.
    Table old;
    // With no file to replace, or one that cannot be read, the plan is made against a cleared
    // Table.
    if (!replacing || !FormFile::readTableFile(old, formPath).ok())
        old.clear();
    CsvReader::Result read;
    // Called without `keep`, so no records are held in `read`; the plan itself carries the rows.
    const CsvImport::Plan plan = CsvImport::plan(old, bytes, options.read, &read);
    // Releases the raw CSV bytes before the new Table is built, so both are not held at once.
    bytes = QByteArray();
    if (!read.ok())
        return fail(err, kBadData, csvPath, read.error);
    // The reader sets invalidUtf8Line only when bytes that are not UTF-8 sit in a file that also
    // has well-formed multi-byte UTF-8 or a byte order mark. Without an explicit --encoding the
    // command refuses rather than guess.
    if (read.data.invalidUtf8Line > 0 && !options.read.encoding) {
        return fail(err, kBadData, csvPath,
                    tr("line %1: the file is not valid UTF-8, yet it holds UTF-8 characters; use --encoding utf-8 "
                       "(bytes that are not UTF-8 read as Windows-1252) or --encoding windows-1252.")
                        .arg(read.data.invalidUtf8Line));
    }
    // Filled only when more than one candidate delimiter scored equally; two tied delimiters are
    // joined with " and " into one message.
    if (!read.data.tiedDelimiters.isEmpty()) {
        QStringList names;
        for (const QChar ch : read.data.tiedDelimiters)
            names << QStringLiteral("\"%1\"").arg(Csv::delimiterName(ch));
        return fail(err, kBadData, csvPath,
                    tr("%1 split the lines equally well; use --delimiter to say which one.")
                        .arg(names.join(QStringLiteral(" and "))));
    }

    // Every problem is printed before the count, so the user sees all of them in one run and
    // nothing is written.
    if (!plan.storable()) {
        for (const CsvImport::Problem &problem : plan.problems)
            err << csvPath << ": " << problem.message() << '\n';
        err << csvPath << ": " << tr("%1 problem(s) above; nothing was written.").arg(qulonglong(plan.problems.size()))
            << '\n';
        err.flush();
        return kBadData;
    }
    // Blank lines and the damage summary are reported but do not stop the import; only --strict
    // turns damage into a refusal.
    if (plan.blankRecords > 0)
        err << csvPath << ": " << tr("%1 blank line(s) passed over.").arg(plan.blankRecords) << '\n';
    for (const QString &line : CsvDamage::summary(plan.changedCells))
        err << csvPath << ": " << line << '\n';
    if (options.strict && CsvDamage::anyDamage(plan.changedCells))
        return fail(err, kBadData, csvPath, tr("cells look changed by a spreadsheet (--strict); nothing was written."));

    // The new file holds the CSV's rows only, in file order.
    Table table;
    try {
        // The file's rows replace the whole Table; running out of memory here is reported like the
        // reader's out-of-memory result.
        table.replace(CsvImport::newTableRows(plan));
    } catch (const std::bad_alloc &) {
        return fail(err, kBadData, csvPath, CsvReader::outOfMemory().error);
    }
    // Reached only after every check has passed, so a refused import leaves the form file
    // untouched.
    const FormFile::WriteResult written = FormFile::writeTableFile(table, formPath);
    if (!written.ok)
        return fail(err, kFileError, formPath, written.error);
    err.flush();
    return kSuccess;
}

} // namespace CsvCommand
