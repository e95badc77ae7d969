#include "ui/QtPlatform.h"
#include "ui/definitions/Bitmaps.h"
#include "ui/main/frmForm.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh Form"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(Bitmaps::folderIcon());
    // Lets desktops match the window to the installed desktop entry (quillform.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("quillform"));

    quill::QtPlatform platform;
    frmForm form(platform);
    form.show();

    // quillform path/to/file.fdb: a file manager opening a form file. It is opened once the window is on
    // the screen, so that any message about the file appears over it.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QString path = args.at(1);
        QTimer::singleShot(0, &form, [&form, path] { form.openAtStartup(path); });
    }
    return app.exec();
}
