/*
 * Checks GetResponse, which cuts the answer line out of the text collected from the link: what
 * stands after the first LF, up to the next CR.
 */
#include "core/link/answer_line.h"

#include <QTest>

class tst_AnswerLine : public QObject
{
    Q_OBJECT

private slots:
    void getResponse_data();
    void getResponse();
};

void tst_AnswerLine::getResponse_data()
{
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("line");
    QTest::newRow("echo, line, dot") << "VER\r\nMAIN V207\r\n."
                                     << "MAIN V207";
    QTest::newRow("single line then CR LF") << "OK\r\n."
                                            << "";
    QTest::newRow("LF only before the line") << "first\nsecond\r\n."
                                             << "second";
    QTest::newRow("dot alone") << "."
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // Without an LF the line starts at the beginning of the text, but it still needs a CR to end
    // it; the dot alone therefore gives nothing.
    QTest::newRow("no LF: from the start to the first CR") << "abc\rdef"
                                                           << "abc";
    // A line not yet closed by a CR counts as no answer, not as a partial one.
    QTest::newRow("no CR after the line") << "echo\r\nline."
                                          << "";
    QTest::newRow("empty answer line") << "\r\n\r\n."
                                       << "";
    QTest::newRow("CR right after LF") << "x\n\r."
                                       << "";
    QTest::newRow("later lines ignored") << "a\nb\rc\nd\r."
                                         << "b";
    // Only the first LF is skipped. Later ones are kept, even at the start or end of the line.
    QTest::newRow("a second LF belongs to the line") << "echo\r\n\nMAIN V207\r\n."
                                                     << "\nMAIN V207";
    QTest::newRow("LFs, then CR CR LF") << "rss\n\nt\r\r\n."
                                        << "\nt";
    QTest::newRow("LF right before the CR") << "echo\r\nline\n\r\n."
                                            << "line\n";
}

void tst_AnswerLine::getResponse()
{
    QFETCH(QString, collected);
    QFETCH(QString, line);
    QCOMPARE(GetResponse(collected), line);
}

// A plain string function needs no application object.
QTEST_APPLESS_MAIN(tst_AnswerLine)
#include "tst_answer_line.moc"
