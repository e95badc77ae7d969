#include "support/TestFiles.h"
#include "support/TestTables.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/CsvWriter.h"
#include "table/FormFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using Encoding = Csv::Encoding;
Q_DECLARE_METATYPE(Csv::Encoding)

namespace {

// Records as "field|field|...", one string each.
QStringList flatten(const std::vector<CsvReader::Record> &records)
{
    QStringList list;
    for (const CsvReader::Record &record : records)
        list << record.fields.join(QLatin1Char('|'));
    return list;
}

QList<int> startLines(const std::vector<CsvReader::Record> &records)
{
    QList<int> list;
    for (const CsvReader::Record &record : records)
        list << record.line;
    return list;
}

// Problems as "kind:line:column", kind the enum's number.
QStringList problemKeys(const CsvImport::Plan &plan)
{
    QStringList keys;
    for (const CsvImport::Problem &p : plan.problems)
        keys << QStringLiteral("%1:%2:%3").arg(int(p.kind)).arg(p.line).arg(p.column);
    return keys;
}

QString key(CsvImport::Problem::Kind kind, int line, int column)
{
    return QStringLiteral("%1:%2:%3").arg(int(kind)).arg(line).arg(column);
}

// A form file holding every byte value in its fields: no field starts with a space (the reader trims
// them), and the heading row's code is "Code", as an export writes it.
QByteArray allBytesFormFile()
{
    QByteArray low("x");
    QByteArray high("x");
    for (int b = 0; b < 128; ++b) {
        low += char(b);
        high += char(b + 128);
    }
    QByteArray file = TestFiles::record({"Code", "H\"1,;\t", "\xE9t\xE9\x80", "Name"});
    file += TestFiles::record({"R1", low, high, "\"q\"", "a\r\nb"});
    file += TestFiles::record({"\xFF\x81\x8D\x8F\x90\x9D\x80\xA0x", high, low});
    file += TestFiles::record({"R3"});
    return file;
}

} // namespace

class TstCsv : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void malformed_data();
    void malformed();
    void fileRefusals();
    void exportBytes_data();
    void exportBytes();
    void exportRefusesUnstorable();
    void roundTripAllBytes_data();
    void roundTripAllBytes();
    void problems_data();
    void problems();
    void planAgainstTable();
};

void TstCsv::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("header");

    const QString comma = QStringLiteral(",");
    const Encoding utf8 = Encoding::Utf8;
    QTest::newRow("plain") << QByteArray("a,b,c\r\n1,2,3\r\n") << QStringList{"a|b|c", "1|2|3"} << QList<int>{1, 2}
                           << comma << utf8 << false;
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x\r\n") << QStringList{"say \"hi\"|x"}
                                    << QList<int>{1} << comma << utf8 << false;
    QTest::newRow("delimiter inside quotes")
        << QByteArray("\"a,b\",c\r\n") << QStringList{"a,b|c"} << QList<int>{1} << comma << utf8 << false;
    QTest::newRow("CRLF inside a field") << QByteArray("\"l1\r\nl2\",x\r\nnext,y\r\n")
                                         << QStringList{"l1\r\nl2|x", "next|y"} << QList<int>{1, 3} << comma << utf8
                                         << false;
    QTest::newRow("LF and CR inside a field") << QByteArray("\"a\nb\rc\",x\nz\n") << QStringList{"a\nb\rc|x", "z"}
                                              << QList<int>{1, 4} << comma << utf8 << false;
    QTest::newRow("empty fields") << QByteArray(",,\r\n\"\",a\r\n") << QStringList{"||", "|a"} << QList<int>{1, 2}
                                  << comma << utf8 << false;
    QTest::newRow("trailing delimiter") << QByteArray("a,b,\r\n") << QStringList{"a|b|"} << QList<int>{1} << comma
                                        << utf8 << false;
    QTest::newRow("no final line end") << QByteArray("a,b\r\nc,\"d\"") << QStringList{"a|b", "c|d"} << QList<int>{1, 2}
                                       << comma << utf8 << false;
    QTest::newRow("LF lines, blank line")
        << QByteArray("a\n\nb\n") << QStringList{"a", "b"} << QList<int>{1, 3} << comma << utf8 << false;
    QTest::newRow("semicolons") << QByteArray("\"x,y,z\";b,c;d\r\n") << QStringList{"x,y,z|b,c|d"} << QList<int>{1}
                                << QStringLiteral(";") << utf8 << false;
    QTest::newRow("tabs") << QByteArray("a\tb,c\td\r\n") << QStringList{"a|b,c|d"} << QList<int>{1}
                          << QStringLiteral("\t") << utf8 << false;
    QTest::newRow("BOM and header") << QByteArray("\xEF\xBB\xBF"
                                                  "Code,H1\r\nA,\xC3\xA9\r\n")
                                    << QStringList{QStringLiteral("A|\u00E9")} << QList<int>{2} << comma << utf8
                                    << true;
    QTest::newRow("UTF-8 without BOM") << QByteArray("A,\xE2\x82\xAC\r\n") << QStringList{QStringLiteral("A|\u20AC")}
                                       << QList<int>{1} << comma << utf8 << false;
    QTest::newRow("Windows-1252") << QByteArray(" cODE ;x\r\nA;\xE9t\x80\x81\r\n")
                                  << QStringList{QStringLiteral("A|\u00E9t\u20AC\u0081")} << QList<int>{2}
                                  << QStringLiteral(";") << Encoding::Windows1252 << true;
    QTest::newRow("NUL inside quotes") << QByteArray("\"a\0b\",c", 7) << QStringList{QString::fromLatin1("a\0b|c", 5)}
                                       << QList<int>{1} << comma << utf8 << false;
}

