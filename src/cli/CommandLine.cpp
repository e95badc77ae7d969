/*
 * Reads the program's command line and carries out its two console commands, CSV export from a
 * form file and CSV import into one, through CsvCommand. declare builds the one list of options
 * that both entry points parse with, so the help text and the parsing cannot drift apart.
 * isConsoleRun is called while argv is still raw: it says whether any option other than the window
 * system's own was given. run then makes a QCoreApplication and checks the combination of options
 * and files. Any misuse ends with kBadData and a pointer to --help, and help and version print and
 * exit from inside the parser.
 */
#include "cli/CommandLine.h"

#include "cli/CsvCommand.h"
#include "table/Csv.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace CommandLine {

namespace {

// The texts of this file, translated in the context "CommandLine".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The options QGuiApplication and QApplication take for themselves (with one dash or two): a window run
// with them is still a window run.
const char *const kWindowSystemOptions[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "reverse",
                                            "session",
                                            "style",
                                            "stylesheet",
                                            "widgetcount",
                                            "display",
                                            "geometry",
                                            "title",
                                            "name",
                                            "visual",
                                            "ncols",
                                            "cmap",
                                            "im",
                                            "nograb",
                                            "dograb",
                                            "sync",
                                            "qmljsdebugger",
                                            "fn",
                                            "font",
                                            "bg",
                                            "fg",
                                            "btn",
                                            "background",
                                            "foreground",
                                            "button",
                                            "inputstyle",
                                            "testability"};

// Every option of the command line, declared once: the help lists them and the parser knows them.
void declare(QCommandLineParser &parser)
{
    // "-platform" is one option, as Qt's window system reads it, not the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The usage lines here are text only; the checks in run enforce the same rules.
    parser.setApplicationDescription(Texts::tr(
        "Keeps one table of codes and details in a form file (.fdb).\n\n"
        "  quillform [file.fdb]                 open the window, and the form file if given\n"
        "  quillform --export-csv table.fdb table.csv [--encoding utf-8|windows-1252] [--delimiter ,|;|tab]\n"
        "                                       [--quote-all] [--protect-formulas]\n"
        "  quillform --import-csv table.csv table.fdb [--encoding ...] [--delimiter ...] [--force] [--strict]\n"
        "A shared table's location, postgresql://[user@]host[:port]/database?table=NAME, stands wherever a form\n"
        "file does (a new shared table for --import-csv).\n\n"
        "Exit status: 0 success, 1 a file error, 2 bad data or usage."));
    // These add -h/--help and -v/--version, which run handles before anything else.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("export-csv"), Texts::tr("Write the form file's table as CSV.")});
    parser.addOption({QStringLiteral("import-csv"),
                      Texts::tr("Write the CSV file's rows to a new form file; nothing is written when a "
                                "cell cannot be stored as it is (one line per cell on standard error).")});
    // Because encoding and delimiter have default values, parser.value always yields a name. run
    // uses isSet to tell a given value from the default.
    parser.addOption({QStringLiteral("encoding"),
                      Texts::tr("CSV encoding: utf-8 (exported with a byte-order mark, the default) or "
                                "windows-1252; an import finds it unless given."),
                      QStringLiteral("name"), QStringLiteral("utf-8")});
    parser.addOption({QStringLiteral("delimiter"),
                      Texts::tr("CSV delimiter: , (the default), ; or tab; an import finds it unless given."),
                      QStringLiteral("char"), QStringLiteral(",")});
    parser.addOption({QStringLiteral("force"), Texts::tr("Let --import-csv replace an existing form file.")});
    parser.addOption({QStringLiteral("strict"),
                      Texts::tr("Let --import-csv refuse when cells of the form file it replaces look changed "
                                "by a spreadsheet (lost leading zeros, E+ notation, dates...).")});
    parser.addOption({QStringLiteral("quote-all"),
                      Texts::tr("Quote every field of the export, so that a spreadsheet told to take quoted "
                                "fields as text keeps every cell as it is.")});
    parser.addOption({QStringLiteral("protect-formulas"),
                      Texts::tr("Export a field starting with =, +, - or @ behind a ', so that a spreadsheet "
                                "does not run it as a formula (the file then no longer imports back exactly).")});
    // run requires exactly two; their order depends on the direction of the command.
    parser.addPositionalArgument(QStringLiteral("files"),
                                 Texts::tr("The form file to open; with --export-csv the form file and the "
                                           "CSV file; with --import-csv the CSV file and the form file."),
                                 QStringLiteral("[file...]"));
}

// Used by isConsoleRun, which has no QCoreApplication whose arguments() it could read, so argv is
// decoded here with the local 8-bit encoding.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The parser reports names without dashes, and the comparison is exact and case-sensitive.
bool isWindowSystemOption(const QString &name)
{
    return std::any_of(std::begin(kWindowSystemOptions), std::end(kWindowSystemOptions),
                       [&name](const char *option) { return name == QLatin1String(option); });
}

// The message and the hint go to standard error, flushed at once; the return value is the exit
// status for bad usage.
int usageError(QTextStream &err, const QString &message)
{
    err << message << '\n' << Texts::tr("Run quillform --help for the usage.") << '\n';
    err.flush();
    return CsvCommand::kBadData;
}

} // namespace

