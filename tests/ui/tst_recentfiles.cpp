#include "support/TestMain.h"
#include "ui/main/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The list lives in an ini file of the test's own folder, so "a restart" is a fresh QSettings on that file.
class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void orderLimitAndRepeats();
    void survivesARestart();

private:
    QString file(int n) const { return QDir(m_dir.path()).canonicalPath() + QStringLiteral("/f%1.fdb").arg(n); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

    QTemporaryDir m_dir;
};

void TestRecentFiles::init()
{
    QFile::remove(iniPath());
    for (int n = 1; n <= 10; ++n) {
        QFile f(file(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void TestRecentFiles::orderLimitAndRepeats()
{
    QSettings settings(iniPath(), QSettings::IniFormat);
    RecentFiles recent(settings);
    for (int n = 1; n <= 10; ++n)
        recent.add(file(n));
    QStringList expected;
    for (int n = 10; n >= 3; --n)
        expected << file(n);
    QCOMPARE(recent.files(), expected);

    // The same file written another way moves to the top and is listed once.
    recent.add(m_dir.path() + QStringLiteral("/sub/..//./f5.fdb"));
    expected.removeOne(file(5));
    expected.prepend(file(5));
    QCOMPARE(recent.files(), expected);

    recent.remove(file(7));
    recent.remove(file(1)); // not listed: nothing changes
    expected.removeOne(file(7));
    QCOMPARE(recent.files(), expected);
}

void TestRecentFiles::survivesARestart()
{
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        RecentFiles recent(settings);
        for (int n = 1; n <= 3; ++n)
            recent.add(file(n));
    }
    // A file that has gone since is still listed until it is removed, in the form it was listed in.
    QVERIFY(QFile::remove(file(2)));
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        RecentFiles recent(settings);
        QCOMPARE(recent.files(), QStringList({file(3), file(2), file(1)}));
        recent.remove(file(2));
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    QCOMPARE(RecentFiles(settings).files(), QStringList({file(3), file(1)}));
}

QUILL_TEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
