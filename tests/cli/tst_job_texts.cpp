// The pure parts of the command line's jobs: the job line, the answers given in place of
// an operator, the texts written to a terminal, the compare report and the load's lines.
#include "core/command_line/subcommand_line.h"
#include "core/files/load_plan.h"
#include "core/platform/terminal_dialogs.h"
#include "core/routing/compare_report.h"
#include "jobs/progress_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <utility>

// Lets both types be held in a QVariant, which the test table uses for its columns.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Puts a program name in front, since the functions under test take a whole argument list, whose
// first entry is not an argument.
QStringList vorn6(const QStringList &args)
{
    return QStringList{QStringLiteral("vorn6")} + args;
}

// The parsed line in one text: job, argument, the options set.
QString describe(const SubcommandLine &line)
{
    // An error replaces the whole text, so a row that expects one says nothing about the other
    // fields of the line.
    if (!line.errorText.isEmpty()) {
        return QStringLiteral("error: ") + line.errorText;
    }
    // Indexed by the number of the job, so the names must stand in the order of the enum; a job
    // added there needs its name here, or the index runs past the end.
    static const char *const Jobs[] = {"backup", "restore", "compare", "send", "export", "import"};
    QString text = QLatin1String(Jobs[int(line.job)]) + QLatin1String(" [") + line.argument + u']';
    // Flags are written in the order of this list, not in that of the command line, and the
    // expected texts of the rows have to follow it.
    const QList<QPair<bool, const char *>> flags{
        {line.partial, "partial"}, {line.dryRun, "dry-run"},    {line.json, "json"}, {line.raw, "raw"},
        {line.verbose, "verbose"}, {line.byteOrderMark, "bom"}, {line.full, "full"}};
    for (const auto &[set, name] : flags) {
        if (set) {
            text += QLatin1String(" ") + QLatin1String(name);
        }
    }
    if (!line.configFile.isEmpty()) {
        text += QLatin1String(" config=") + line.configFile;
    }
    if (!line.device.isEmpty()) {
        text += QLatin1String(" device=") + line.device;
    }
    // An empty value is left out, so the text cannot tell an option that was not given from one
    // holding nothing. The rows for empty values therefore expect an error text instead.
    for (const auto &[value, name] :
         {std::pair{line.from, "from"}, std::pair{line.pdf, "pdf"}, std::pair{line.to, "to"}}) {
        if (!value.isEmpty()) {
            text += QLatin1String(" ") + QLatin1String(name) + u'=' + value;
        }
    }
    return text;
}

// The third name holds an escape character, to show that the text report replaces it while the
// JSON report keeps it. Unit 0, channel 0 is the unassigned input.
const QList<NamedAddress> Inputs{{QStringLiteral("Unassigned"), 0, 0},
                                 {QStringLiteral("Camera 1"), 1, 1},
                                 {QStringLiteral("Camera\x1b[31m 2"), 1, 2}};

} // namespace

class tst_JobTexts : public QObject
{
    Q_OBJECT

private slots:
    void jobLine_data();
    void jobLine();
    void jobAnswer_data();
    void jobAnswer();
    void terminalText_data();
    void terminalText();
    void rawAnswerForTerminal_data();
    void rawAnswerForTerminal();
    void reportText();
    void reportJson();
    void progressBar_data();
    void progressBar();
    void loadLines_data();
    void loadLines();
};

