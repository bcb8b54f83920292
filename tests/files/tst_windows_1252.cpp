/*
 * Checks FromWindows1252, which turns bytes of the Windows-1252 code page into a QString. One test
 * compares chosen bytes with the characters expected for them, the other runs all 256 values
 * through a single call.
 */
#include "core/files/windows_1252.h"

#include <QTest>

class tst_Windows1252 : public QObject
{
    Q_OBJECT

private slots:
    void byte_data();
    void byte();
    void everyByteIsOneCharacter();
};

// Lists the whole range 0x80 to 0x9F, where byte and character differ, and samples on both sides.
// The five bytes the code page leaves undefined are expected as the character of their own value:
// 0x81 gives U+0081.
void tst_Windows1252::byte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("character");

    QTest::newRow("NUL") << 0x00 << 0x0000;
    QTest::newRow("TAB") << 0x09 << 0x0009;
    QTest::newRow("A") << 0x41 << 0x0041;
    QTest::newRow("DEL") << 0x7F << 0x007F;
    QTest::newRow("euro sign") << 0x80 << 0x20AC;
    QTest::newRow("undefined 0x81") << 0x81 << 0x0081;
    QTest::newRow("low single quote") << 0x82 << 0x201A;
    QTest::newRow("f with hook") << 0x83 << 0x0192;
    QTest::newRow("low double quote") << 0x84 << 0x201E;
    QTest::newRow("ellipsis") << 0x85 << 0x2026;
    QTest::newRow("dagger") << 0x86 << 0x2020;
    QTest::newRow("double dagger") << 0x87 << 0x2021;
    QTest::newRow("circumflex") << 0x88 << 0x02C6;
    QTest::newRow("per mille") << 0x89 << 0x2030;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("left angle quote") << 0x8B << 0x2039;
    QTest::newRow("OE") << 0x8C << 0x0152;
    QTest::newRow("undefined 0x8D") << 0x8D << 0x008D;
    QTest::newRow("Z caron") << 0x8E << 0x017D;
    QTest::newRow("undefined 0x8F") << 0x8F << 0x008F;
    QTest::newRow("undefined 0x90") << 0x90 << 0x0090;
    QTest::newRow("left single quote") << 0x91 << 0x2018;
    QTest::newRow("right single quote") << 0x92 << 0x2019;
    QTest::newRow("left double quote") << 0x93 << 0x201C;
    QTest::newRow("right double quote") << 0x94 << 0x201D;
    QTest::newRow("bullet") << 0x95 << 0x2022;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("em dash") << 0x97 << 0x2014;
    QTest::newRow("small tilde") << 0x98 << 0x02DC;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("s caron") << 0x9A << 0x0161;
    QTest::newRow("right angle quote") << 0x9B << 0x203A;
    QTest::newRow("oe") << 0x9C << 0x0153;
    QTest::newRow("undefined 0x9D") << 0x9D << 0x009D;
    QTest::newRow("z caron") << 0x9E << 0x017E;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("e acute") << 0xE9 << 0x00E9;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
}

void tst_Windows1252::byte()
{
    QFETCH(int, byte);
    QFETCH(int, character);
    // The neighbours show a byte that is dropped or doubled. The length is given because the NUL
    // row would end a C string early. Where char is signed, 0x80 is held as -128 and must still
    // give the euro sign.
    const char bytes[] = {'<', char(byte), '>'};
    QCOMPARE(FromWindows1252(QByteArrayView(bytes, 3)), QStringLiteral("<") + QChar(character) + u'>');
}

// Nothing is dropped or doubled: 256 bytes give 256 characters, 0x80..0x9F aside each
// byte the character of its own value, and no two bytes the same character.
void tst_Windows1252::everyByteIsOneCharacter()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    const QString text = FromWindows1252(all);
    // Checked first, as the loop below indexes up to 255.
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80 || b > 0x9F) {
            QCOMPARE(int(text[b].unicode()), b);
        }
        // indexOf finds the first occurrence. If 0x81 also gave the euro sign, the search would
        // return 128 instead of 129.
        QVERIFY2(text.indexOf(text[b]) == b, qPrintable(QString::number(b, 16)));
    }
}

// Only strings are handled, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_Windows1252)
#include "tst_windows_1252.moc"