void TstCsv::parse()
{
    QFETCH(QByteArray, bytes);
    const CsvReader::Result result = CsvReader::parse(bytes);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QFETCH(QStringList, records);
    QCOMPARE(flatten(result.data.records), records);
    QFETCH(QList<int>, lines);
    QCOMPARE(startLines(result.data.records), lines);
    QFETCH(QString, delimiter);
    QCOMPARE(QString(result.data.delimiter), delimiter);
    QFETCH(Encoding, encoding);
    QCOMPARE(result.data.encoding, encoding);
    QFETCH(bool, header);
    QCOMPARE(result.data.hasHeader, header);
}

void TstCsv::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");

    QTest::newRow("unclosed quote") << QByteArray("a,b\r\nc,\"open\r\nmore\r\n") << 2 << "never closed";
    QTest::newRow("text after closing quote") << QByteArray("a\r\n\"x\"y,z") << 2 << "follows the closing quote";
    QTest::newRow("binary") << QByteArray("ab\r\nc\0d", 7) << 2 << "binary";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                          "C\0o\0",
                                          6)
                            << 1 << "UTF-16";
    QTest::newRow("BOM, not UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                  "a,\xE9")
                                    << 1 << "not valid UTF-8";
}

void TstCsv::malformed()
{
    QFETCH(QByteArray, bytes);
    const CsvReader::Result result = CsvReader::parse(bytes);
    QCOMPARE(result.status, CsvReader::Result::Status::Malformed);
    QFETCH(int, line);
    QCOMPARE(result.line, line);
    QVERIFY2(result.error.startsWith(QStringLiteral("Line %1: ").arg(line)), qPrintable(result.error));
    QFETCH(QString, words);
    QVERIFY2(result.error.contains(words), qPrintable(result.error));
}

void TstCsv::fileRefusals()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    TestFiles::writeBytes(path, QByteArray(2 * 1024 * 1024 + 1, 'a'));
    CsvReader::Result result = CsvReader::readFile(path, 2 * 1024 * 1024);
    QCOMPARE(result.status, CsvReader::Result::Status::TooLarge);
    QVERIFY(!result.fileError());
    QCOMPARE(CsvReader::readFile(dir.path()).status, CsvReader::Result::Status::NotRegularFile);
    result = CsvReader::readFile(dir.filePath(QStringLiteral("missing.csv")));
    QCOMPARE(result.status, CsvReader::Result::Status::OpenFailed);
    QVERIFY(result.fileError());
}

