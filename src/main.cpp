#include "cli/CommandLine.h"
#include "ui/QtPlatform.h"
#include "ui/definitions/Bitmaps.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    if (CommandLine::isConsoleRun(argc, argv))
        return CommandLine::run(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(CommandLine::kApplicationName));
    QApplication::setApplicationVersion(QString::fromLatin1(CommandLine::kApplicationVersion));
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
