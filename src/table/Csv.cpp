/*
 * Maps the CSV encodings and delimiters to and from their spelled names, each FromName function
 * reading back what the matching name function writes.
 */
#include "table/Csv.h"

namespace Csv {

bool isDelimiter(QChar ch)
{
    return ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('\t');
}

bool encodingFromName(const QString &name, Encoding *encoding)
{
    // Surrounding spaces and letter case are ignored, so " UTF8 " gives Utf8; on false, `encoding`
    // is left untouched.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("utf-8") || key == QLatin1String("utf8")) {
        *encoding = Encoding::Utf8;
        return true;
    }
    if (key == QLatin1String("windows-1252") || key == QLatin1String("cp1252")) {
        *encoding = Encoding::Windows1252;
        return true;
    }
    return false;
}

QString encodingName(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("windows-1252");
}

bool delimiterFromName(const QString &name, QChar *delimiter)
{
    // Not trimmed: trimming would turn a lone tab character into an empty name, which no case
    // matches.
    const QString key = name.toLower();
    if (key == QLatin1String(",") || key == QLatin1String("comma"))
        *delimiter = QLatin1Char(',');
    else if (key == QLatin1String(";") || key == QLatin1String("semicolon"))
        *delimiter = QLatin1Char(';');
    else if (key == QLatin1String("tab") || key == QLatin1String("\t"))
        *delimiter = QLatin1Char('\t');
    else
        return false;
    return true;
}

QString delimiterName(QChar delimiter)
{
    // Any delimiter other than tab is named by its own character, so ';' gives ";", which
    // delimiterFromName reads back.
    return delimiter == QLatin1Char('\t') ? QStringLiteral("tab") : QString(delimiter);
}

} // namespace Csv
