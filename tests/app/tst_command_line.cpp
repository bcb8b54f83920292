/*
 * Checks command-line handling at two levels: ParseCommandLine is called inside the test and its
 * result compared field by field, and the built program at VORN6_PATH is started as a child
 * process and judged by exit code, stdout and stderr. Each test slot runs once per row of the slot
 * with the same name plus _data, and it fetches the cells by column name and type, so the two must
 * change together. Rows share no state, as every run parses afresh or starts a new process. The
 * process tests need the program built beforehand.
 */
#include "core/command_line/command_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The options of vorn6, parsed before any window exists, and the built program run with
// no display at all.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void withoutDisplay_data();
    void withoutDisplay();
    void trafficLog_data();
    void trafficLog();
    void windowModule_data();
    void windowModule();
};

// The test table stores and compares its cells through Qt's meta-type system, so the enum is
// declared to it before a column can hold one. The macro has to stand outside any class or
// namespace.
Q_DECLARE_METATYPE(CommandLine::Action)

using namespace Qt::Literals::StringLiterals;

void tst_CommandLine::parse_data()
{
    // The cells of a row are streamed in the order in which the columns are added here, and their
    // types have to match exactly.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("error");

    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Run << u""_s << u""_s << u""_s;
    QTest::newRow("config") << QStringList{u"--config"_s, u"/srv/a.ini"_s} << A::Run << u"/srv/a.ini"_s
                            << u""_s << u""_s;
    QTest::newRow("config=") << QStringList{u"--config=rel/a.ini"_s} << A::Run << u"rel/a.ini"_s << u""_s
                             << u""_s;
    QTest::newRow("device") << QStringList{u"--device"_s, u"/dev/ttyUSB0"_s} << A::Run << u""_s
                            << u"/dev/ttyUSB0"_s << u""_s;
    // Mixes the two spellings, value after "=" and value as the next argument. The cells follow
    // the columns and not the arguments, so b.ini comes before /dev/ttyS3.
    QTest::newRow("both") << QStringList{u"--device=/dev/ttyS3"_s, u"--config"_s, u"b.ini"_s} << A::Run
                          << u"b.ini"_s << u"/dev/ttyS3"_s << u""_s;
    QTest::newRow("raw TCP device") << QStringList{u"--device=tcp://studio-cpu:4001"_s} << A::Run << u""_s
                                    << u"tcp://studio-cpu:4001"_s << u""_s;
    // The colons inside the brackets belong to the IPv6 host; only the one after "]" introduces
    // the port, 2217.
    QTest::newRow("RFC 2217 device") << QStringList{u"--device"_s, u"rfc2217://[fd00::7]:2217"_s} << A::Run
                                     << u""_s << u"rfc2217://[fd00::7]:2217"_s << u""_s;
    // A refused address still stays in the device field as it was typed, unlike a missing or
    // repeated value, which leaves its field empty.
    QTest::newRow("device without port")
        << QStringList{u"--device=tcp://studio-cpu"_s} << A::UsageError << u""_s << u"tcp://studio-cpu"_s
        << u"--device \"tcp://studio-cpu\" is not a device address: the port number is missing."_s;
    QTest::newRow("device of no kind")
        << QStringList{u"--device=telnet://cpu:23"_s} << A::UsageError << u""_s << u"telnet://cpu:23"_s
        << u"--device \"telnet://cpu:23\" is not a device address: \"telnet://\" is not a kind of address; "
           "give a device path, tcp://HOST:PORT or rfc2217://HOST:PORT."_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << A::Help << u""_s << u""_s << u""_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::Help << u""_s << u""_s << u""_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << A::Version << u""_s << u""_s << u""_s;
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::Version << u""_s << u""_s << u""_s;
    QTest::newRow("help wins over version")
        << QStringList{u"--version"_s, u"--help"_s} << A::Help << u""_s << u""_s << u""_s;
    // The values offscreen and Fusion have to be taken together with their options. Left over,
    // they would count as stray arguments and be refused like Vorn6.ini below.
    QTest::newRow("Qt's own options pass")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"-style"_s, u"Fusion"_s} << A::Run << u""_s << u""_s
        << u""_s;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << A::UsageError << u""_s << u""_s
                                    << u"Unknown option 'bogus'."_s;
    QTest::newRow("config without file") << QStringList{u"--config"_s} << A::UsageError << u""_s << u""_s
                                         << u"Missing value after '--config'."_s;
    QTest::newRow("device without path") << QStringList{u"--device"_s} << A::UsageError << u""_s << u""_s
                                         << u"Missing value after '--device'."_s;
    // Here a value is present but has no characters, which gives a different message from an
    // option that ends the line.
    QTest::newRow("config empty") << QStringList{u"--config="_s} << A::UsageError << u""_s << u""_s
                                  << u"--config needs a value."_s;
    // With two values neither is kept: the config field is empty, not "a" or "b".
    QTest::newRow("config twice") << QStringList{u"--config"_s, u"a"_s, u"--config"_s, u"b"_s}
                                  << A::UsageError << u""_s << u""_s
                                  << u"--config is given more than once."_s;
    QTest::newRow("argument") << QStringList{u"Vorn6.ini"_s} << A::UsageError << u""_s << u""_s
                              << u"Unexpected argument 'Vorn6.ini'."_s;
    // An error beats help even when help comes first, whereas help beats version in either
    // position tested against it: the order of arguments does not decide.
    QTest::newRow("unknown beside help") << QStringList{u"--help"_s, u"--bogus"_s} << A::UsageError << u""_s
                                         << u""_s << u"Unknown option 'bogus'."_s;
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    // The parser expects the program's own path as the first element, as in
    // QCoreApplication::arguments(), so the rows hold only what follows it.
    const CommandLine line = ParseCommandLine(QStringList{u"/usr/bin/vorn6"_s} + arguments);
    QTEST(line.action, "action");
    QTEST(line.configFile, "config");
    QTEST(line.device, "device");
    QTEST(line.errorText, "error");
    // The help text is checked for every row, so it has to be filled in for plain runs and usage
    // errors too, not just for --help.
    QVERIFY2(line.helpText.startsWith(QLatin1String("Usage: vorn6 [options]\n")), qPrintable(line.helpText));
    for (const char *option : {"--help", "--version", "--config <FILE>", "--device <ADDRESS>"}) {
        QVERIFY2(line.helpText.contains(QLatin1String(option)), option);
    }
    // Qt's own options are accepted but must not be advertised in the help.
    QVERIFY(!line.helpText.contains(QLatin1String("platform")));
}

