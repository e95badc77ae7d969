#include "support/TestPdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace TestPdf {

int pageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // With its size given: Qt 5's fromLatin1(QByteArray) stops at the first NUL, and a PDF has them.
    const QByteArray bytes = file.readAll();
    const QString pdf = QString::fromLatin1(bytes.constData(), bytes.size());
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    auto matches = pageObject.globalMatch(pdf);
    while (matches.hasNext()) {
        matches.next();
        ++pages;
    }
    return pages;
}

bool haveTextExtractor()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString text(const QString &path, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000))
        return QString();
    // Ligatures ("fi" drawn as one glyph) read back as their letters.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace TestPdf