// The parse result is ignored: the unknown names are what matters. An unknown name that is not a
// window-system option makes a console run, so a misspelt option reaches run and is reported
// instead of opening a window. Otherwise any declared option set counts, so "-style fusion
// file.fdb" opens a window, while "--help" does not.
bool isConsoleRun(int argc, char *argv[])
{
    QCommandLineParser parser;
    declare(parser);
    parser.parse(argumentsOf(argc, argv));
    for (const QString &name : parser.unknownOptionNames())
        if (!isWindowSystemOption(name))
            return true;
    const QStringList names = parser.optionNames();
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return !isWindowSystemOption(name); });
}

int run(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    QTextStream err(stderr);

    QCommandLineParser parser;
    declare(parser);
    // An unknown option or a missing value makes parse fail with the parser's own text.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(err, parser.errorText());
    // --help-all is known to Qt 6's parser only (Qt 5.15 refuses it above).
    if (parser.isSet(QStringLiteral("help")) || parser.optionNames().contains(QStringLiteral("help-all")))
        parser.showHelp(CsvCommand::kSuccess); // exits
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion(); // exits

    const bool exporting = parser.isSet(QStringLiteral("export-csv"));
    const bool importing = parser.isSet(QStringLiteral("import-csv"));
    // Both commands or neither are refused alike.
    if (exporting == importing)
        return usageError(err, Texts::tr("Give either --export-csv or --import-csv."));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        return usageError(err, exporting ? Texts::tr("--export-csv needs a form file and a CSV file.")
                                         : Texts::tr("--import-csv needs a CSV file and a form file."));
    }
    // When no --encoding is given, the value is the default "utf-8".
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    if (!Csv::encodingFromName(parser.value(QStringLiteral("encoding")), &encoding))
        return usageError(err, Texts::tr("Unknown encoding: %1").arg(parser.value(QStringLiteral("encoding"))));
    QChar delimiter;
    if (!Csv::delimiterFromName(parser.value(QStringLiteral("delimiter")), &delimiter))
        return usageError(err, Texts::tr("Unknown delimiter: %1").arg(parser.value(QStringLiteral("delimiter"))));
    // An export refuses the import-only options, then takes the form file first and the CSV file
    // second.
    if (exporting) {
        for (const char *name : {"force", "strict"}) {
            if (parser.isSet(QString::fromLatin1(name)))
                return usageError(err, Texts::tr("--%1 goes with --import-csv only.").arg(QLatin1String(name)));
        }
        CsvWriter::Options options;
        options.encoding = encoding;
        options.delimiter = delimiter;
        options.quoteAll = parser.isSet(QStringLiteral("quote-all"));
        options.protectFormulas = parser.isSet(QStringLiteral("protect-formulas"));
        return CsvCommand::exportCsv(files.at(0), files.at(1), options, err);
    }
    for (const char *name : {"quote-all", "protect-formulas"}) {
        if (parser.isSet(QString::fromLatin1(name)))
            return usageError(err, Texts::tr("--%1 goes with --export-csv only.").arg(QLatin1String(name)));
    }
    CsvCommand::ImportOptions options;
    options.force = parser.isSet(QStringLiteral("force"));
    options.strict = parser.isSet(QStringLiteral("strict"));
    // Only values actually given override the read options; otherwise those keep their own
    // settings, where, as the help says, the import finds encoding and delimiter itself.
    if (parser.isSet(QStringLiteral("encoding")))
        options.read.encoding = encoding;
    if (parser.isSet(QStringLiteral("delimiter")))
        options.read.delimiter = delimiter;
    // For an import the CSV file comes first and the form file second.
    return CsvCommand::importCsv(files.at(0), files.at(1), options, err);
}

} // namespace CommandLine
