/*
 * Tests CodePage, the single-byte mapping for form-file text. Every byte value must map to a
 * distinct character and back, and listed bytes must map to fixed code points. Characters with no
 * byte must be refused by canStore and fromUnicode and written as '?', and whole strings must
 * survive encode and decode. QUILL_TEST_GUILESS_MAIN registers the class under this file's name
 * with a QCoreApplication.
 */
#include "support/TestMain.h"
#include "table/CodePage.h"

#include <QtTest>

// Checks single characters through toUnicode, fromUnicode and canStore, and strings through
// decode, encode and canStore.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QSet<ushort> seen;
        for (int b = 0; b < 256; ++b) {
            const QChar ch = CodePage::toUnicode(uchar(b));
            unsigned char back = 0;
            QVERIFY2(CodePage::fromUnicode(ch, &back), qPrintable(QString::number(b, 16)));
            QCOMPARE(int(back), b);
            QVERIFY(CodePage::canStore(ch));
            seen.insert(ch.unicode());
        }
        // A set of 256 distinct code points shows the mapping is one to one, so no two bytes read
        // back as the same character.
        QCOMPARE(seen.size(), 256); // one character for each byte

        // Decoding all 256 bytes at once, NUL included, must give 256 characters, so decode goes
        // by the given length and does not stop at a zero byte; encoding them must give the same
        // bytes back.
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = CodePage::decode(all.constData(), all.size());
        QCOMPARE(text.size(), 256);
        QVERIFY(CodePage::canStore(text));
        QVERIFY(CodePage::encode(text) == all);
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");

        QTest::newRow("e acute") << 0xE9 << 0x00E9;
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("sharp s") << 0xDF << 0x00DF;
        // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control character of the same value, so
        // every byte still has a character.
        QTest::newRow("undefined 0x81") << 0x81 << 0x0081;
        QTest::newRow("undefined 0x8D") << 0x8D << 0x008D;
        QTest::newRow("undefined 0x8F") << 0x8F << 0x008F;
        QTest::newRow("undefined 0x90") << 0x90 << 0x0090;
        QTest::newRow("undefined 0x9D") << 0x9D << 0x009D;
        QTest::newRow("low quote") << 0x82 << 0x201A;
        QTest::newRow("S caron") << 0x8A << 0x0160;
        QTest::newRow("left single quote") << 0x91 << 0x2018;
        QTest::newRow("right double quote") << 0x94 << 0x201D;
        QTest::newRow("em dash") << 0x97 << 0x2014;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
        QTest::newRow("tab") << 0x09 << 0x0009;
        QTest::newRow("nul") << 0x00 << 0x0000;
        QTest::newRow("delete") << 0x7F << 0x007F;
    }

    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, unicode);

        QCOMPARE(int(CodePage::toUnicode(uchar(byte)).unicode()), unicode);
        unsigned char back = 0;
        QVERIFY(CodePage::fromUnicode(QChar(ushort(unicode)), &back));
        QCOMPARE(int(back), byte);
    }

    // Characters the file cannot hold: the dialogs refuse them, and the writer never turns them into
    // another character's byte.
    void charactersWithoutAByte_data()
    {
        QTest::addColumn<QString>("text");

        // U+0080 and U+0099 have no byte, since bytes 0x80 and 0x99 already stand for the euro and
        // the trade mark.
        QTest::newRow("C1 control where 1252 has the euro") << QStringLiteral("\u0080");
        QTest::newRow("C1 control where 1252 has the trade mark") << QStringLiteral("\u0099");
        QTest::newRow("A macron") << QStringLiteral("\u0100");
        QTest::newRow("Greek") << QStringLiteral("\u03a9");
        QTest::newRow("CJK") << QStringLiteral("\u4e2d");
        QTest::newRow("replacement character") << QStringLiteral("\ufffd");
        QTest::newRow("emoji, a surrogate pair") << QString::fromUtf8("\xf0\x9f\x98\x80");
    }

    void charactersWithoutAByte()
    {
        QFETCH(QString, text);

        QVERIFY(!CodePage::canStore(text));
        // Putting the character between ASCII letters checks that canStore looks at every
        // position, not only the first.
        QVERIFY(!CodePage::canStore("abc" + text + "def"));
        unsigned char byte = 0;
        QVERIFY(!CodePage::fromUnicode(text.at(0), &byte));
        QCOMPARE(CodePage::encode("a" + text), "a" + QByteArray(text.size(), '?'));
    }

    void wholeTexts()
    {
        const QString text = QStringLiteral("Caf\u00e9 \u20ac5, Stra\u00dfe \u2013 \u201cok\u201d\t\u00a0");
        QVERIFY(CodePage::canStore(text));
        QVERIFY(CodePage::canStore(QString()));
        const QByteArray bytes = CodePage::encode(text);
        // The en dash is byte 0x96 and the curly quotes 0x93 and 0x94; the literal is split after
        // \x80 and \xdf so the 5 and e after them are not read as more hex digits.
        QVERIFY(bytes == QByteArray("Caf\xe9 \x80" "5, Stra\xdf" "e \x96 \x93ok\x94\t\xa0"));
        QCOMPARE(CodePage::decode(bytes.constData(), bytes.size()), text);
    }
};

QUILL_TEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
