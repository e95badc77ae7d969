/*
 * Checks the CSV path of the table code end to end: CsvReader turns bytes into records while
 * detecting the delimiter, the encoding, a header and a sep line; CsvWriter produces exact bytes
 * under its options; CsvImport plans how parsed records would merge into a Table and lists what a
 * form file cannot store; and CsvDamage names what a spreadsheet did to a cell. Each data-driven
 * slot pairs with a _data slot whose rows QFETCH or QTEST read by column name. The round trip goes
 * form file, Table, CSV file, reader, import plan, Table and back to a form file, so each stage
 * must keep what the one before it produced.
 */
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "table/CsvDamage.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/CsvWriter.h"
#include "table/FormFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using Encoding = Csv::Encoding;
// Registering both enums lets QTest::addColumn hold them; without it the Encoding and Kind columns
// would not compile.
Q_DECLARE_METATYPE(Csv::Encoding)
Q_DECLARE_METATYPE(CsvDamage::Kind)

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

// Builds the same "kind:line:column" form as problemKeys, so expected lists compare with the
// plan's as plain strings.
QString key(CsvImport::Problem::Kind kind, int line, int column)
{
    return QStringLiteral("%1:%2:%3").arg(int(kind)).arg(line).arg(column);
}

// A form file holding every byte value but NUL in its fields (no field starts with a space: the reader
// trims them), the code column headed "Part No".
QByteArray allBytesFormFile()
{
    // Both runs start with x so that no field begins with a space; low covers bytes 1 to 127 and
    // high 128 to 255, and the record after the headings puts them beside a field with quotes and
    // one with a CRLF.
    QByteArray low("x");
    QByteArray high("x");
    for (int b = 1; b < 128; ++b)
        low += char(b);
    for (int b = 128; b < 256; ++b)
        high += char(b);
    QByteArray file = TestFiles::record({"Part No", "H\"1,;\t", "\xE9t\xE9\x80", "Name"});
    file += TestFiles::record({"R1", low, high, "\"q\"", "a\r\nb"});
    // Here the code is made of high bytes, and the two runs swap columns against the record above.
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
    void exportBytes();
    void exportOptions_data();
    void exportOptions();
    void exportRefusesUnstorable();
    void roundTripAllBytes_data();
    void roundTripAllBytes();
    void problems_data();
    void problems();
    void planAgainstTable();
    void planWarns();
    void damage_data();
    void damage();
};

