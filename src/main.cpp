#include "ui/QtPlatform.h"
#include "ui/definitions/Bitmaps.h"
#include "ui/main/frmForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh Form"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(Bitmaps::folderIcon());

    quill::QtPlatform platform;
    frmForm form(platform);
    form.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        form.openAtStartup(args.at(1));
    return app.exec();
}