// Where namesJob is false the line is not parsed, and the parsed column stays empty and unread.
void tst_JobTexts::jobLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("namesJob");
    QTest::addColumn<QString>("parsed");

    QTest::newRow("backup") << QStringList{QStringLiteral("backup"), QStringLiteral("a.vn6")} << true
                            << "backup [a.vn6]";
    QTest::newRow("options before the job")
        << QStringList{QStringLiteral("--config"), QStringLiteral("x.ini"), QStringLiteral("compare"),
                       QStringLiteral("--json"), QStringLiteral("a.vn6")}
        << true << "compare [a.vn6] json config=x.ini";
    // The first "backup" is the value of --log, so the job is the next word that is not taken by
    // an option: "send".
    QTest::newRow("traffic log before the job")
        << QStringList{QStringLiteral("--log"), QStringLiteral("backup"), QStringLiteral("send"),
                       QStringLiteral("VER")}
        << true << "send [VER]";
    QTest::newRow("restore with its options")
        << QStringList{QStringLiteral("restore"), QStringLiteral("a.vn6"), QStringLiteral("--partial"),
                       QStringLiteral("--dry-run"), QStringLiteral("--device=/dev/ttyUSB0")}
        << true << "restore [a.vn6] partial dry-run device=/dev/ttyUSB0";
    QTest::newRow("send keeps the blanks")
        << QStringList{QStringLiteral("send"), QStringLiteral("Res 3  4")} << true << "send [Res 3  4]";
    // An empty command is a valid one for send, unlike the empty file name that backup refuses
    // further down.
    QTest::newRow("send an empty line")
        << QStringList{QStringLiteral("send"), QString()} << true << "send []";
    // After "--" a word that begins with a dash is the argument and no longer an option, so "-x"
    // is sent as it stands.
    QTest::newRow("send a command after --") << QStringList{QStringLiteral("send"), QStringLiteral("--raw"),
                                                            QStringLiteral("--"), QStringLiteral("-x")}
                                             << true << "send [-x] raw";
    QTest::newRow("verbose") << QStringList{QStringLiteral("backup"), QStringLiteral("-verbose"),
                                            QStringLiteral("b")}
                             << true << "backup [b] verbose";
    QTest::newRow("export with its options")
        << QStringList{QStringLiteral("export"), QStringLiteral("t.csv"), QStringLiteral("--bom"),
                       QStringLiteral("--from"), QStringLiteral("a.vn6"), QStringLiteral("--pdf=t.pdf")}
        << true << "export [t.csv] bom from=a.vn6 pdf=t.pdf";
    // FILE may be left out only because --pdf names something to write; the next row, with --bom
    // alone, is refused.
    QTest::newRow("export of the printed sheet alone")
        << QStringList{QStringLiteral("--pdf"), QStringLiteral("t.pdf"), QStringLiteral("export")} << true
        << "export [] pdf=t.pdf";
    QTest::newRow("export of nothing") << QStringList{QStringLiteral("export"), QStringLiteral("--bom")}
                                       << true << "error: export: FILE is missing";
    QTest::newRow("import with its options")
        << QStringList{QStringLiteral("import"), QStringLiteral("t.csv"), QStringLiteral("--full"),
                       QStringLiteral("--to"), QStringLiteral("b.vn6")}
        << true << "import [t.csv] full to=b.vn6";
    QTest::newRow("option of export given to import")
        << QStringList{QStringLiteral("import"), QStringLiteral("t.csv"), QStringLiteral("--from"),
                       QStringLiteral("a.vn6")}
        << true << "error: import: --from is not an option of import";
    QTest::newRow("unquoted command")
        << QStringList{QStringLiteral("send"), QStringLiteral("GetMap"), QStringLiteral("3")} << true
        << "error: send takes one COMMAND, not 2 (quote a command line that holds blanks)";
    QTest::newRow("empty file name") << QStringList{QStringLiteral("backup"), QString()} << true
                                     << "error: backup: FILE is empty";
    QTest::newRow("option of another job")
        << QStringList{QStringLiteral("compare"), QStringLiteral("--partial"), QStringLiteral("a")} << true
        << "error: compare: --partial is not an option of compare";
    QTest::newRow("an empty device is no device")
        << QStringList{QStringLiteral("send"), QStringLiteral("VER"), QStringLiteral("--device"), QString()}
        << true << "error: send: --device needs a value";
    // The line still names a job although --config is empty: the error comes from the parser, not
    // from the search for the job.
    QTest::newRow("an empty configuration file")
        << QStringList{QStringLiteral("--config="), QStringLiteral("backup"), QStringLiteral("a")} << true
        << "error: backup: --config needs a value";
    QTest::newRow("a log size that is none")
        << QStringList{QStringLiteral("send"), QStringLiteral("VER"), QStringLiteral("--log-max-size"),
                       QStringLiteral("lots")}
        << true
        << "error: send: --log-max-size \"lots\" is not a size of 1K or more (bytes, or with K, M or G).";
    // A path in front keeps the word from matching a job name, so such a file can still be passed
    // to the program.
    QTest::newRow("a file named like a job is no job")
        << QStringList{QStringLiteral("./backup")} << false << "";
    QTest::newRow("help is the program's help")
        << QStringList{QStringLiteral("backup"), QStringLiteral("--help")} << false << "";
    // Here "backup" is the value of --device, which leaves no word that could be a job.
    QTest::newRow("window options only")
        << QStringList{QStringLiteral("--device"), QStringLiteral("backup")} << false << "";
}