void TstCsv::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<int>>("lines");
    // The delimiter, the encoding, then what else was found: "header", "sep", "tie ,;", "mixed@line",
    // "blank N", the code column's heading when it is not "Code".
    QTest::addColumn<QString>("found");
    // found defaults to a comma-delimited UTF-8 file with nothing else detected.
    const auto row = [](const char *name, const QByteArray &bytes, const QStringList &records, const QList<int> &lines,
                        const char *found = ", utf-8") {
        QTest::newRow(name) << bytes << records << lines << QString::fromUtf8(found);
    };

    row("plain", "a,b,c\r\n1,2,3\r\n", {"a|b|c", "1|2|3"}, {1, 2});
    row("doubled quotes", "\"say \"\"hi\"\"\",x\r\n", {"say \"hi\"|x"}, {1});
    row("delimiter inside quotes", "\"a,b\",c\r\n", {"a,b|c"}, {1});
    row("CRLF inside a field", "\"l1\r\nl2\",x\r\nnext,y\r\n", {"l1\r\nl2|x", "next|y"}, {1, 3});
    row("LF and CR inside a field", "\"a\nb\rc\",x\nz\n", {"a\nb\rc|x", "z"}, {1, 4});
    row("empty fields, blank records", ",,\r\n\"\",a\r\n  ,\"\"\r\n", {"|a"}, {2}, ", utf-8 blank 2");
    row("trailing delimiter", "a,b,\r\n", {"a|b|"}, {1});
    row("no final line end", "a,b\r\nc,\"d\"", {"a|b", "c|d"}, {1, 2});
    row("LF lines, blank line", "a\n\nb\n", {"a", "b"}, {1, 3});
    // Only delimiters outside quotes count: the line has two semicolons and one comma there, so
    // the semicolon wins.
    row("semicolons", "\"x,y,z\";b,c;d\r\n", {"x,y,z|b,c|d"}, {1}, "; utf-8");
    row("tabs", "a\tb,c\td\r\ne\tf\tg\r\n", {"a|b,c|d", "e|f|g"}, {1, 2}, "tab utf-8");
    // Both lines hold as many commas as semicolons outside quotes, yet the semicolon is expected
    // and no tie is reported.
    row("decimal commas, no header", "P1;12,50;3,75\r\nP2;M\xC3\xBCller, Hans;1,5\r\n",
        {"P1|12,50|3,75", QStringLiteral("P2|M\u00FCller, Hans|1,5")}, {1, 2}, "; utf-8");
    // One comma against one semicolon with nothing else to decide: the comma is taken and both are
    // named in tiedDelimiters.
    row("delimiters tie", "a,b;c\r\n", {"a|b;c"}, {1}, ", utf-8 tie ,;");
    row("sep line", "sep=;\r\nCode;a,b\r\nA;1,5\r\n", {"A|1,5"}, {3}, "; utf-8 header sep");
    // The sep keyword is matched in any case; x,y is no code heading, so no header is found.
    row("sep tab", "SEP=\t\nx,y\tz\n", {"x,y|z"}, {2}, "tab utf-8 sep");
    // A first heading of the form "Code: name" marks the header and names the code column,
    // reported as codeHeading.
    row("code heading named", "Code: Part No,Name\r\nA,x\r\n", {"A|x"}, {2}, ", utf-8 header Part No");
    // A single byte that is not UTF-8 keeps the file UTF-8 and is reported by its line; the
    // expectation reads that byte as Windows-1252.
    row("one byte not UTF-8", "Code,Name\r\nA,Zo\xEB Br\xC3\xBCnig\r\n", {QStringLiteral("A|Zo\u00EB Br\u00FCnig")},
        {2}, ", utf-8 header mixed@2");
    row("BOM, one byte not UTF-8", "\xEF\xBB\xBFx\r\n\xE9", {"x", QStringLiteral("\u00E9")}, {1, 2}, ", utf-8 mixed@2");
    row("BOM and header",
        "\xEF\xBB\xBF"
        "Code,H1\r\nA,\xC3\xA9\r\n",
        {QStringLiteral("A|\u00E9")}, {2}, ", utf-8 header");
    row("UTF-8 without BOM", "A,\xE2\x82\xAC\r\n", {QStringLiteral("A|\u20AC")}, {1});
    // The heading is matched in any case and with surrounding spaces; the data line is not UTF-8,
    // so the whole file is taken as Windows-1252, where the expectation has byte 0x81 become
    // U+0081.
    row("Windows-1252", " cODE ;x\r\nA;\xE9t\x80\x81\r\n", {QStringLiteral("A|\u00E9t\u20AC\u0081")}, {2},
        "; windows-1252 header");
}

void TstCsv::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(QList<int>, lines);
    QFETCH(QString, found);
    const CsvReader::Result result = CsvReader::parse(bytes);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(flatten(result.data.records), records);
    QCOMPARE(startLines(result.data.records), lines);
    const CsvReader::Data &data = result.data;
    // The pieces are added in the order the found column is written: delimiter, encoding, header,
    // sep, tie, mixed, blank, then the code heading.
    QStringList seen{Csv::delimiterName(data.delimiter), Csv::encodingName(data.encoding)};
    if (data.hasHeader)
        seen << QStringLiteral("header");
    if (data.sepLine)
        seen << QStringLiteral("sep");
    if (!data.tiedDelimiters.isEmpty())
        seen << QStringLiteral("tie ") + data.tiedDelimiters;
    if (data.invalidUtf8Line > 0)
        seen << QStringLiteral("mixed@%1").arg(data.invalidUtf8Line);
    if (data.blankRecords > 0)
        seen << QStringLiteral("blank %1").arg(data.blankRecords);
    // The code heading is listed only when it differs from Table::kCodeHeading, so an ordinary
    // header adds just "header".
    if (data.hasHeader && data.codeHeading != Table::kCodeHeading)
        seen << data.codeHeading;
    QCOMPARE(seen.join(QLatin1Char(' ')), found);
}

