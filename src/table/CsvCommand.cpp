#include "table/CsvCommand.h"

#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/FormFile.h"

#include <QCoreApplication>
#include <QFileInfo>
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

// Both names lead to one file: writing the second would destroy the first before or while it is read.
bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

int exportCsv(const QString &formPath, const QString &csvPath, const CsvWriter::Options &options, QTextStream &err)
{
    if (sameFile(formPath, csvPath))
        return fail(err, kBadData, csvPath, tr("the CSV file would replace the form file it is made from."));
    Table table;
    const FormFile::ReadResult read = FormFile::readTableFile(table, formPath);
    if (!read.ok()) {
        const QString reason = read.status == FormFile::ReadResult::Status::NotFormFile
                                   ? tr("not a form file (shorter than one record).")
                                   : read.error;
        return fail(err, kFileError, formPath, reason);
    }
    if (read.bytesLeftOut > 0) {
        err << formPath << ": " << tr("the last record is incomplete; %1 bytes were left out.").arg(read.bytesLeftOut)
            << '\n';
    }
    const CsvWriter::Result written = CsvWriter::writeFile(table, csvPath, options);
    if (!written.ok)
        return fail(err, kFileError, csvPath, written.error);
    return kSuccess;
}

int importCsv(const QString &csvPath, const QString &formPath, bool force, QTextStream &err)
{
    if (sameFile(csvPath, formPath))
        return fail(err, kBadData, formPath, tr("the form file would replace the CSV file it is made from."));
    if (!force && QFileInfo::exists(formPath))
        return fail(err, kFileError, formPath, tr("the file exists; add --force to replace it."));

    const CsvReader::Result read = CsvReader::readFile(csvPath);
    if (!read.ok())
        return fail(err, read.fileError() ? kFileError : kBadData, csvPath, read.error);

    Table table;
    table.clear();
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    if (!plan.storable()) {
        for (const CsvImport::Problem &problem : plan.problems)
            err << csvPath << ": " << problem.message() << '\n';
        err << csvPath << ": " << tr("%1 problem(s) above; nothing was written.").arg(qulonglong(plan.problems.size()))
            << '\n';
        err.flush();
        return kBadData;
    }
    table.replace(CsvImport::resultRows(table, plan, CsvImport::Existing::Overwrite, true));
    const FormFile::WriteResult written = FormFile::writeTableFile(table, formPath);
    if (!written.ok)
        return fail(err, kFileError, formPath, written.error);
    return kSuccess;
}

} // namespace CsvCommand
