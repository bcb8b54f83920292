/*
 * Checks text helpers that need neither a window nor a device: cutting the version out of an
 * answer, building the information and program version strings, and turning plain text into a tool
 * tip. Each _data method fills a table, and Qt Test runs the method of the same name once per row,
 * so a new case needs only a new row.
 */
#include "core/common/plain_tool_tip.h"
#include "core/link/identity.h"

#include <QTest>

class tst_Identity : public QObject
{
    Q_OBJECT

private slots:
    void cutVersion_data();
    void cutVersion();
    void infoString_data();
    void infoString();
    void programVersion();
    void plainToolTip_data();
    void plainToolTip();
};

void tst_Identity::cutVersion_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("found");

    QTest::newRow("cut before the closing point") << "VER\r\nMAIN V3\r\n."
                                                  << "MAIN V3\r\n"
                                                  << true;
    QTest::newRow("version with a point is cut there") << "VER\r\nMAIN V3."
                                                       << "MAIN V3" << true;
    QTest::newRow("MAIN at the start") << "MAINxx."
                                       << "MAINxx" << true;
    // Without an upper-case MAIN the expected text is the fallback MAINV0 with found false, so a
    // caller can tell it from a version that was read.
    QTest::newRow("no MAIN") << "VER\r\nV3\r\n."
                             << "MAINV0" << false;
    QTest::newRow("case matters") << "VER\r\nmain V3\r\n."
                                  << "MAINV0" << false;
    // MAIN alone counts as not found, while one more character is enough: "MAIN." gives "MAIN".
    QTest::newRow("four characters") << "MAIN"
                                     << "MAINV0" << false;
    QTest::newRow("five characters") << "MAIN."
                                     << "MAIN" << true;
    QTest::newRow("nothing") << ""
                             << "MAINV0" << false;
    // The last character goes whatever it is, so an answer that lacks its closing point loses the
    // 3 of V3.
    QTest::newRow("partial answer loses its last character") << "VER\r\nMAIN V3"
                                                             << "MAIN V" << true;
}

void tst_Identity::cutVersion()
{
    QFETCH(QString, buffer);
    const VersionCut cut = CutVersion(buffer);
    QTEST(cut.text, "version");
    QTEST(cut.found, "found");
}

void tst_Identity::infoString_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");

    QTest::newRow("online") << "MAIN V3"
                            << "Studio A" << 1 << "MAIN V3   V 7. 4   Studio A   Com 1";
    QTest::newRow("no version") << ""
                                << "S" << 12 << "   V 7. 4   S   Com 12";
}

void tst_Identity::infoString()
{
    QFETCH(QString, version);
    QFETCH(QString, system);
    QFETCH(int, port);
    QTEST(InfoStringText(version, system, uint8_t(port)), "expected");
}

void tst_Identity::programVersion()
{
    const QString text = ProgramVersionText();
    // The prefix is 18 characters long, so a size above 20 demands at least three more after its
    // line break.
    QVERIFY2(text.startsWith(QLatin1String("Version  7. 4. 2\r\n")), qPrintable(text));
    QVERIFY(text.size() > 20);
}

void tst_Identity::plainToolTip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup shows") << "<b>x</b> & y"
                                  << "<p style='white-space:pre'>&lt;b&gt;x&lt;/b&gt; &amp; y</p>";
    // CR LF counts as one break, the same as a lone LF, so this text gets two.
    QTest::newRow("line breaks") << "a\r\nb\nc"
                                 << "<p style='white-space:pre'>a<br>b<br>c</p>";
}

void tst_Identity::plainToolTip()
{
    QFETCH(QString, text);
    QTEST(PlainToolTip(text), "expected");
}

QTEST_GUILESS_MAIN(tst_Identity)
#include "tst_identity.moc"