void tst_JobTexts::jobLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, namesJob);
    QFETCH(QString, parsed);

    QCOMPARE(NamesSubcommand(vorn6(args)), namesJob);
    // The parser is called only for lines that name a job, the same order a caller has to keep.
    if (namesJob) {
        QCOMPARE(describe(ParseSubcommandLine(vorn6(args))), parsed);
    }
}

// A question gets the refusing answer unless the job has taken it on as its own; a box with OK
// alone has just one answer, and unsaved work is discarded either way.
void tst_JobTexts::jobAnswer_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<bool>("jobsOwn");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("OK alone") << MsgButtons::Ok << false << MsgAnswer::Ok;
    QTest::newRow("retry question: not retried") << MsgButtons::YesNo << false << MsgAnswer::No;
    QTest::newRow("overwrite question of the job") << MsgButtons::YesNo << true << MsgAnswer::Yes;
    QTest::newRow("clear question: not cleared") << MsgButtons::OkCancel << false << MsgAnswer::Cancel;
    QTest::newRow("clear question of the job") << MsgButtons::OkCancel << true << MsgAnswer::Ok;
    // Cancel would keep the job running; Save would write the window's table over the job's file.
    QTest::newRow("unsaved work: the job ends")
        << MsgButtons::SaveDiscardCancel << false << MsgAnswer::Discard;
    QTest::newRow("unsaved work, taken on: still ends")
        << MsgButtons::SaveDiscardCancel << true << MsgAnswer::Discard;
}

void tst_JobTexts::jobAnswer()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(bool, jobsOwn);
    QFETCH(MsgAnswer, answer);

    // The default button a box offers does not sway the answer.
    for (const MsgAnswer defaultButton : {MsgAnswer::Ok, MsgAnswer::Cancel, MsgAnswer::Yes, MsgAnswer::No,
                                          MsgAnswer::Save, MsgAnswer::Discard}) {
        const MessageBoxRequest box{QStringLiteral("text"), QStringLiteral("Some Title"), buttons,
                                    defaultButton, MsgIcon::None};
        // A job claims a box by its title. With "Some Title" in the list, No becomes Yes and
        // Cancel becomes Ok; with an empty list the refusals stand.
        const QStringList own = jobsOwn ? QStringList{QStringLiteral("Some Title")} : QStringList{};
        QCOMPARE(JobAnswer(box, own), answer);
    }
}

// Carriage return, line feed and tab pass unchanged. Other control characters are spelled out as a
// backslash, x and two capital hex digits, so the terminal shows them and does not act on them.
void tst_JobTexts::rawAnswerForTerminal_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("an answer as it is")
        << QStringLiteral("VER\r\nMAIN V207\tX\r\n.") << QByteArray("VER\r\nMAIN V207\tX\r\n.");
    QTest::newRow("title and clear screen")
        << QStringLiteral("\x1b]0;owned\x07\x1b[2JOK.") << QByteArray("\\x1B]0;owned\\x07\\x1B[2JOK.");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 1
    // would become part of \x9b. The \xe9 is printable and comes out as a single Latin-1 byte.
    QTest::newRow("DEL and C1 controls") << QString::fromLatin1("a\x7f\x9b"
                                                                "1mb\xe9.")
                                         << QByteArray("a\\x7F\\x9B1mb\xe9.");
    // The NUL goes in at index 1, between x and the backspace. The four characters become ten
    // bytes: one each for x and Y, four for each control.
    QTest::newRow("NUL and backspace")
        << QString(QStringLiteral("x\bY")).insert(1, QChar(0)) << QByteArray("x\\x00\\x08Y");
}

void tst_JobTexts::rawAnswerForTerminal()
{
    QFETCH(QString, answer);
    QTEST(RawAnswerForTerminal(answer), "shown");
}

// Here a control character becomes a blank, line ends and tabs included, so the text stays on one
// line. Only the pair CR LF counts as one.
void tst_JobTexts::terminalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");

    QTest::newRow("plain") << "Camera 1"
                           << "Camera 1";
    QTest::newRow("CR LF is one blank") << "No Communications\r\nDo you want to retry?"
                                        << "No Communications Do you want to retry?";
    QTest::newRow("lone CRs") << "The Serial Com port 1\rIs not available"
                              << "The Serial Com port 1 Is not available";
    // Only the escape character itself is replaced; the rest of the sequence stays as harmless
    // visible text.
    QTest::newRow("escape sequence") << "Cam\x1b[2J 1"
                                     << "Cam [2J 1";
    // The DEL at the end leaves a blank behind: the result is not trimmed.
    QTest::newRow("tab and DEL") << "a\tb\x7f"
                                 << "a b ";
    // Written as a character in a QString, because the plain literals of the other rows are read
    // as UTF-8, where a lone byte 9B is not valid.
    QTest::newRow("C1 control") << QStringLiteral("a\u009bb") << "a b";
    QTest::newRow("non-ASCII kept") << QStringLiteral("Kamera \u00e4 \u20ac")
                                    << QStringLiteral("Kamera \u00e4 \u20ac");
}