void tst_CommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errStart");

    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"vorn6 7.4.2\n"_s << u""_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: vorn6 [options]\n"_s << u""_s;
    // A valid --version beside the bad option must print nothing on stdout; the exit code for a
    // usage error is 2.
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s, u"--version"_s} << 2 << u""_s
                                    << u"vorn6: Unknown option 'bogus'.\n\nUsage: vorn6 [options]\n"_s;
    QTest::newRow("missing value") << QStringList{u"--device"_s} << 2 << u""_s
                                   << u"vorn6: Missing value after '--device'.\n\nUsage: vorn6 [options]\n"_s;
}

// No X server, no Wayland and no platform named: the program must answer and end by
// itself, touching no port.
void tst_CommandLine::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, errStart);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These may be set where the tests run. An inherited QT_QPA_PLATFORM=offscreen, for instance,
    // would let a program that wrongly opens a window pass unnoticed.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORN6_PATH), arguments);
    // False also when the program could not be started. If it hangs, the slot returns here and the
    // destructor of QProcess kills the child.
    QVERIFY(program.waitForFinished(10000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    // An expected text ending in "options]" is just the first line of the help, so the rest of the
    // output is left open. Any other, such as the version line, has to match as a whole.
    if (out.endsWith(QLatin1String("options]\n"))) {
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    } else {
        QCOMPARE(stdOut, out);
    }
    // Every string starts with the empty string, so an empty expectation needs a comparison of its
    // own to prove that stderr stayed silent.
    if (errStart.isEmpty()) {
        QCOMPARE(stdErr, QString());
    } else {
        QVERIFY2(stdErr.startsWith(errStart), qPrintable(stdErr));
    }
}

void tst_CommandLine::trafficLog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("log");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<QString>("error");

    // The size expected whenever no valid one is given: 16 * 1024 * 1024 = 16777216 bytes.
    const qint64 sixteen = qint64{16} * 1024 * 1024;
    QTest::newRow("file") << QStringList{u"--log"_s, u"/var/log/vorn6/line.log"_s}
                          << u"/var/log/vorn6/line.log"_s << sixteen << u""_s;
    QTest::newRow("log=") << QStringList{u"--log=line.log"_s, u"--device"_s, u"/dev/ttyS0"_s} << u"line.log"_s
                          << sixteen << u""_s;
    QTest::newRow("without file") << QStringList{u"--log"_s} << u""_s << sixteen
                                  << u"Missing value after '--log'."_s;
    QTest::newRow("empty") << QStringList{u"--log="_s} << u""_s << sixteen << u"--log needs a value."_s;
    QTest::newRow("twice") << QStringList{u"--log"_s, u"a"_s, u"--log"_s, u"b"_s} << u""_s << sixteen
                           << u"--log is given more than once."_s;
    // The suffix counts in steps of 1024, so 2M is 2097152 bytes and not 2000000.
    QTest::newRow("a size") << QStringList{u"--log"_s, u"a"_s, u"--log-max-size"_s, u"2M"_s} << u"a"_s
                            << qint64(2 * 1024 * 1024) << u""_s;
    // 100 without a suffix means bytes and falls below 1K. The size is checked even though no
    // --log is given, and the default remains in the field.
    QTest::newRow("no size")
        << QStringList{u"--log-max-size=100"_s} << u""_s << sixteen
        << u"--log-max-size \"100\" is not a size of 1K or more (bytes, or with K, M or G)."_s;
}

