/*
 * Runs two functions over tables of literals: SearchWords, which cuts a text into words, and
 * OutputMatchesQuery, which tells whether a query finds an output. Qt Test calls each _data slot
 * first, then the slot of the same name once per row, so QFETCH must repeat the column names and
 * types.
 */
#include "window/panels/output_query.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What the find bar counts as a match of an output's number and name.
class tst_OutputQuery : public QObject
{
    Q_OBJECT

private slots:
    void searchWords_data();
    void searchWords();
    void matches_data();
    void matches();
};

void tst_OutputQuery::searchWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("blanks") << "Camera 3 Tally" << QStringList{u"Camera"_s, u"3"_s, u"Tally"_s};
    // A change between letters and digits ends a word just as a blank does, and the words keep
    // their case.
    QTest::newRow("letters and digits joined") << "Cam3ISO" << QStringList{u"Cam"_s, u"3"_s, u"ISO"_s};
    QTest::newRow("punctuation") << " VT-1/2 (rec) " << QStringList{u"VT"_s, u"1"_s, u"2"_s, u"rec"_s};
    QTest::newRow("non-ASCII letters") << "Bühne 2" << QStringList{u"Bühne"_s, u"2"_s};
    QTest::newRow("nothing") << " - " << QStringList{};
}

void tst_OutputQuery::searchWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SearchWords(text), words);
}

void tst_OutputQuery::matches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    // The output's number 2 differs from the 3 asked for, so only the name can give this match.
    QTest::newRow("words anywhere, any case") << "cam 3" << 2 << "Camera 3 Tally" << true;
    QTest::newRow("words at the end") << "cam 3" << 9 << "Monitor Wall Cam 3" << true;
    QTest::newRow("words in another order") << "3 wall" << 9 << "Monitor Wall Cam 3" << true;
    QTest::newRow("number joined to letters") << "cam 3" << 6 << "Cam3 ISO" << true;
    QTest::newRow("query joined as well") << "cam3" << 2 << "Camera 3 Tally" << true;
    // Digits match as a whole number: 3 is not found in 13, though "cam" is enough for "Camera".
    QTest::newRow("another number") << "cam 3" << 4 << "Camera 13 Tally" << false;
    QTest::newRow("leading zero") << "cam 03" << 2 << "Camera 3 Tally" << true;
    QTest::newRow("a word missing") << "cam 3 iso" << 2 << "Camera 3 Tally" << false;
    QTest::newRow("inside a word") << "amera" << 2 << "Camera 3 Tally" << false;
    QTest::newRow("the output's number") << "7" << 7 << "Desk Light" << true;
    QTest::newRow("not the output's number") << "8" << 7 << "Desk Light" << false;
    // A query without words finds nothing; a bare loop over the words would accept it, having
    // found none missing.
    QTest::newRow("empty query") << "" << 1 << "Camera 1" << false;
    QTest::newRow("blanks only") << "   " << 1 << "Camera 1" << false;
    QTest::newRow("punctuation ignored") << "cam-3" << 2 << "Camera 3 Tally" << true;
}

void tst_OutputQuery::matches()
{
    QFETCH(QString, query);
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QCOMPARE(OutputMatchesQuery(query, number, name), found);
}

QTEST_APPLESS_MAIN(tst_OutputQuery)
#include "tst_output_query.moc"