void TstCsv::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");

    // The line reported is where the quoted field opened, not where the file ended.
    QTest::newRow("unclosed quote") << QByteArray("a,b\r\nc,\"open\r\nmore\r\n") << 2 << "never closed";
    QTest::newRow("text after closing quote") << QByteArray("a\r\n\"x\"y,z") << 2 << "follows the closing quote";
    // The explicit sizes keep the NUL bytes, at which the char pointer constructor alone would
    // stop.
    QTest::newRow("binary") << QByteArray("ab\r\nc\0d", 7) << 2 << "binary";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                          "C\0o\0",
                                          6)
                            << 1 << "UTF-16";
    QTest::newRow("NUL inside quotes") << QByteArray("a\r\n\"a\0b\",c", 10) << 2 << "NUL";
}

void TstCsv::malformed()
{
    QFETCH(QByteArray, bytes);
    const CsvReader::Result result = CsvReader::parse(bytes);
    QCOMPARE(result.status, CsvReader::Result::Status::Malformed);
    QFETCH(int, line);
    QCOMPARE(result.line, line);
    // Each message must begin with "Line N: ", using the same line as result.line.
    QVERIFY2(result.error.startsWith(QStringLiteral("Line %1: ").arg(line)), qPrintable(result.error));
    QFETCH(QString, words);
    QVERIFY2(result.error.contains(words), qPrintable(result.error));
}

void TstCsv::fileRefusals()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    TestFiles::writeBytes(path, QByteArray(2 * 1024 * 1024 + 1, 'a'));
    // One byte over the 2 MiB limit passed as the third argument gives TooLarge.
    const CsvReader::Result result = CsvReader::readFile(path, {}, 2 * 1024 * 1024);
    QCOMPARE(result.status, CsvReader::Result::Status::TooLarge);
    QVERIFY(!result.fileError()); // bad data, not a file the system cannot read
    // A folder path gives NotRegularFile.
    QCOMPARE(CsvReader::readFile(dir.path()).status, CsvReader::Result::Status::NotRegularFile);
}

// The exact bytes: the mark, quotes where needed (a semicolon too, whatever the delimiter), CRLF.
void TstCsv::exportBytes()
{
    Table table;
    // detail(row, column) returns a text with an LF for column 1 and é€ for every other detail
    // column.
    const auto detail = [](int, int c) { return c == 1 ? QStringLiteral("l1\nl2") : QStringLiteral("\u00E9\u20AC"); };
    TestTables::load(table, {QStringLiteral("say \"hi\"")}, detail, {QStringLiteral("a,b"), QStringLiteral("x;y")});
    const int row = table.row();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(CsvWriter::write(table, buffer).ok);
    QByteArray details;
    // Columns 2 to 15 hold é€ in UTF-8, unquoted since they contain no delimiter, quote or line
    // break.
    for (int c = 2; c < Table::kColumns; ++c)
        details += ",\xC3\xA9\xE2\x82\xAC";
    // Expected: byte order mark, headings quoted only where they hold a comma or semicolon, 13
    // more commas filling out 16 columns, the code's quotes doubled, the LF kept inside quotes,
    // and each line ended by CRLF.
    QCOMPARE(buffer.data(), "\xEF\xBB\xBF"
                            "Code,\"a,b\",\"x;y\"" +
                                QByteArray(13, ',') + "\r\n" + "\"say \"\"hi\"\"\",\"l1\nl2\"" + details + "\r\n");
    QCOMPARE(table.row(), row); // the Table is only read
}

