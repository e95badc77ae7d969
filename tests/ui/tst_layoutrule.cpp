#include "support/TestMain.h"
#include "ui/definitions/LayoutRule.h"

#include <QtTest>

// The grid follows the window's outer size; everything in twips, the grid's top at 1200.
class TestLayoutRule : public QObject
{
    Q_OBJECT

private slots:
    void gridSize_data()
    {
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("outerHeight");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        // The grid starts at its defined 8775 x 4935.
        QTest::newRow("9000 x 6000") << 9000 << 6000 << 8200 << 3800;
        QTest::newRow("defined window, outer") << 9405 << 7380 << 8605 << 5180;
        QTest::newRow("2900 tall keeps the height") << 9000 << 2900 << 8200 << 4935;
        QTest::newRow("3000 tall keeps the height") << 9000 << 3000 << 8200 << 4935;
        QTest::newRow("3001 tall") << 9000 << 3001 << 8200 << 801;
        QTest::newRow("800 wide") << 800 << 6000 << 0 << 3800;
        QTest::newRow("801 wide") << 801 << 6000 << 1 << 3800;
        QTest::newRow("narrower than the margin") << 300 << 6000 << 0 << 3800;
        QTest::newRow("nothing at all") << 0 << 0 << 0 << 4935;
    }

    void gridSize()
    {
        QFETCH(int, outerWidth);
        QFETCH(int, outerHeight);
        QFETCH(int, width);
        QFETCH(int, height);
        const LayoutRule::GridSize size = LayoutRule::gridSize(outerWidth, outerHeight, 1200, {8775, 4935});
        QCOMPARE(size.width, width);
        QCOMPARE(size.height, height);
    }

    // A short window keeps whatever height the grid has by then, not the defined one.
    void shortWindowKeepsTheCurrentHeight()
    {
        LayoutRule::GridSize size{8775, 4935};
        size = LayoutRule::gridSize(9000, 4000, 1200, size);
        QCOMPARE(size.height, 1800);
        size = LayoutRule::gridSize(7000, 2000, 1200, size);
        QCOMPARE(size.width, 6200);
        QCOMPARE(size.height, 1800);
    }
};

QUILL_TEST_APPLESS_MAIN(TestLayoutRule)
#include "tst_layoutrule.moc"
