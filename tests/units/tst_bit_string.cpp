/*
 * Feeds text lines to ParseGetBits and checks that it keeps only the characters 0 and 1 and
 * returns them last to first, so the result begins with the last bit of the line.
 */
#include "core/units/bit_string.h"

#include <QTest>

class tst_BitString : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
};

void tst_BitString::decodes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("bits");

    const QString zeros8(8, u'0');
    QTest::newRow("four groups, last bit 1")
        << zeros8 + u' ' + zeros8 + u' ' + zeros8 + u' ' + QStringLiteral("00000001")
        << QStringLiteral("1") + QString(31, u'0');
    QTest::newRow("reversed order") << QString(30, u'0') + QStringLiteral("11")
                                    << QStringLiteral("11") + QString(30, u'0');
    // Reversed, the closing 00000110 becomes the leading 01100000, and the very first 1 ends up
    // last.
    QTest::newRow("mixed groups") << QStringLiteral("10000000 00000000 00000000 00000110")
                                  << QStringLiteral("01100000000000000000000000000001");
    // Lengths just around 32 and far beyond it: the result is neither padded nor cut to 32 bits.
    QTest::newRow("31 bits") << QString(31, u'1') << QString(31, u'1');
    QTest::newRow("33 bits") << QStringLiteral("0") + QString(32, u'1') << QString(32, u'1') + u'0';
    QTest::newRow("letters skipped") << QStringLiteral("OK 1111") << QStringLiteral("1111");
    QTest::newRow("other digits skipped") << QStringLiteral("2 1 0 9 1") << QStringLiteral("101");
    QTest::newRow("empty") << QString() << QString();
    // A line without a single bit gives an empty string, the same as an empty line.
    QTest::newRow("no bit characters") << QStringLiteral("ERR") << QString();
    QTest::newRow("300 characters") << QString(150, u'0') + QString(150, u'1')
                                    << QString(150, u'1') + QString(150, u'0');
}

void tst_BitString::decodes()
{
    QFETCH(QString, line);
    QFETCH(QString, bits);
    QCOMPARE(ParseGetBits(line), bits);
}

QTEST_APPLESS_MAIN(tst_BitString)
#include "tst_bit_string.moc"
