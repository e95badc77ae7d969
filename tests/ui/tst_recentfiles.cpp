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
    void mostRecentFirstWithoutRepeats();
    void keepsTheLastEight();
    void survivesARestart();

private:
    QString file(int n) const { return QDir(m_dir.path()).canonicalPath() + QStringLiteral("/f%1.fdb").arg(n); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

    QTemporaryDir m_dir;
};

void TestRecentFiles::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(iniPath());
    for (int n = 1; n <= 10; ++n) {
        QFile f(file(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void TestRecentFiles::mostRecentFirstWithoutRepeats()
{
    QSettings settings(iniPath(), QSettings::IniFormat);
    RecentFiles recent(settings);
    QVERIFY(recent.files().isEmpty());
    recent.add(file(1));
    recent.add(file(2));
    recent.add(file(3));
    QCOMPARE(recent.files(), QStringList({file(3), file(2), file(1)}));

    // The same file written another way moves to the top and is listed once.
    const QString current = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    recent.add(QStringLiteral("sub/../f1.fdb"));
    recent.add(m_dir.path() + QStringLiteral("//./f2.fdb"));
    QCOMPARE(recent.files(), QStringList({file(2), file(1), file(3)}));
    recent.add(QStringLiteral("./f3.fdb"));
    QDir::setCurrent(current);
    QCOMPARE(recent.files(), QStringList({file(3), file(2), file(1)}));

    recent.remove(file(2));
    recent.remove(file(9)); // not listed: nothing changes
    QCOMPARE(recent.files(), QStringList({file(3), file(1)}));
}

void TestRecentFiles::keepsTheLastEight()
{
    QSettings settings(iniPath(), QSettings::IniFormat);
    RecentFiles recent(settings);
    for (int n = 1; n <= 10; ++n)
        recent.add(file(n));
    QStringList expected;
    for (int n = 10; n >= 3; --n)
        expected << file(n);
    QCOMPARE(recent.files(), expected);

    recent.add(file(5));
    expected.removeOne(file(5));
    expected.prepend(file(5));
    QCOMPARE(recent.files(), expected);
}

void TestRecentFiles::survivesARestart()
{
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        RecentFiles recent(settings);
        recent.add(file(1));
        recent.add(file(2));
        recent.add(file(3));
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

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