void tst_CommandLine::trafficLog()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CommandLine line = ParseCommandLine(QStringList{u"/usr/bin/vorn6"_s} + arguments);
    QTEST(line.trafficLog, "log");
    QTEST(line.trafficLogMaxSize, "maxSize");
    QCOMPARE(line.errorText, error);
    // The action has no column here: it follows from whether the row expects an error text.
    QCOMPARE(line.action, error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::UsageError);
    QVERIFY(line.helpText.contains(QLatin1String("--log <FILE>")));
    QVERIFY(line.helpText.contains(QLatin1String("--log-max-size <SIZE>")));
}

void tst_CommandLine::windowModule_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("module"); // the file beside the copy; none when empty
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errStart");
    QTest::addColumn<QString>("written");

    const QString demo = QStringLiteral(VORN6_SOURCE_DIR "/examples/demo.vn6");
    // The temporary directory does not exist yet when the rows are built, so <dir> stands for it
    // until windowModule() puts in the real path.
    const QStringList pdf{u"export"_s, u"--from"_s, demo, u"--pdf"_s, u"<dir>/sheet.pdf"_s};
    // Stops after the first place searched, because stderr is compared only by its beginning;
    // whatever follows is not pinned down.
    const QString missing = u"vorn6: the window module is missing: looked in <dir>/vorn6-window.so, "_s;
    QTest::newRow("the window, no module") << QStringList{} << QByteArray() << 1 << missing << u""_s;
    QTest::newRow("export --pdf, no module") << pdf << QByteArray() << 1 << missing << u""_s;
    QTest::newRow("the window, a module that does not load")
        << QStringList{} << QByteArray("no library") << 1
        << u"vorn6: the window module <dir>/vorn6-window.so cannot be loaded: Cannot load library"_s << u""_s;
    QTest::newRow("export --pdf, a module that does not load")
        << pdf << QByteArray("no library") << 1
        << u"vorn6: the window module <dir>/vorn6-window.so cannot be loaded: Cannot load library"_s << u""_s;
    // The CSV export has to succeed with exit code 0, an empty stderr and a file that is not
    // empty, all without the module.
    QTest::newRow("a job needs no module")
        << QStringList{u"export"_s, u"--from"_s, demo, u"<dir>/sheet.csv"_s} << QByteArray() << 0 << u""_s
        << u"sheet.csv"_s;
}

// A copy of the program in a directory of its own, with no window module or a broken one
// beside it: the window and export --pdf end with the module's path and the reason; the
// other jobs never load it.
void tst_CommandLine::windowModule()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, module);
    QFETCH(QString, errStart);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"vorn6"_s);
    QVERIFY(QFile::copy(QStringLiteral(VORN6_PATH), program));
    // The file object ends with this block, which flushes and closes it before the program is
    // started and tries to load it.
    if (!module.isEmpty()) {
        QFile file(dir.filePath(u"vorn6-window.so"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(module), module.size());
    }
    // Qt complains on stderr about a runtime directory that is unset or open to others. Owner-only
    // rights keep such a warning out of the stderr comparisons below.
    QVERIFY(QDir(dir.path())
                .mkdir(u"run"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Starts empty instead of from the system's environment, so the child sees just what is
    // inserted here, and no display variables.
    QProcessEnvironment environment;
    environment.insert(u"XDG_RUNTIME_DIR"_s, dir.filePath(u"run"_s));
    environment.insert(u"HOME"_s, dir.path());
    // The sanitizer build's settings (suppressions of Qt's own leaks) reach the program too.
    const QProcessEnvironment test = QProcessEnvironment::systemEnvironment();
    for (const QString &name : test.keys()) {
        // Matches by ending, so ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS are all passed on.
        if (name.endsWith(QLatin1String("SAN_OPTIONS"))) {
            environment.insert(name, test.value(name));
        }
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    // The settings option goes ahead of the row's arguments, and so ahead of the word export. The
    // replacement changes the fetched list in place, which is why it cannot be const.
    run.start(program, QStringList{u"--config"_s, QStringLiteral(VORN6_SOURCE_DIR "/examples/Vorn6.ini")} +
                           arguments.replaceInStrings(u"<dir>"_s, dir.path()));
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QString stdErr = QString::fromLocal8Bit(run.readAllStandardError());
    if (errStart.isEmpty()) {
        QCOMPARE(stdErr, QString());
    } else {
        // Checked before the exit code, so that a failing row shows the program's own message
        // first.
        QVERIFY2(stdErr.startsWith(errStart.replace(u"<dir>"_s, dir.path())), qPrintable(stdErr));
    }
    QTEST(run.exitCode(), "status");
    // Holds for every row: the PDF exports must fail without leaving a file behind, and the others
    // never ask for one.
    QCOMPARE(QFileInfo::exists(dir.filePath(u"sheet.pdf"_s)), false);
    // QFileInfo reports size 0 for a file that does not exist, so this catches a missing export as
    // well as an empty one.
    QCOMPARE(written.isEmpty() || QFileInfo(dir.filePath(written)).size() > 0, true);
}

// Sets up a QCoreApplication only, so the test itself runs without a display too.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
