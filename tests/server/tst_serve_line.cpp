// The command line of "vorn6 serve": its options, their defaults and the usage errors.
#include "core/command_line/subcommand_line.h"
#include "server/serve_line.h"

#include <QTest>

namespace {

QString listenText(const ListenAddress &listen)
{
    const QString address = listen.address.protocol() == QAbstractSocket::IPv6Protocol
                                ? u'[' + listen.address.toString() + u']'
                                : listen.address.toString();
    return address + u':' + QString::number(listen.port);
}

// The parsed line in one text, the options at their defaults left out but the Videohub face's.
QString describe(const ServeLine &line)
{
    // An error hides everything else that was parsed, so an error row checks the message alone.
    if (!line.errorText.isEmpty()) {
        return QStringLiteral("error: ") + line.errorText;
    }
    // Adding an operator is a job of its own, so the text ends here. The row that also gives
    // "--config x.ini" therefore expects no config in its text.
    if (!line.addOperator.isEmpty()) {
        return QStringLiteral("add-operator %1 to %2").arg(line.addOperator, line.webOperators);
    }
    QString text = QStringLiteral("videohub=") + listenText(line.videohub);
    for (const auto &subnet : line.allow.subnets) {
        text += QStringLiteral(" allow=%1/%2").arg(subnet.first.toString()).arg(subnet.second);
    }
    // Zero is left out, so "--verify-every 0" and a plain "serve" give the same text.
    if (line.verifyEveryMs != 0) {
        text += QStringLiteral(" verify=%1ms").arg(line.verifyEveryMs);
    }
    if (line.web) {
        text += QStringLiteral(" web=") + listenText(*line.web);
    }
    // The order here is the order in the expected texts, whatever the order on the command line. A
    // new entry has to go where the rows expect it.
    const QList<QPair<QString, const char *>> values{
        {line.webCertificate, "certificate"}, {line.webKey, "key"},    {line.webOperators, "operators"},
        {line.configFile, "config"},          {line.device, "device"}, {line.trafficLog, "log"}};
    for (const auto &[value, name] : values) {
        if (!value.isEmpty()) {
            text += u' ' + QLatin1String(name) + u'=' + value;
        }
    }
    return text;
}

} // namespace

// Each test is a pair: QTest runs the function ending in _data first and then calls the one of the
// same name once for each row. The names have to match for the rows to arrive.
class tst_ServeLine : public QObject
{
    Q_OBJECT

private slots:
    void serveLine_data();
    void serveLine();
    void namesServe_data();
    void namesServe();
    void lockHolderNamed_data();
    void lockHolderNamed();
};

// Minutes come out as milliseconds: 0.05 x 60000 is 3000, and 15 gives 900000. Several error rows
// sit just past a limit, such as a prefix of 33 or 10081 minutes. With both "--web-operators=" and
// "--log=" empty, the message names --log, so the order of the checks in the parser shows in the
// result. Messages are compared whole, so a reworded one has to be changed here too.
void tst_ServeLine::serveLine_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("parsed");

    // The arguments after "vorn6", split at blanks.
    const QList<QPair<const char *, const char *>> rows{
        {"serve", "videohub=127.0.0.1:9990"},
        {"--config /etc/xdg/vorn6/Vorn6.ini serve --device tcp://rack:4001 --log /tmp/t.log",
         "videohub=127.0.0.1:9990 config=/etc/xdg/vorn6/Vorn6.ini device=tcp://rack:4001 log=/tmp/t.log"},
        {"serve --videohub 9991", "videohub=127.0.0.1:9991"},
        {"serve --videohub=0.0.0.0:9990 --allow 10.0.0.0/8,192.168.1.7",
         "videohub=0.0.0.0:9990 allow=10.0.0.0/8 allow=192.168.1.7/32"},
        {"serve --videohub [::]:9990", "videohub=[::]:9990"},
        {"serve --verify-every 15", "videohub=127.0.0.1:9990 verify=900000ms"},
        {"serve --verify-every 0.05", "videohub=127.0.0.1:9990 verify=3000ms"},
        {"serve --verify-every 0", "videohub=127.0.0.1:9990"},
        {"serve --web 8080", "videohub=127.0.0.1:9990 web=127.0.0.1:8080"},
        {"serve --web 0.0.0.0:443 --web-certificate c.pem --web-key k.pem --web-operators ops",
         "videohub=127.0.0.1:9990 web=0.0.0.0:443 certificate=c.pem key=k.pem operators=ops"},
        {"serve --web-operators ops --add-operator Anna", "add-operator Anna to ops"},
        {"serve --add-operator Anna --web-operators ops --config x.ini", "add-operator Anna to ops"},

        {"serve extra", "error: serve: takes no argument, not \"extra\""},
        {"serve --bogus", "error: serve: Unknown option 'bogus'."},
        {"serve --videohub", "error: serve: Missing value after '--videohub'."},
        {"serve --web-operators= --log=", "error: serve: the FILE of --log is empty"},
        {"serve --videohub 70000", "error: serve: --videohub 70000: not a port from 1 to 65535"},
        {"serve --videohub host:9990",
         "error: serve: --videohub host: not an IPv4 address or an IPv6 address in brackets"},
        {"serve --allow 10.0.0.0/33",
         "error: serve: --allow \"10.0.0.0/33\": not an address or ADDRESS/PREFIX"},
        {"serve --verify-every -5",
         "error: serve: --verify-every \"-5\": not a number of minutes from 0 to 10080"},
        {"serve --verify-every 1e3",
         "error: serve: --verify-every \"1e3\": not a number of minutes from 0 to 10080"},
        {"serve --verify-every 10081",
         "error: serve: --verify-every \"10081\": not a number of minutes from 0 to 10080"},
        {"serve --web 9990", "error: serve: --web and --videohub name the same port"},
        {"serve --web-operators ops",
         "error: serve: --web-operators is an option of the web page: give --web too"},
        {"serve --web 8080 --web-certificate c.pem",
         "error: serve: HTTPS needs both --web-certificate and --web-key"},
        {"serve --web 8080 --web-key k.pem",
         "error: serve: HTTPS needs both --web-certificate and --web-key"},
        {"serve --add-operator Anna",
         "error: serve: --add-operator needs --web-operators FILE, the file it writes"},
        {"serve --add-operator a:b --web-operators ops",
         "error: serve: --add-operator: the name has a \":\" or a control character"},
        {"serve --web-operators ops --add-operator Anna --web 8080",
         "error: serve: --add-operator writes the operators file and ends; --web is for the running server"},
        {"serve --device ftp://x",
         "error: serve: --device \"ftp://x\" is not a device address: \"ftp://\" is "
         "not a kind of address; give a device path, tcp://HOST:PORT or "
         "rfc2217://HOST:PORT."},
    };
    // The arguments double as the row's tag, so a failure names the command line that caused it.
    for (const auto &[args, parsed] : rows) {
        QTest::newRow(args) << QString::fromLatin1(args) << QString::fromLatin1(parsed);
    }
}