void TstCsv::exportOptions_data()
{
    QTest::addColumn<bool>("quoteAll");
    QTest::addColumn<bool>("protectFormulas");
    QTest::addColumn<QString>("line");
    // The tab field is quoted even with a comma delimiter; the six fields and ten empty ones make
    // 16 columns.
    QTest::newRow("as they are") << false << false
                                 << QStringLiteral("=1+1,+49 1,-5,@x,\"a\tb\",007") + QString(10, QLatin1Char(',')) +
                                        "\r\n";
    // Quote all quotes the ten empty fields as well.
    QTest::newRow("quote all") << true << false
                               << QStringLiteral("\"=1+1\",\"+49 1\",\"-5\",\"@x\",\"a\tb\",\"007\"") +
                                      QStringLiteral(",\"\"").repeated(10) + "\r\n";
    // Fields starting with =, +, - or @ get a leading apostrophe; 007 is left as it is.
    QTest::newRow("protect formulas") << false << true
                                      << QStringLiteral("'=1+1,'+49 1,'-5,'@x,\"a\tb\",007") +
                                             QString(10, QLatin1Char(',')) + "\r\n";
}

void TstCsv::exportOptions()
{
    QFETCH(bool, quoteAll);
    QFETCH(bool, protectFormulas);
    CsvWriter::Options options;
    options.quoteAll = quoteAll;
    options.protectFormulas = protectFormulas;
    const Table::Row fields{"=1+1", "+49 1", "-5", "@x", "a\tb", "007"};
    // CsvWriter::line returns one whole line with its CRLF, which QTEST compares with the row's
    // line column.
    QTEST(CsvWriter::line(fields, options), "line");
}

void TstCsv::exportRefusesUnstorable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // The old bytes show that a refused export leaves the target file as it was.
    TestFiles::writeBytes(path, "old");
    Table table;
    // Ω has no Windows-1252 byte, so the second code cannot be written in that encoding; the
    // message places it as Row 2, column 1.
    TestTables::load(table, {QStringLiteral("A"), QStringLiteral("B\u03A9")});
    CsvWriter::Options options;
    options.encoding = Encoding::Windows1252;
    const CsvWriter::Result result = CsvWriter::writeFile(table, path, options);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QStringLiteral("Row 2, column 1")), qPrintable(result.error));
    QCOMPARE(TestFiles::readBytes(path), QByteArray("old"));
    QVERIFY(CsvWriter::writeFile(table, path).ok); // UTF-8 holds it

    // No CSV carries a NUL: refused in either encoding rather than written unreadable.
    TestTables::load(table, {QStringLiteral("A"), QString::fromLatin1("B\0", 2)});
    const CsvWriter::Result nul = CsvWriter::writeFile(table, path);
    QVERIFY2(!nul.ok && nul.error.contains(QStringLiteral("Row 2, column 1 holds a NUL")), qPrintable(nul.error));
}

void TstCsv::roundTripAllBytes_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("quoteAll");
    // Six rows, every encoding with every delimiter, named by encodingName and delimiterName, then
    // one with quoteAll.
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252}) {
        for (const QString &delimiter : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t")}) {
            QTest::addRow("%s %s", qPrintable(Csv::encodingName(encoding)),
                          qPrintable(Csv::delimiterName(delimiter.at(0))))
                << encoding << delimiter << false;
        }
    }
    QTest::newRow("quote all") << Encoding::Utf8 << QStringLiteral(";") << true;
}

void TstCsv::roundTripAllBytes()
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.fdb"));
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    const QString copy = dir.filePath(QStringLiteral("copy.fdb"));
    // The original form file is the reference; the copy written at the end must equal it byte for
    // byte.
    TestFiles::writeBytes(original, allBytesFormFile());

    Table table;
    QVERIFY(FormFile::readTableFile(table, original).ok());
    CsvWriter::Options options;
    QFETCH(Encoding, encoding);
    options.encoding = encoding;
    QFETCH(QString, delimiter);
    options.delimiter = delimiter.at(0);
    QFETCH(bool, quoteAll);
    options.quoteAll = quoteAll;
    QVERIFY(CsvWriter::writeFile(table, csv, options).ok);

    const CsvReader::Result read = CsvReader::readFile(csv);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // readFile gets no options here, so encoding and delimiter must be detected from the bytes the
    // writer produced.
    QCOMPARE(read.data.encoding, options.encoding);
    QCOMPARE(read.data.delimiter, options.delimiter);
    Table imported;
    imported.clear();
    // Planned against a cleared Table, so every record is new; any problem key would mean some
    // byte did not survive the CSV.
    const CsvImport::Plan plan = CsvImport::plan(imported, read.data);
    QCOMPARE(problemKeys(plan), QStringList());
    // replace swaps in the rows built from the plan, and that Table is then written back as a form
    // file.
    imported.replace(CsvImport::resultRows(imported, plan, CsvImport::Existing::Overwrite, true));
    QVERIFY(FormFile::writeTableFile(imported, copy).ok);
    QCOMPARE(TestFiles::readBytes(copy), allBytesFormFile());
}

