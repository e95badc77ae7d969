#include "table/CsvCommand.h"
#include "ui/QtPlatform.h"
#include "ui/definitions/Bitmaps.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <cstring>

namespace {

const char kName[] = "Quillmarsh Form";
const char kVersion[] = "1.0";

// The options that make this a command-line run with no window (the window's Qt options, such as
// -platform, are left to QApplication).
bool isConsoleRun(int argc, char *argv[])
{
    static const char *const kOptions[] = {"--export-csv", "--import-csv", "--encoding", "--delimiter",
                                           "--force",      "--help",       "--help-all", "-h",
                                           "-?",           "--version",    "-v"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char *option : kOptions) {
            const size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Keeps one table of codes and details in a form file (.fdb).\n\n"
        "  quillform [file.fdb]                 open the window, and the form file if given\n"
        "  quillform --export-csv table.fdb table.csv [--encoding utf-8|windows-1252] [--delimiter ,|;|tab]\n"
        "  quillform --import-csv table.csv table.fdb [--force]\n\n"
        "Exit status: 0 success, 1 a file error, 2 bad data or usage."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("export-csv"), QStringLiteral("Write the form file's table as CSV.")});
    parser.addOption({QStringLiteral("import-csv"),
                      QStringLiteral("Write the CSV file's rows to a new form file; nothing is written when a "
                                     "cell cannot be stored as it is (one line per cell on standard error).")});
    parser.addOption({QStringLiteral("encoding"),
                      QStringLiteral("CSV export encoding: utf-8 (with a byte-order mark, the default) or "
                                     "windows-1252."),
                      QStringLiteral("name"), QStringLiteral("utf-8")});
    parser.addOption({QStringLiteral("delimiter"), QStringLiteral("CSV export delimiter: , (the default), ; or tab."),
                      QStringLiteral("char"), QStringLiteral(",")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Let --import-csv replace an existing form file.")});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("The form file to open; with --export-csv the form file and the "
                                                "CSV file; with --import-csv the CSV file and the form file."),
                                 QStringLiteral("[file...]"));
}

int usageError(QTextStream &err, const QString &message)
{
    err << message << '\n' << QStringLiteral("Run quillform --help for the usage.") << '\n';
    err.flush();
    return CsvCommand::kBadData;
}

// The command-line run: CSV export or import, help or version; no window and no display needed.
int runConsole(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QTextStream err(stderr);

    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(err, parser.errorText());
    // --help-all is known to Qt 6's parser only (Qt 5.15 refuses it above).
    if (parser.isSet(QStringLiteral("help")) || parser.optionNames().contains(QStringLiteral("help-all")))
        parser.showHelp(CsvCommand::kSuccess); // exits
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion(); // exits

    const bool exporting = parser.isSet(QStringLiteral("export-csv"));
    const bool importing = parser.isSet(QStringLiteral("import-csv"));
    if (exporting == importing)
        return usageError(err, QStringLiteral("Give either --export-csv or --import-csv."));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        return usageError(err, exporting ? QStringLiteral("--export-csv needs a form file and a CSV file.")
                                         : QStringLiteral("--import-csv needs a CSV file and a form file."));
    }
    if (exporting) {
        if (parser.isSet(QStringLiteral("force")))
            return usageError(err, QStringLiteral("--force goes with --import-csv only."));
        CsvWriter::Options options;
        if (!Csv::encodingFromName(parser.value(QStringLiteral("encoding")), &options.encoding))
            return usageError(err,
                              QStringLiteral("Unknown encoding: %1").arg(parser.value(QStringLiteral("encoding"))));
        if (!Csv::delimiterFromName(parser.value(QStringLiteral("delimiter")), &options.delimiter))
            return usageError(err,
                              QStringLiteral("Unknown delimiter: %1").arg(parser.value(QStringLiteral("delimiter"))));
        return CsvCommand::exportCsv(files.at(0), files.at(1), options, err);
    }
    if (parser.isSet(QStringLiteral("encoding")) || parser.isSet(QStringLiteral("delimiter")))
        return usageError(err, QStringLiteral("--import-csv finds the encoding and delimiter itself."));
    return CsvCommand::importCsv(files.at(0), files.at(1), parser.isSet(QStringLiteral("force")), err);
}

} // namespace

int main(int argc, char *argv[])
{
    if (isConsoleRun(argc, argv))
        return runConsole(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kName));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setWindowIcon(Bitmaps::folderIcon());
    // Lets desktops match the window to the installed desktop entry (quillform.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("quillform"));

    quill::QtPlatform platform;
    MainWindow form(platform);
    form.show();

    // quillform path/to/file.fdb: a file manager opening a form file. It is opened once the window is on
    // the screen, so that any message about the file appears over it.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QString path = args.at(1);
        QTimer::singleShot(0, &form, [&form, path] { form.openAtStartup(path); });
    } else {
        QTimer::singleShot(0, &form, [&form] { form.offerUntitledRecovery(); });
    }
    return app.exec();
}
