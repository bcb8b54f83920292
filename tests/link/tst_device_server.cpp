// The tally line through Debian's ser2net in front of the simulator's pty, on its raw and
// its RFC 2217 port: the device sees what it sees on the pty, and the faults of the
// network path end as a lost device does.
#include "support/ser2net_process.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using Mode = Ser2netProcess::Mode;
Q_DECLARE_METATYPE(Ser2netProcess::Mode)

namespace {

const QStringList Table{QStringLiteral("[3][3][2][1][1][0][0][0]"),
                        QStringLiteral("[3][4][1][2][1][5][6][2]"),
                        QStringLiteral("[3][5][2][3][1][0][0][0]")};

// What an operator's session leaves: every line the simulator received, the table as the
// window read it, the output list's rows, the boxes shown.
struct Session
{
    bool online = false;
    QStringList lines;
    QStringList rawMaps;
    QStringList rows;
    qsizetype boxes = -1;
};

// Start-up (the probe, the version, the whole table), then a route from the keyboard:
// output row 2 to input row 3, Enter.
Session startUpAndRoute(WindowFixture &h)
{
    Session session;
    frmVorn6Main &w = h.w();
    session.online = w.StartUp() && w.Online;
    if (!session.online) {
        return session;
    }
    w.List1->selectRow(1);
    w.list2->selectRow(3);
    QTest::keyClick(w.List1, Qt::Key_Return);
    // Once this is logged, every line sent before it is too.
    if (!h.markSimLog()) {
        session.online = false;
    }
    session.lines = h.sim.receivedLines();
    for (int n = 1; n <= w.MapStrings; ++n) {
        session.rawMaps.append(w.RawMaps.value(n));
    }
    for (int r = 0; r < w.List1->rowCount(); ++r) {
        session.rows.append(w.List1->rowText(r));
    }
    session.boxes = h.dialogs.shown().size();
    return session;
}

// Kills a process as soon as the simulator has received a line starting with prefix,
// while the window waits for that line's answer.
class KillWhenReceived
{
public:
    KillWhenReceived(const SimProcess &sim, qint64 pid, const QString &prefix)
        : m_thread([this, &sim, pid, prefix] {
              while (!m_stop) {
                  const QStringList lines = sim.receivedLines();
                  if (std::any_of(lines.begin(), lines.end(),
                                  [&prefix](const QString &l) { return l.startsWith(prefix); })) {
                      ::kill(pid_t(pid), SIGKILL);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~KillWhenReceived()
    {
        m_stop = true;
        m_thread.join();
    }
    KillWhenReceived(const KillWhenReceived &) = delete;
    KillWhenReceived &operator=(const KillWhenReceived &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool dropWhatThePtyHolds(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const bool dropped = fd >= 0 && ::tcflush(fd, TCIFLUSH) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return dropped;
}

QString schemeOf(Mode mode)
{
    return mode == Mode::Raw ? QStringLiteral("tcp") : QStringLiteral("rfc2217");
}

} // namespace

class tst_DeviceServer : public QObject
{
    Q_OBJECT

private slots:
    void sameExchangeAsThePty_data();
    void sameExchangeAsThePty();
    void nothingListening_data();
    void nothingListening();
    void serverKilledMidRead_data();
    void serverKilledMidRead();
    void serverKilledWhileIdle_data();
    void serverKilledWhileIdle();
    void serverThatNeverAnswers_data();
    void serverThatNeverAnswers();

private:
    // A tally matrix file for the simulator's --table.
    QString writeTable(const QStringList &table);
    QTemporaryDir m_dir;
    int m_tables = 0;
};

QString tst_DeviceServer::writeTable(const QStringList &table)
{
    QString path = m_dir.filePath(QStringLiteral("table%1.vn6").arg(++m_tables));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write((table.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1());
    return path;
}

void tst_DeviceServer::sameExchangeAsThePty_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("raw") << Mode::Raw;
    QTest::newRow("rfc2217") << Mode::Rfc2217;
}

void tst_DeviceServer::sameExchangeAsThePty()
{
    QFETCH(Mode, mode);
    const QStringList simArgs{QStringLiteral("--table"), writeTable(Table)};

    WindowFixture direct(RoutingConfig(4, 8), simArgs);
    const Session onPty = startUpAndRoute(direct);
    QVERIFY(onPty.online);

    WindowFixture h(RoutingConfig(4, 8), simArgs);
    Ser2netProcess server(h.sim.devicePath(), mode);
    QVERIFY2(server.start(), qPrintable(server.error()));
    h.useAddress(server.address());
    const Session throughServer = startUpAndRoute(h);
    QVERIFY(throughServer.online);

    // The pty's session itself: the probe, the version, the table to its zero route, the route.
    QCOMPARE(onPty.lines.mid(0, 3), (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s}));
    QVERIFY(onPty.lines.contains(QStringLiteral("RawMap 4\\r\\n")));
    QVERIFY(onPty.lines.contains(QStringLiteral("Map 3 4 2 3\\r\\n")));
    QCOMPARE(onPty.rawMaps, Table);
    QCOMPARE(onPty.boxes, 0);
    // Byte for byte the same through the device server: nothing added, nothing lost.
    QCOMPARE(throughServer.lines, onPty.lines);
    QCOMPARE(throughServer.rawMaps, onPty.rawMaps);
    QCOMPARE(throughServer.rows, onPty.rows);
    QCOMPARE(throughServer.boxes, 0);
    QCOMPARE(h.sim.tableEntries(), direct.sim.tableEntries());
    QCOMPARE(h.w().cmdOnline->text(), QStringLiteral("Online"));
}

void tst_DeviceServer::nothingListening_data()
{
    sameExchangeAsThePty_data();
}

// A device server that is down: the port does not open, the box names the address and
// why, and the start-up goes on offline.
void tst_DeviceServer::nothingListening()
{
    QFETCH(Mode, mode);
    WindowFixture h(RoutingConfig(4, 8), {}, ShortWaitTimes);
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString address = QStringLiteral("%1://127.0.0.1:%2").arg(schemeOf(mode)).arg(port);
    h.useAddress(address);
    h.dialogs.answer(MsgAnswer::Ok);
    h.dialogs.answer(MsgAnswer::No);
    h.dialogs.answer(MsgAnswer::Ok);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(h.w().StartUp());
    // Refused at once, not after the connection's time-out: the probe's two commands take
    // the rest.
    QVERIFY2(timer.elapsed() < SerialPort::ConnectTimeoutMs, qPrintable(QString::number(timer.elapsed())));
    const QList<MessageBoxRequest> &shown = h.dialogs.shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].title, QStringLiteral("Port Conflict"));
    QVERIFY2(shown[0].text.contains(u'(' + address + u')'), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.endsWith(QStringLiteral("127.0.0.1:%1 refused the connection").arg(port)),
             qPrintable(shown[0].text));
    QCOMPARE(shown[2].text, QStringLiteral("Going To Offline Mode"));
    QVERIFY(!h.w().Online);
    QCOMPARE(h.w().cmdOnline->text(), QStringLiteral("OFFLINE"));
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

void tst_DeviceServer::serverKilledMidRead_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("clickOnline");
    QTest::newRow("raw, the next command reconnects") << Mode::Raw << false;
    QTest::newRow("rfc2217, the next command reconnects") << Mode::Rfc2217 << false;
    QTest::newRow("raw, going online again") << Mode::Raw << true;
    QTest::newRow("rfc2217, going online again") << Mode::Rfc2217 << true;
}

// ser2net dies while the window reads the table: the reading ends with "Comm Error!", the
// window still answers keys and shows the link lost; once ser2net is back, the next command
// gets through with no click, or going offline and online again finds it.
void tst_DeviceServer::serverKilledMidRead()
{
    QFETCH(Mode, mode);
    QFETCH(bool, clickOnline);
    const int entries = 40;
    // Entries 1 to 4 route the configured outputs 3/3 .. 3/6.
    QStringList table;
    for (int n = 1; n <= entries; ++n) {
        table.append(
            QStringLiteral("[%1][%2][1][2][1][0][0][0]").arg(n <= 4 ? 3 : 5).arg(n <= 4 ? n + 2 : n));
    }
    WindowFixture h(RoutingConfig(4, 8),
                    {QStringLiteral("--table"), writeTable(table), QStringLiteral("--delay"),
                     QStringLiteral("20"), QStringLiteral("--only"), QStringLiteral("RawMap")});
    Ser2netProcess server(h.sim.devicePath(), mode);
    QVERIFY2(server.start(), qPrintable(server.error()));
    h.useAddress(server.address());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();

    h.dialogs.answer(MsgAnswer::Ok);
    {
        KillWhenReceived killer(h.sim, server.processId(), QStringLiteral("RawMap 3\\r"));
        w.SyncWithVornSix();
    }
    server.kill();
    QVERIFY2(w.MapStrings >= 2 && w.MapStrings < entries, qPrintable(QString::number(w.MapStrings)));
    // The outputs read show their routes, the others are not known; a box says why.
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(w.List1->rowText(k - 1), k <= w.MapStrings ? QStringLiteral("Out %1\t 5\t\t").arg(k)
                                                            : QStringLiteral("Out %1\t?\t\t").arg(k));
    }
    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().at(0).title, QStringLiteral("Table Incomplete"));
    QVERIFY2(h.dialogs.shown().at(0).text.contains(QLatin1String("then the line to the device was lost")),
             qPrintable(h.dialogs.shown().at(0).text));
    h.dialogs.clearRecord();
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    QVERIFY(h.port.isLost());
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("LINK LOST"));
    QVERIFY(!w.lblDownloading->isVisible());
    // The window answers keys.
    w.List1->setFocus();
    w.List1->selectRow(0);
    QTest::keyClick(w.List1, Qt::Key_Down);
    QCOMPARE(w.List1->selectedRow(), 1);

