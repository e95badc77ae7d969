#include "support/ScriptedPlatform.h"
#include "ui/main/frmForm.h"

#include <QTableView>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void opensOnAnEmptyUntitledTable()
    {
        ScriptedPlatform platform;
        frmForm form(platform);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillmarsh Information Technology Form - Untitled"));
        QCOMPARE(form.table().rows(), 2);
        QCOMPARE(form.table().cell(0, 0), QStringLiteral("Code"));
        for (int c = 1; c < Table::kColumns; ++c)
            QVERIFY(form.table().cell(0, c).isEmpty());
        QCOMPARE(form.table().row(), 0);
        QCOMPARE(form.table().col(), 0);
        QVERIFY(!form.flags().FileChanged);
        QVERIFY(!form.flags().PrintOption);
        QVERIFY(platform.clean());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
