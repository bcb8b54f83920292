/*
 * Checks SpokenText, which flattens a text to one line. Line breaks between lines with content
 * become a comma and a blank, runs of blanks and other control characters shrink to one blank, and
 * nothing of either is left at the ends.
 */
#include "core/common/spoken_text.h"

#include <QTest>

class tst_SpokenText : public QObject
{
    Q_OBJECT

private slots:
    void spoken_data();
    void spoken();
};

void tst_SpokenText::spoken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("plain") << "Comm Error!"
                           << "Comm Error!";
    // A break with no line after it adds no comma.
    QTest::newRow("version answer with CR LF") << "MAIN V207 VORN SIX\r\n"
                                               << "MAIN V207 VORN SIX";
    QTest::newRow("lines") << "System: Studio A\r\nPort 3\nMAIN V207"
                           << "System: Studio A, Port 3, MAIN V207";
    // CR and LF each end a line, alone or as a pair, and empty lines add nothing: only A and B
    // remain, with one comma.
    QTest::newRow("lone CR and empty lines") << "\r\nA\r\r\n\nB\r"
                                             << "A, B";
    QTest::newRow("two blanks of a number") << "Downloading  7"
                                            << "Downloading 7";
    // U+0085 counts as a control character here, not as a line break, so it gives a blank and no
    // comma.
    QTest::newRow("TAB, NUL, ESC, DEL, C1") << QStringLiteral("a\tb\0c\x1B"
                                                              "d\x7F"
                                                              "e\u0085f")
                                            << "a b c d e f";
    // Both separators count as line breaks here, whereas ShownName turns them into blanks.
    QTest::newRow("separators") << QString::fromUtf8("a\u2028b\u2029c") << "a, b, c";
    QTest::newRow("blanks round") << "  \t OK  "
                                  << "OK";
    QTest::newRow("typographic characters stay") << QString::fromUtf8("\u201EStudio\u201C \u2013 5 \u20AC")
                                                 << QString::fromUtf8("\u201EStudio\u201C \u2013 5 \u20AC");
    QTest::newRow("only control characters") << "\r\n\t\x01"
                                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_SpokenText::spoken()
{
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenText(text), spoken);
}

QTEST_GUILESS_MAIN(tst_SpokenText)
#include "tst_spoken_text.moc"
