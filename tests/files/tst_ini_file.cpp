/*
 * Parses INI text from memory and looks up single values by section and key, covering names,
 * blanks, quotes, comments, duplicates and text encodings. The table carries whole file contents
 * as bytes, because the encoding is worked out from them during parsing. Loading from disk is
 * tested only for paths that cannot be read, which give empty values like a key that is absent.
 */
#include "core/files/ini_file.h"

#include <QTemporaryDir>
#include <QTest>

class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void longLine();
    void missingFile();
};

void tst_IniFile::value_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[VornSix]\nSystem=Studio A\n") << "VornSix"
                           << "System"
                           << "Studio A";
    QTest::newRow("names ignore case") << QByteArray("[vornsix]\nSYSTEM=x\n") << "VornSix"
                                       << "System"
                                       << "x";
    // Matching ignores case for accented letters too, which comparing only ASCII letters without
    // case would miss.
    QTest::newRow("names beyond ASCII ignore case")
        << QByteArray("[R\xc3\xa9gie]\nSYST\xc3\x88ME=x\n") << QString::fromUtf8("R\u00c9GIE")
        << QString::fromUtf8("syst\u00e8me") << "x";
    // Blanks are trimmed around the section name, the key and the value, but those inside the
    // value stay for whoever splits it later.
    QTest::newRow("blanks and tabs trimmed")
        << QByteArray("  [ VornSix ]  \n\t Output 1 \t=\t Cam 1, 2 ,3 \t\n") << "VornSix"
        << "Output 1"
        << "Cam 1, 2 ,3";
    // Only the outer blanks of a key are ignored: "Output1" and "Output 1" are two keys.
    QTest::newRow("blank inside key matters") << QByteArray("[VornSix]\nOutput1=a\n") << "VornSix"
                                              << "Output 1"
                                              << "";
    QTest::newRow("CR LF") << QByteArray("[VornSix]\r\nSystem=S\r\nCommPort=3\r\n") << "VornSix"
                           << "System"
                           << "S";
    // Left in place, the mark would stand before the bracket, and the first section would not be
    // recognised.
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[VornSix]\nSystem=S\n") << "VornSix"
                                           << "System"
                                           << "S";
    QTest::newRow("semicolon comment") << QByteArray("[VornSix]\n;System=old\nSystem=new\n") << "VornSix"
                                       << "System"
                                       << "new";
    QTest::newRow("hash comment") << QByteArray("[VornSix]\n  # System=old\n") << "VornSix"
                                  << "System"
                                  << "";
    // A semicolon starts a comment only at the beginning of a line; later it belongs to the value.
    QTest::newRow("no inline comment") << QByteArray("[VornSix]\nSystem=A ; B\n") << "VornSix"
                                       << "System"
                                       << "A ; B";
    // One pair of quotes is taken off, so the inner pair of ""Studio"" remains.
    QTest::newRow("quotes removed once") << QByteArray("[VornSix]\nSystem=\"\"Studio\"\"\n") << "VornSix"
                                         << "System"
                                         << "\"Studio\"";
    // The blanks outside the quotes are trimmed but not those inside, so quoting is the way to
    // keep blanks at the ends of a value.
    QTest::newRow("quotes keep inner blanks") << QByteArray("[VornSix]\nSystem=\" A \"\n") << "VornSix"
                                              << "System"
                                              << " A ";
    // A single character is not a pair, even though it is both the first and the last of the
    // value.
    QTest::newRow("lone quote stays") << QByteArray("[VornSix]\nSystem=\"\n") << "VornSix"
                                      << "System"
                                      << "\"";
    QTest::newRow("first duplicate wins")
        << QByteArray("[VornSix]\nSystem=first\nsystem=second\n") << "VornSix"
        << "System"
        << "first";
    // A section named again adds to the first one. The CommPort of the other section must not leak
    // in between.
    QTest::newRow("repeated section continues")
        << QByteArray("[VornSix]\nSystem=S\n[Other]\nCommPort=9\n[VornSix]\nCommPort=4\n") << "VornSix"
        << "CommPort"
        << "4";
    QTest::newRow("other section not read") << QByteArray("[Other]\nSystem=S\n") << "VornSix"
                                            << "System"
                                            << "";
    QTest::newRow("keys before any section ignored") << QByteArray("System=S\n[VornSix]\n") << "VornSix"
                                                     << "System"
                                                     << "";
    // The line is split at its first equals sign; later ones belong to the value.
    QTest::newRow("equals sign in value") << QByteArray("[VornSix]\nSystem=a=b\n") << "VornSix"
                                          << "System"
                                          << "a=b";
    QTest::newRow("empty value") << QByteArray("[VornSix]\nSystem=\n") << "VornSix"
                                 << "System"
                                 << "";
    QTest::newRow("line without equals ignored") << QByteArray("[VornSix]\nSystem\nCommPort=2\n") << "VornSix"
                                                 << "CommPort"
                                                 << "2";
    QTest::newRow("UTF-8 name") << QByteArray("[VornSix]\nSystem=Caf\xC3\xA9\n") << "VornSix"
                                << "System" << QString::fromUtf8("Caf\xC3\xA9");
    // E9 followed by a line end is not valid UTF-8, so the file is read as a single-byte code
    // page, in which E9 is an accented e.
    QTest::newRow("single-byte code page name") << QByteArray("[VornSix]\nSystem=Caf\xE9\n") << "VornSix"
                                                << "System" << QString::fromUtf8("Caf\xC3\xA9");
    // These bytes tell Windows-1252 from Latin-1, which has control characters in their place.
    QTest::newRow("Windows-1252 punctuation")
        << QByteArray("[VornSix]\nSystem=\x80 5 \x84Studio\x93\x99 \x85\n") << "VornSix"
        << "System" << QString::fromUtf8("\u20AC 5 \u201EStudio\u201C\u2122 \u2026");
    QTest::newRow("UTF-8 punctuation stays UTF-8")
        << QByteArray("[VornSix]\nSystem=\xE2\x82\xAC \xE2\x80\x9EStudio\xE2\x80\x9C\n") << "VornSix"
        << "System" << QString::fromUtf8("\u20AC \u201EStudio\u201C");
    // The encoding is decided for the whole file, not line by line. The byte 99 in the last line
    // makes the valid UTF-8 pair in the line above read as two separate letters.
    QTest::newRow("one byte that is not UTF-8 makes it Windows-1252")
        << QByteArray("[VornSix]\nOutput 1=Caf\xC3\xA9,1,1\nSystem=\x99\n") << "VornSix"
        << "Output 1" << QString::fromUtf8("Caf\u00C3\u00A9,1,1");
    QTest::newRow("empty file") << QByteArray() << "VornSix"
                                << "System"
                                << "";
    // The length is given because the text starts with a null byte, at which a plain C string
    // would end and leave nothing to test.
    QTest::newRow("binary garbage") << QByteArray("\x00\xFF[\x01]=\n\n=\x02", 10) << "VornSix"
                                    << "System"
                                    << "";
}

void tst_IniFile::value()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(IniFile::parse(content).value(section, key), expected);
}

void tst_IniFile::longLine()
{
    const QString name(100000, u'n');
    // A line far beyond any usual buffer size must arrive whole, and the key after it must still
    // be found.
    const IniFile ini = IniFile::parse("[VornSix]\nOutput 1=" + name.toLatin1() + ",1,2\nSystem=S\n");
    QCOMPARE(ini.value(QStringLiteral("VornSix"), QStringLiteral("Output 1")), name + QLatin1String(",1,2"));
    QCOMPARE(ini.value(QStringLiteral("VornSix"), QStringLiteral("System")), QStringLiteral("S"));
}

void tst_IniFile::missingFile()
{
    QTemporaryDir dir;
    // The new directory is empty, so the path leads to no file.
    const IniFile missing = IniFile::load(dir.filePath(QStringLiteral("Vorn6.ini")));
    QCOMPARE(missing.value(QStringLiteral("VornSix"), QStringLiteral("System")), QString());
    // A directory in place of the file cannot be read either.
    const IniFile directory = IniFile::load(dir.path());
    QCOMPARE(directory.value(QStringLiteral("VornSix"), QStringLiteral("System")), QString());
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_ini_file.moc"