void tst_JobTexts::terminalText()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);

    QCOMPARE(TerminalText(text), plain);
}

void tst_JobTexts::reportText()
{
    // The fields are output number, unit, channel, name, the device's record and the file's
    // record. An empty record means no route on that side, and output 0 an address that is not
    // configured.
    const QList<RouteDifference> differences{
        {2, 3, 5, QStringLiteral("Cam\r\n2"), QStringLiteral("[3][5][1][1][1][1][2][1]"), QString()},
        {0, 9, 9, QString(), QString(), QStringLiteral("[9][9][1][2][1][0][0][0]")}};

    // In the first record the inputs are 1:1 and 1:2, and the last field, 1, joins them with "&".
    // The line break in the name becomes one blank, and the escape character in "Camera 2"
    // another.
    QCOMPARE(
        CompareReportText(differences, Inputs, QStringLiteral("/srv/approved.vn6")),
        QStringLiteral("output 2 \"Cam 2\" (3:5): device Camera 1 & Camera [31m 2 [3][5][1][1][1][1][2][1], "
                       "file no route\n"
                       "output not configured (9:9): device no route, file Camera [31m 2 "
                       "[9][9][1][2][1][0][0][0]\n"
                       "2 outputs differ from /srv/approved.vn6\n"));
    // section() from field 1 drops the line of the difference and keeps the closing line with its
    // line feed, which has to use the singular for one output.
    QCOMPARE(CompareReportText({differences.first()}, Inputs, QStringLiteral("a.vn6")).section(u'\n', 1),
             QStringLiteral("1 output differs from a.vn6\n"));
    QCOMPARE(CompareReportText({}, Inputs, QStringLiteral("a.vn6")),
             QStringLiteral("the device agrees with a.vn6\n"));
}

void tst_JobTexts::reportJson()
{
    const QList<RouteDifference> differences{
        {2, 3, 5, QStringLiteral("Cam \"2\""), QStringLiteral("[3][5][1][1][1][1][2][2]"), QString()},
        {0, 9, 9, QString(), QString(), QStringLiteral("[9][9][1][1][1][0][0][0]")}};

    // The report is parsed back and not compared as text, so neither the order of its keys nor its
    // spacing matters.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(CompareReportJson(differences, Inputs, QStringLiteral("a.vn6")), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject report = document.object();
    QCOMPARE(report.value(QStringLiteral("file")).toString(), QStringLiteral("a.vn6"));
    // The default is the opposite of the expected value, so an absent "agree" fails the
    // comparison; the check of the empty report below does the same with false.
    QCOMPARE(report.value(QStringLiteral("agree")).toBool(true), false);
    const QJsonArray list = report.value(QStringLiteral("differences")).toArray();
    QCOMPARE(list.size(), 2);
    const QJsonObject first = list.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("output")).toInt(), 2);
    QCOMPARE(first.value(QStringLiteral("unit")).toInt(), 3);
    QCOMPARE(first.value(QStringLiteral("channel")).toInt(), 5);
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Cam \"2\""));
    // The last field of this record is 2, which joins the inputs with "||". The escape character
    // is kept, since JSON can carry it escaped and the parser gives it back.
    QCOMPARE(first.value(QStringLiteral("device")).toObject().value(QStringLiteral("cell")).toString(),
             QStringLiteral("Camera 1 || Camera\x1b[31m 2"));
    // isNull() is false for a key that is absent, so this also proves that "file" is written out
    // with the value null.
    QVERIFY(first.value(QStringLiteral("file")).isNull());
    const QJsonObject second = list.at(1).toObject();
    QVERIFY(second.value(QStringLiteral("output")).isNull());
    QVERIFY(second.value(QStringLiteral("name")).isNull());
    QCOMPARE(second.value(QStringLiteral("file")).toObject().value(QStringLiteral("route")).toString(),
             QStringLiteral("[9][9][1][1][1][0][0][0]"));

    const QJsonObject agree =
        QJsonDocument::fromJson(CompareReportJson({}, Inputs, QStringLiteral("a"))).object();
    QCOMPARE(agree.value(QStringLiteral("agree")).toBool(false), true);
    QCOMPARE(agree.value(QStringLiteral("differences")).toArray().size(), 0);
}