void TstCsv::exportBytes_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray tail(13, ',');
    QTest::newRow("UTF-8, comma") << Encoding::Utf8 << QStringLiteral(",")
                                  << QByteArray("\xEF\xBB\xBF"
                                                "Code,\"a,b\",x;y" +
                                                tail +
                                                "\r\n"
                                                "\"say \"\"hi\"\"\",\"l1\nl2\",\xC3\xA9\xE2\x82\xAC" +
                                                tail + "\r\n");
    QTest::newRow("Windows-1252, semicolon") << Encoding::Windows1252 << QStringLiteral(";")
                                             << QByteArray("Code;a,b;\"x;y\"" + QByteArray(13, ';') +
                                                           "\r\n"
                                                           "\"say \"\"hi\"\"\";\"l1\nl2\";\xE9\x80" +
                                                           QByteArray(13, ';') + "\r\n");
    QTest::newRow("UTF-8, tab") << Encoding::Utf8 << QStringLiteral("\t")
                                << QByteArray("\xEF\xBB\xBF"
                                              "Code\ta,b\tx;y" +
                                              QByteArray(13, '\t') +
                                              "\r\n"
                                              "\"say \"\"hi\"\"\"\t\"l1\nl2\"\t\xC3\xA9\xE2\x82\xAC" +
                                              QByteArray(13, '\t') + "\r\n");
}

void TstCsv::exportBytes()
{
    Table table;
    TestTables::load(table, {QStringLiteral("say \"hi\"")},
                     [](int, int c) {
                         return c == 1 ? QStringLiteral("l1\nl2") : c == 2 ? QStringLiteral("\u00E9\u20AC") : QString();
                     },
                     {QStringLiteral("a,b"), QStringLiteral("x;y")});
    CsvWriter::Options options;
    QFETCH(Encoding, encoding);
    options.encoding = encoding;
    QFETCH(QString, delimiter);
    options.delimiter = delimiter.at(0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int row = table.row();
    QVERIFY(CsvWriter::write(table, buffer, options).ok);
    QFETCH(QByteArray, bytes);
    QCOMPARE(buffer.data(), bytes);
    QCOMPARE(table.row(), row); // the Table is only read
}

void TstCsv::exportRefusesUnstorable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    TestFiles::writeBytes(path, "old");
    Table table;
    TestTables::load(table, {QStringLiteral("A"), QStringLiteral("B\u03A9")});
    CsvWriter::Options options;
    options.encoding = Encoding::Windows1252;
    const CsvWriter::Result result = CsvWriter::writeFile(table, path, options);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QStringLiteral("Row 2, column 1")), qPrintable(result.error));
    QCOMPARE(TestFiles::readBytes(path), QByteArray("old"));
    QVERIFY(CsvWriter::writeFile(table, path).ok); // UTF-8 holds it
}

void TstCsv::roundTripAllBytes_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("delimiter");
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252}) {
        for (const QString &delimiter : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t")}) {
            QTest::addRow("%s %s", qPrintable(Csv::encodingName(encoding)),
                          qPrintable(Csv::delimiterName(delimiter.at(0))))
                << encoding << delimiter;
        }
    }
}

void TstCsv::roundTripAllBytes()
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.fdb"));
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    const QString copy = dir.filePath(QStringLiteral("copy.fdb"));
    TestFiles::writeBytes(original, allBytesFormFile());

    Table table;
    QVERIFY(FormFile::ReadTableFile(table, original).ok());
    CsvWriter::Options options;
    QFETCH(Encoding, encoding);
    options.encoding = encoding;
    QFETCH(QString, delimiter);
    options.delimiter = delimiter.at(0);
    QVERIFY(CsvWriter::writeFile(table, csv, options).ok);

    const CsvReader::Result read = CsvReader::readFile(csv);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.data.encoding, options.encoding);
    QCOMPARE(read.data.delimiter, options.delimiter);
    Table imported;
    imported.clear();
    const CsvImport::Plan plan = CsvImport::plan(imported, read.data);
    QCOMPARE(problemKeys(plan), QStringList());
    imported.replace(CsvImport::resultRows(imported, plan, CsvImport::Existing::Overwrite, true));
    QVERIFY(FormFile::WriteTableFile(imported, copy).ok);
    QCOMPARE(TestFiles::readBytes(copy), allBytesFormFile());
}