    // While ser2net is down each command tries once, is refused at once and fails.
    QVERIFY(!w.SendCommand(QStringLiteral("VER")));
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("LINK LOST"));

    // The answer to the entry being read when ser2net died is in the pty once the simulator
    // has sent it (its delay may outlast all of the above on a loaded machine): the simulator
    // holds the pty open. A real port that nobody has open drops what the device sends.
    QVERIFY(h.sim.waitForAnswersSent());
    QVERIFY(dropWhatThePtyHolds(h.sim.devicePath()));
    QVERIFY2(server.start(), qPrintable(server.error()));
    h.sim.mark();
    if (clickOnline) {
        w.GoOffline();
        QCOMPARE(w.cmdOnline->text(), QStringLiteral("OFFLINE"));
        QVERIFY(w.GoOnline());
        QVERIFY(h.dialogs.shown().isEmpty());
    } else {
        QVERIFY(w.SendCommand(QStringLiteral("GetMap 5  7")));
        QVERIFY2(w.IBuffer.startsWith(QLatin1String("GetMap 5  7\r\n[5][7][1][2]")), qPrintable(w.IBuffer));
        QCOMPARE(w.lblError->text(), QString());
    }
    QVERIFY(w.Online);
    QVERIFY(!h.port.isLost());
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("Online"));
    QVERIFY(h.markSimLog());
    w.SyncWithVornSix();
    QVERIFY2(int(w.MapStrings) == entries,
             qPrintable(h.sim.linesSinceMark().join(u' ') + QLatin1String(" | ") + w.lblError->text() +
                        QLatin1String(" | ") + w.IBuffer));
}