// The cells filled are the whole part of entry x 10 / 999: entry 1 gives 0.01 and no cell, entry
// 500 gives 5.005 and five, entry 999 exactly ten.
void tst_JobTexts::progressBar_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");

    QTest::newRow("first") << 1 << "entry 1 [..........] of at most 999";
    QTest::newRow("half") << 500 << "entry 500 [#####.....] of at most 999";
    QTest::newRow("full") << 999 << "entry 999 [##########] of at most 999";
}

void tst_JobTexts::progressBar()
{
    QFETCH(int, entry);
    QFETCH(QString, text);

    QCOMPARE(ProgressBarText(entry, 10), text);
}

void tst_JobTexts::loadLines_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("full");
    QTest::addColumn<qsizetype>("maxRecords");
    QTest::addColumn<QStringList>("lines");

    // Without records a full load still sends its opening lines: Init, then one Uenable for each
    // of the units 1 and 2 passed by the test. Partial loads send neither.
    QTest::newRow("full load of an empty file")
        << QStringList{} << true << qsizetype(1000)
        << QStringList{QStringLiteral("Init"), QStringLiteral("Uenable  1"), QStringLiteral("Uenable  2")};
    // The first four fields make the Map line. A second input, in fields six and seven, adds a
    // line whose word depends on the eighth: 1 gives AND, 2 gives OR.
    QTest::newRow("single, AND, OR") << QStringList{QStringLiteral("[3][4][1][2][1][0][0][0]"),
                                                    QStringLiteral("[3][5][1][1][1][2][2][1]"),
                                                    QStringLiteral("[3][6][1][1][1][2][2][2]")}
                                     << false << qsizetype(1000)
                                     << QStringList{
                                            QStringLiteral("Map 3 4 1 2"), QStringLiteral("Map 3 5 1 1"),
                                            QStringLiteral("AND 3 5 2 2"), QStringLiteral("Map 3 6 1 1"),
                                            QStringLiteral("OR 3 6 2 2")};
    QTest::newRow("other mode sends OR")
        << QStringList{QStringLiteral("[3][6][1][1][1][2][2][3]")} << false << qsizetype(1000)
        << QStringList{QStringLiteral("Map 3 6 1 1"), QStringLiteral("OR 3 6 2 2")};
    // An unassigned input sends Res and ClrMap in place of Map. The second record also has a
    // second input, which sends the same pair again and no AND line.
    QTest::newRow("unassigned input clears")
        << QStringList{QStringLiteral("[3][4][0][0][1][0][0][0]"), QStringLiteral("[3][5][0][0][1][2][2][1]")}
        << false << qsizetype(1000) << QStringList{QStringLiteral("Res 3  4"), QStringLiteral("ClrMap 3  4"),
                                                   QStringLiteral("Res 3  5"), QStringLiteral("ClrMap 3  5"),
                                                   QStringLiteral("Res 3  5"), QStringLiteral("ClrMap 3  5")};
    // Each number brings its own leading place, a blank or the minus sign, so "Map" and -1 join
    // without a gap. That is also why other lines hold two blanks, as in "Res 3  4".
    QTest::newRow("negative numbers") << QStringList{QStringLiteral("[-1][4][1][-2][1][0][0][0]")} << false
                                      << qsizetype(1000) << QStringList{QStringLiteral("Map-1 4 1-2")};
    // The limit counts records, not lines: with 1 the first record is sent and the second is left
    // out.
    QTest::newRow("records past the limit are not sent")
        << QStringList{QStringLiteral("[3][4][1][2][1][0][0][0]"), QStringLiteral("[3][5][1][2][1][0][0][0]")}
        << false << qsizetype(1) << QStringList{QStringLiteral("Map 3 4 1 2")};
}

void tst_JobTexts::loadLines()
{
    QFETCH(QStringList, records);
    QFETCH(bool, full);
    QFETCH(qsizetype, maxRecords);
    QFETCH(QStringList, lines);

    // Whole lists are compared, so the order of the lines counts as well: a Map has to come before
    // the AND or OR that adds to it.
    QCOMPARE(PlanLoad(records, full ? LoadMode::Full : LoadMode::Partial, {1, 2}, maxRecords).lines(), lines);
}

QTEST_GUILESS_MAIN(tst_JobTexts)
#include "tst_job_texts.moc"