void TstCsv::problems_data()
{
    using Kind = CsvImport::Problem::Kind;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("codes"); // of the rows that would be added

    QTest::newRow("storable, trimmed") << QByteArray("Code,H\r\n  A  , x \r\n") << QStringList() << QStringList{"A"};
    QTest::newRow("not in Windows-1252") << QByteArray("A,\xCE\xA9x\r\n\xE2\x84\xA6,y\r\n")
                                         << QStringList{key(Kind::NotInCodePage, 1, 2), key(Kind::NotInCodePage, 2, 1)}
                                         << QStringList{"A", "?"};
    QTest::newRow("too long") << QByteArray(QByteArray(21, 'c') + "\r\nB," + QByteArray(256, 'd') + "\r\n")
                              << QStringList{key(Kind::TooLong, 1, 1), key(Kind::TooLong, 2, 2)}
                              << QStringList{QString(20, QLatin1Char('c')), "B"};
    QTest::newRow("heading too long") << QByteArray("Code," + QByteArray(256, 'h') + "\r\nA\r\n")
                                      << QStringList{key(Kind::TooLong, 1, 2)} << QStringList{"A"};
    QTest::newRow("more than 16 fields") << QByteArray("A" + QByteArray(16, ',') + "x\r\nB" + QByteArray(16, ',') +
                                                       "\r\n")
                                         << QStringList{key(Kind::TooManyFields, 1, 17)} << QStringList{"A", "B"};
    QTest::newRow("empty code") << QByteArray("A,1\r\n   ,2\r\n") << QStringList{key(Kind::EmptyCode, 2, 1)}
                                << QStringList{"A"};
    QTest::newRow("code twice in the file")
        << QByteArray("\"A\r\nB\",1\r\nC\r\n\"A\r\nB\",2\r\n") << QStringList{key(Kind::DuplicateCode, 4, 1)}
        << QStringList{"A\r\nB", "C"};
}

void TstCsv::problems()
{
    QFETCH(QByteArray, bytes);
    const CsvReader::Result read = CsvReader::parse(bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    Table table;
    table.clear();
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    QFETCH(QStringList, problems);
    QCOMPARE(problemKeys(plan), problems);
    QStringList planned;
    for (const CsvImport::Row &row : plan.rows)
        planned << row.cells[0];
    QFETCH(QStringList, codes);
    QCOMPARE(planned, codes);
    for (const CsvImport::Problem &problem : plan.problems)
        QVERIFY2(
            problem.message().startsWith(QStringLiteral("line %1, column %2: ").arg(problem.line).arg(problem.column)),
            qPrintable(problem.message()));
}

void TstCsv::planAgainstTable()
{
    Table table;
    TestTables::load(table, {QStringLiteral("A"), QStringLiteral("B")},
                     [](int r, int) { return QStringLiteral("old%1").arg(r); }, {QStringLiteral("Name")});
    const Table::Row before = table.rowAt(2);
    const CsvReader::Result read = CsvReader::parse("code,Surname\r\nC,c\r\nB,new\r\n");
    QVERIFY(read.ok());
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    QVERIFY(plan.storable());
    QCOMPARE(plan.newRows, 1);
    QCOMPARE(plan.existingRows, 1);
    QCOMPARE(plan.changedHeadings, std::vector<int>{1});
    QCOMPARE(plan.rows.at(1).existingRow, 2);

    std::vector<Table::Row> rows = CsvImport::resultRows(table, plan, CsvImport::Existing::Overwrite, true);
    QCOMPARE(int(rows.size()), 5);
    QCOMPARE(rows[0][1], QStringLiteral("Surname"));
    QCOMPARE(rows[2][1], QStringLiteral("new"));
    QCOMPARE(rows[2][2], QString()); // an overwritten row is the file's row
    QCOMPARE(rows[3][0], QStringLiteral("C"));
    QVERIFY(rows[4] == Table::Row());
    rows = CsvImport::resultRows(table, plan, CsvImport::Existing::Skip, false);
    QCOMPARE(rows[0][1], QStringLiteral("Name"));
    QVERIFY(rows[2] == before);
    QCOMPARE(table.rows(), 4); // planning changed nothing
    QVERIFY(table.rowAt(2) == before);
}

QTEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