void TstCsv::problems_data()
{
    using Kind = CsvImport::Problem::Kind;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("codes"); // of the rows that would be added
    const auto row = [](const char *name, const QByteArray &bytes, const QStringList &problems,
                        const QStringList &codes) { QTest::newRow(name) << bytes << problems << codes; };
    // A first field followed by sixteen commas makes 17 fields.
    const QByteArray sixteen(16, ',');

    row("storable, trimmed", "Code,H\r\n  A  , x \r\n", {}, {"A"});
    row("not in Windows-1252", "A,\xCE\xA9x\r\n\xE2\x84\xA6,y\r\n",
        {key(Kind::NotInCodePage, 1, 2), key(Kind::NotInCodePage, 2, 1)}, {"A", "?"});
    row("too long", QByteArray(21, 'c') + "\r\nB," + QByteArray(256, 'd'),
        {key(Kind::TooLong, 1, 1), key(Kind::TooLong, 2, 2)}, {QString(20, QLatin1Char('c')), "B"});
    row("heading too long", "Code," + QByteArray(256, 'h') + "\r\nA\r\n", {key(Kind::TooLong, 1, 2)}, {"A"});
    row("more than 16 fields", "A" + sixteen + "x\r\nB" + sixteen, {key(Kind::TooManyFields, 1, 17)}, {"A", "B"});
    row("empty code", "A,1\r\n   ,2\r\n", {key(Kind::EmptyCode, 2, 1)}, {"A"});
    row("outside the BMP", "A,x\xF0\x9F\x98\x80\r\n", {key(Kind::NotInCodePage, 1, 2)}, {"A"});
    row("code twice in the file", "\"A\r\nB\",1\r\nC\r\n\"A\r\nB\",2\r\n", {key(Kind::DuplicateCode, 4, 1)},
        {"A\r\nB", "C"});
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
    // codeOf gives the code each planned row would carry, after trimming and cutting.
    for (size_t i = 0; i < plan.rows.size(); ++i)
        planned << plan.codeOf(i);
    QFETCH(QStringList, codes);
    QCOMPARE(planned, codes);
    for (const CsvImport::Problem &problem : plan.problems)
        QVERIFY2(
            problem.message().startsWith(QStringLiteral("line %1, column %2: ").arg(problem.line).arg(problem.column)),
            qPrintable(problem.message()));
    // Only this row checks a whole message: the emoji is shown as one character with its
    // five-digit U+ number.
    if (QByteArray(QTest::currentDataTag()) == "outside the BMP") // named whole, not as two halves
        QCOMPARE(plan.problems.at(0).message(), QStringLiteral("line 1, column 2: \"\U0001F600\" (U+1F600) cannot be "
                                                               "stored in a form file (not in Windows-1252)."));
}

