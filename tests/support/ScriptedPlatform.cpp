#include "support/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A window made in a test keeps its recent files in a folder of this test run, never in the user's own
// settings: every test program that scripts the user links this file.
struct TestSettingsFolder {
    QTemporaryDir folder;
    TestSettingsFolder()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
};
const TestSettingsFolder testSettingsFolder;

// The window keeps a recovery journal in the user's data folder: every test program that links the
// scripted user keeps its journals in Qt's test folders instead, never beside the real ones.
void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTestFolders)

QString ScriptedPlatform::problems() const
{
    QStringList all;
    for (const QString &part : {ScriptedAnswers::problems(), RecordingProgress::problems()})
        if (!part.isEmpty())
            all << part;
    return all.join(QLatin1Char('\n'));
}
