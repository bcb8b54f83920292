/*
 * Checks how a file name is taken from a path: the text after the last slash or backslash,
 * whichever comes later, at most 50 characters long. Plain strings go in and out, so the test runs
 * without an application object.
 */
#include "core/files/file_name.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_FileName : public QObject
{
    Q_OBJECT

private slots:
    void parseFilename_data();
    void parseFilename();
};

void tst_FileName::parseFilename_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    const QString fifty(50, u'n');
    QTest::newRow("linux path") << "/home/op/show.vn6"
                                << "show.vn6";
    QTest::newRow("windows path") << "C:\\Tally\\show.vn6"
                                  << "show.vn6";
    QTest::newRow("mixed, backslash last") << "/home/op/old\\show.vn6"
                                           << "show.vn6";
    QTest::newRow("mixed, slash last") << "C:\\Tally/show.vn6"
                                       << "show.vn6";
    // A separator must stand after at least one character. Without one, or with it in first place
    // only, the result is empty and not the whole text.
    QTest::newRow("no separator") << "show.vn6"
                                  << "";
    QTest::newRow("only separator first") << "/show.vn6"
                                          << "";
    QTest::newRow("only backslash first") << "\\show.vn6"
                                          << "";
    QTest::newRow("separator second") << "a/show.vn6"
                                      << "show.vn6";
    QTest::newRow("ends in separator") << "/home/op/"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no extension") << "/tmp/studio a"
                                  << "studio a";
    QTest::newRow("fifty kept") << u"/tmp/"_s + fifty << fifty;
    // The limit counts characters from the start of the name, so the cut takes the X and the
    // extension with it.
    QTest::newRow("fifty-one cut") << u"/tmp/"_s + fifty + u"X.vn6"_s << fifty;
}

void tst_FileName::parseFilename()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ParseFilename(path), name);
}

QTEST_APPLESS_MAIN(tst_FileName)
#include "tst_file_name.moc"
