/*
 * Checks two ways of replacing control characters before a text is shown. ShownName puts a blank
 * in place of each one, while ControlPictures puts a visible symbol there and can leave line
 * breaks as they are. Printable text, markup included, passes through ShownName unchanged.
 */
#include "core/common/control_pictures.h"
#include "core/common/shown_name.h"

#include <QTest>

class tst_ShownName : public QObject
{
    Q_OBJECT

private slots:
    void name_data();
    void name();
    void controlPictures_data();
    void controlPictures();
};

void tst_ShownName::name_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "Camera 1 Tally"
                           << "Camera 1 Tally";
    QTest::newRow("TAB") << "Cam\t1"
                         << "Cam 1";
    // Each character is replaced on its own and runs are not merged, so the text keeps its length.
    QTest::newRow("two TABs, two blanks") << "Cam\t\t1"
                                          << "Cam  1";
    QTest::newRow("CR") << "Cam\r1"
                        << "Cam 1";
    QTest::newRow("LF") << "Cam\n1"
                        << "Cam 1";
    // QStringLiteral keeps the text after the NUL, where a plain char pointer would end. The
    // literal is split because a hexadecimal escape would otherwise take the c or d after it as
    // another digit.
    QTest::newRow("NUL, ESC and DEL") << QStringLiteral("a\0b\x1B"
                                                        "c\x7F"
                                                        "d")
                                      << "a b c d";
    QTest::newRow("C1 controls") << QString::fromUtf8("a\u0081b\u009Dc") << "a b c";
    // These two lie outside the control character ranges, so a test for those alone would miss
    // them.
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c") << "a b c";
    QTest::newRow("typographic characters stay") << QString::fromUtf8("\u20AC 5 \u201EStudio\u201C\u2122")
                                                 << QString::fromUtf8("\u20AC 5 \u201EStudio\u201C\u2122");
    QTest::newRow("markup stays text") << "<b>Cam</b>"
                                       << "<b>Cam</b>";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ShownName::name()
{
    QFETCH(QString, configured);
    QTEST(ShownName(configured), "shown");
}

void tst_ShownName::controlPictures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepLineBreaks");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "MAIN V207" << false << "MAIN V207";
    // The symbol is the character's code plus 0x2400, so ESC (0x1B) becomes U+241B; the rest of
    // the sequence stays as readable text.
    QTest::newRow("escape sequence") << "MAIN\x1b[1mV2" << false << QString::fromUtf8("MAIN\u241b[1mV2");
    QTest::newRow("line breaks in a label") << "MAIN V7\r\n"
                                            << false << QString::fromUtf8("MAIN V7\u240d\u240a");
    // With keepLineBreaks set, TAB stays as well as CR and LF; BEL still becomes U+2407.
    QTest::newRow("line breaks in the console")
        << "VER\r\n\tMAIN\x07\r\n." << true << QString::fromUtf8("VER\r\n\tMAIN\u2407\r\n.");
    // DEL (0x7F) breaks the 0x2400 rule: its symbol is U+2421. The NUL is inserted afterwards,
    // between the two characters.
    QTest::newRow("NUL and DEL") << QString(QStringLiteral("a\x7f")).insert(1, QChar(0)) << true
                                 << QString::fromUtf8("a\u2400\u2421");
}

void tst_ShownName::controlPictures()
{
    QFETCH(QString, text);
    QFETCH(bool, keepLineBreaks);
    QTEST(ControlPictures(text, keepLineBreaks), "shown");
}

QTEST_GUILESS_MAIN(tst_ShownName)
#include "tst_shown_name.moc"