void tst_ServeLine::serveLine()
{
    QFETCH(QString, args);
    QFETCH(QString, parsed);
    // The program's name goes first, as in a real argument list. The split is at each single
    // blank, so a row cannot hold an argument with a blank in it.
    const QStringList arguments = QStringList{QStringLiteral("vorn6")} + args.split(u' ');
    // Holds for the error rows too: a faulty line still has to be recognised as one for serve, so
    // that ParseServeLine gets to report the fault.
    QVERIFY(NamesServe(arguments));
    QCOMPARE(describe(ParseServeLine(arguments)), parsed);
}

void tst_ServeLine::namesServe_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("serve");

    QTest::newRow("serve") << "serve" << true;
    // The first "serve" is the value of --config and the second is the subcommand. The next row
    // has only the value, so it must not count.
    QTest::newRow("after the shared options") << "--config serve serve" << true;
    QTest::newRow("the configuration's name") << "--config serve" << false;
    // A request for help does not count as serve, although the subcommand is named.
    QTest::newRow("help") << "serve --help" << false;
    // The first job named decides; "serve" is a mere argument of "send" here.
    QTest::newRow("another job") << "send serve" << false;
}

void tst_ServeLine::namesServe()
{
    QFETCH(QString, args);
    QFETCH(bool, serve);
    const QStringList arguments = QStringList{QStringLiteral("vorn6")} + args.split(u' ');
    QCOMPARE(NamesServe(arguments), serve);
    // A line must not be claimed by both functions. This bites only in rows that expect true;
    // where serve is false it passes whatever NamesSubcommand says.
    QVERIFY(!NamesSubcommand(arguments) || !serve);
}

void tst_ServeLine::lockHolderNamed_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("named");

    // The holder's path and options do not show in the text. Only the process number does, the
    // 4711 that lockHolderNamed() puts in the LockHolder.
    QTest::newRow("the server") << "/usr/bin/vorn6 serve --web 8080"
                                << "the Vorn Six router server (vorn6 serve, process 4711)";
    QTest::newRow("its configuration first") << "vorn6 --config /etc/xdg/vorn6/Vorn6.ini serve"
                                             << "the Vorn Six router server (vorn6 serve, process 4711)";
    // An empty text means that the holder is not the server. The window has no subcommand, and in
    // the next row "serve" only follows another job.
    QTest::newRow("the window") << "vorn6"
                                << "";
    QTest::newRow("a job") << "vorn6 backup serve"
                           << "";
    QTest::newRow("not known") << ""
                               << "";
}

void tst_ServeLine::lockHolderNamed()
{
    QFETCH(QString, holder);
    QFETCH(QString, named);
    // Qt::SkipEmptyParts turns the empty holder into an empty list. Without it the split would
    // give a list with one empty string, which is not the case of an unknown command line.
    const LockHolder lockHolder{4711, holder.split(u' ', Qt::SkipEmptyParts)};
    QCOMPARE(ServerHoldingTheLine(lockHolder), named);
}

// Runs on a QCoreApplication, so no display is needed. The .moc file is included after it because
// the Q_OBJECT class stands in this source and not in a header.
QTEST_GUILESS_MAIN(tst_ServeLine)
#include "tst_serve_line.moc"