void tst_DeviceServer::serverKilledWhileIdle_data()
{
    sameExchangeAsThePty_data();
}

// ser2net dies while the window waits for the operator: the window notices the closed
// connection on its own and shows the link lost at once, and once ser2net is back the next
// command gets through with no click.
void tst_DeviceServer::serverKilledWhileIdle()
{
    QFETCH(Mode, mode);
    WindowFixture h(RoutingConfig(4, 8), {QStringLiteral("--table"), writeTable(Table)});
    Ser2netProcess server(h.sim.devicePath(), mode);
    QVERIFY2(server.start(), qPrintable(server.error()));
    h.useAddress(server.address());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("Online"));

    h.sim.mark();
    server.kill();
    // The button says so within a second, with no command sent.
    QTRY_COMPARE_WITH_TIMEOUT(w.cmdOnline->text(), QStringLiteral("LINK LOST"), 1000);
    QVERIFY(!h.port.isOpen());
    QVERIFY(!w.cmdOnline->toolTip().isEmpty());
    QCOMPARE(w.lblError->text(), QString());
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
    QVERIFY(!w.SendCommand(QStringLiteral("VER")));
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("LINK LOST"));

    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(w.SendCommand(QStringLiteral("GetMap 4  2")));
    QVERIFY2(w.IBuffer.startsWith(QLatin1String("GetMap 4  2\r\n")), qPrintable(w.IBuffer));
    QVERIFY(w.Online);
    QVERIFY(!h.port.isLost());
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("Online"));
}

void tst_DeviceServer::serverThatNeverAnswers_data()
{
    sameExchangeAsThePty_data();
}

// A server that takes the connection and then says nothing: each command waits out its
// one deadline and fails, and the line is not taken for lost.
void tst_DeviceServer::serverThatNeverAnswers()
{
    QFETCH(Mode, mode);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    WindowFixture h(RoutingConfig(4, 8), {}, ShortWaitTimes);
    h.useAddress(QStringLiteral("%1://127.0.0.1:%2").arg(schemeOf(mode)).arg(server.serverPort()));
    QVERIFY(h.readConfig());
    QVERIFY(h.port.open());
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!h.w().SendCommand(QStringLiteral("VER")));
        QVERIFY2(timer.elapsed() >= ShortWaitTimes.answerTimeoutMs - 10,
                 qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(h.w().lblError->text(), QStringLiteral("Comm Error!"));
        QVERIFY(h.port.isOpen());
        QVERIFY(!h.port.isLost());
    }
    // The commands did reach it, after the telnet greeting on the RFC 2217 port.
    QVERIFY(server.waitForNewConnection(1000));
    QTcpSocket *client = server.nextPendingConnection();
    QByteArray received;
    QTRY_VERIFY((received += client->readAll()).endsWith("VER\r\nVER\r\n"));
    QCOMPARE(received.startsWith("\xff"), mode == Mode::Rfc2217);
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

QTEST_MAIN(tst_DeviceServer)
#include "tst_device_server.moc"
