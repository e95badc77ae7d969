// The store's fast path for form-file records: what appendRecord keeps of a field and what encodeRecord
// writes back, where the padding is skipped many bytes at a time.
#include "support/TestMain.h"
#include "table/DetailRecord.h"
#include "table/RowStore.h"

#include <QtTest>

// Every case stores a single record, so row 0 is always the record under test and every other
// field of it is padding.
class TestRowStore : public QObject
{
    Q_OBJECT

private slots:
    // The kept column is what fieldBytes must report, e.g. "spaces in front" puts 40 spaces and
    // then y into field 4, and only "y" is kept. A trailing tab or 0xA0 byte counts as content and
    // is kept. The 16 and 17 byte rows test lengths on either side of sixteen.
    void fieldsRoundTrip_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("field"); // as the record holds it, before the padding
        QTest::addColumn<QByteArray>("kept");

        const QByteArray w255(255, 'w');
        QTest::newRow("16 bytes") << 3 << QByteArray(16, 'a') << QByteArray(16, 'a');
        QTest::newRow("17 bytes") << 3 << QByteArray(17, 'a') << QByteArray(17, 'a');
        QTest::newRow("255 bytes") << 15 << w255 << w255;
        QTest::newRow("254 and a no-break space") << 1 << w255.left(254) + "\xa0" << w255.left(254) + "\xa0";
        QTest::newRow("tab behind inner spaces") << 2 << "x" + QByteArray(30, ' ') + "\t"
                                                 << "x" + QByteArray(30, ' ') + "\t";
        QTest::newRow("spaces in front") << 4 << QByteArray(40, ' ') + "y" << QByteArray("y");
        QTest::newRow("code of 20") << 0 << QByteArray("ABCDEFGHIJKLMNOPQRS\x9f")
                                    << QByteArray("ABCDEFGHIJKLMNOPQRS\x9f");
    }

    void fieldsRoundTrip()
    {
        QFETCH(int, column);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, kept);

        // The record starts as all spaces, so every field other than the tested one holds nothing
        // but padding.
        QByteArray record(DetailRecord::kLength, ' ');
        record[DetailRecord::kRecordEndOffset] = DetailRecord::kRecordEnd;
        // The replace overwrites field.size() bytes in place, so the record keeps kLength bytes.
        record.replace(DetailRecord::fieldOffset(column), int(field.size()), field);
        RowStore store;
        store.appendRecord(record.constData());

        const char *bytes = nullptr;
        int length = 0;
        QVERIFY(store.fieldBytes(0, column, &bytes, &length));
        QCOMPARE(QByteArray(bytes, length), kept);
        // The buffer starts as zeros, so any byte that encodeRecord leaves unwritten differs from
        // the space-filled expected record.
        QByteArray back(DetailRecord::kLength, '\0');
        store.encodeRecord(0, back.data());
        // This is built from kept and not from field, so stripped blanks come back as padding
        // after the text. For "spaces in front", y is written at the field's first byte, not 40
        // bytes in.
        QByteArray expected(DetailRecord::kLength, ' ');
        expected[DetailRecord::kRecordEndOffset] = DetailRecord::kRecordEnd;
        expected.replace(DetailRecord::fieldOffset(column), int(kept.size()), kept);
        QCOMPARE(back, expected);
    }

    void everyFieldFullRoundTrips()
    {
        // With 'z' everywhere no field has padding, and the distinct first letters make a field
        // that is shifted or cut short fail the comparison.
        QByteArray record(DetailRecord::kLength, 'z');
        for (int c = 0; c < DetailRecord::kFields; ++c)
            record[DetailRecord::fieldOffset(c)] = char('A' + c); // each field told apart from the next
        record[DetailRecord::kRecordEndOffset] = DetailRecord::kRecordEnd;
        RowStore store;
        store.appendRecord(record.constData());
        QByteArray back(DetailRecord::kLength, '\0');
        store.encodeRecord(0, back.data());
        QCOMPARE(back, record);
        // Field 15 starts with 'A' + 15, which is 'P', and then has 254 'z', so the cell reads
        // back all 255 bytes of that field.
        QCOMPARE(store.cell(0, 15), QChar('P') + QString(254, 'z'));
    }
};

QUILL_TEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