void TstCsv::planAgainstTable()
{
    Table table;
    // Rows: the headings Code and Name, A, B with details made from their row number, and the
    // empty trailing row.
    TestTables::load(table, {QStringLiteral("A"), QStringLiteral("B")},
                     [](int r, int) { return QStringLiteral("old%1").arg(r); }, {QStringLiteral("Name")});
    const Table::Row before = table.rowAt(2);
    // The lower-case code heading is accepted; C is new, B matches row 2, and Surname replaces the
    // heading Name of column 1.
    const CsvReader::Result read = CsvReader::parse("code,Surname\r\nC,c\r\nB,new\r\n");
    QVERIFY(read.ok());
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    QVERIFY(plan.storable());
    QCOMPARE(plan.newRows, 1);
    QCOMPARE(plan.existingRows, 1);
    QCOMPARE(plan.changedHeadings, std::vector<int>{1});
    QCOMPARE(plan.rows.at(1).existingRow, 2);

    RowStore rows = CsvImport::resultRows(table, plan, CsvImport::Existing::Overwrite, true);
    // Five rows: headings, A, B, the new C after the existing rows, then an empty trailing row.
    QCOMPARE(int(rows.size()), 5);
    QCOMPARE(rows.cell(0, 1), QStringLiteral("Surname"));
    QCOMPARE(rows.cell(2, 1), QStringLiteral("new"));
    QCOMPARE(rows.cell(2, 2), QString()); // an overwritten row is the file's row
    QCOMPARE(rows.cell(3, 0), QStringLiteral("C"));
    QVERIFY(rows.row(4) == Table::Row());
    // Skipping existing rows with false keeps the Table's heading Name and row 2 exactly as
    // before.
    rows = CsvImport::resultRows(table, plan, CsvImport::Existing::Skip, false);
    QCOMPARE(rows.cell(0, 1), QStringLiteral("Name"));
    QVERIFY(rows.row(2) == before);
    QCOMPARE(table.rows(), 4); // planning changed nothing
    QVERIFY(table.rowAt(2) == before);
}

// Overwriting rows: the damage a spreadsheet typically does is counted, and headings a short header
// line would clear are named.
void TstCsv::planWarns()
{
    Table table;
    // Column 1, headed Phone, holds 007 in both rows; the other details hold h under Two, Three
    // and Four.
    TestTables::load(table, {QStringLiteral("P1"), QStringLiteral("P2")},
                     [](int, int c) { return c == 1 ? QStringLiteral("007") : QStringLiteral("h"); },
                     {QStringLiteral("Phone"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
    // The header stops at Two, so overwriting would clear the headings of columns 3 and 4; both
    // 007s came back as 7, while x for h is an edit that adds no summary line.
    const CsvReader::Result read = CsvReader::parse("Code,Phone,Two\r\nP1,7,h\r\nP2,7,x\r\n");
    QVERIFY(read.ok());
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    QCOMPARE(plan.clearedHeadings, std::vector<int>({3, 4}));
    QCOMPARE(CsvDamage::summary(plan.changedCells),
             QStringList{"2 numbers lost their leading zeros (e.g. line 2, column 2: \"007\" became \"7\")."});
    QVERIFY(CsvDamage::anyDamage(plan.changedCells));
}

void TstCsv::damage_data()
{
    using Kind = CsvDamage::Kind;
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Kind>("kind");
    // Each row's tag is "before -> after".
    const auto row = [](const char *before, const char *after, Kind kind) {
        QTest::addRow("%s -> %s", before, after) << QString::fromUtf8(before) << QString::fromUtf8(after) << kind;
    };
    row("07230530419", "7230530419", Kind::LeadingZeros);
    row("007", "7", Kind::LeadingZeros);
    row("12345678901234567890", "1.23456789012346E+019", Kind::Scientific);
    row("1e5", "1.00E+05", Kind::NumberFormat);
    row("1.50", "1.5", Kind::NumberFormat);
    row("1/2", "02/01/2026", Kind::Date);
    row("1-2", "2-Jan", Kind::Date);
    row("=1+1", "2", Kind::Formula);
    row("+1-1", "0", Kind::Formula);
    // A changed text that starts with - is not taken for a formula.
    row("- note", "- notes", Kind::None);
    row("=foo()", "#NAME?", Kind::ErrorValue);
    row("x", "#VALUE!", Kind::ErrorValue);
    row("true", "TRUE", Kind::TrueFalse);
    row("Ann", "Anne", Kind::None); // an edit
    // Leading zeros kept but a different number: an edit.
    row("007", "008", Kind::None);
    // A cell that was emptied is not counted as damage.
    row("12", "", Kind::None);
    row("same", "same", Kind::None);
}

void TstCsv::damage()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QTEST(CsvDamage::classify(before, after), "kind");
}

QUILL_TEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
