/*
 * Runs the simulator program itself and talks to it as a client would, over a pseudo-terminal or a
 * local TCP connection. A test starts a SimProcess with its options, opens the announced device
 * and sends lines through exchange(), which collects bytes until enough "." characters have come.
 * What the client saw is then compared with the simulator's own log, table and dump. Every test
 * starts its own simulator, so no state passes between them; refusedCommandLine uses a bare
 * QProcess because its programs are meant to exit at once.
 */
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns null when the device cannot be opened, so callers check the pointer before they use it.
std::unique_ptr<QSerialPort> openDevice(const QString &path)
{
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        return nullptr;
    }
    port->setBaudRate(QSerialPort::Baud9600);
    // With software flow control, the bytes 0x11 and 0x13 that --garbage sends would act as start
    // and stop signals and not arrive as data.
    port->setFlowControl(QSerialPort::NoFlowControl);
    return port;
}

// Reads until the collected bytes hold `dots` "." characters or the time runs out.
QByteArray readAnswers(QSerialPort &port, int dots = 1, int msecs = 3000)
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    // A "." counts wherever it stands, so an answer with one inside its text needs dots = 2 to be
    // read to its end.
    while (bytes.count('.') < dots && timer.elapsed() < msecs) {
        // The wait is skipped while bytes are already buffered, since it would wait for new ones,
        // and it gets only what is left of the total time.
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(int(msecs - timer.elapsed()))) {
            // A time-out just goes back to the loop's own check. Another error, such as a device
            // that is gone, ends the reading at once, and what came so far is returned.
            if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError) {
                break;
            }
            continue;
        }
        bytes += port.readAll();
    }
    return bytes;
}

QByteArray exchange(QSerialPort &port, const QByteArray &line, int dots = 1)
{
    // Whatever arrived is returned even when the time runs out, so a failed comparison shows the
    // partial answer.
    port.write(line);
    port.waitForBytesWritten(1000);
    return readAnswers(port, dots);
}

// The port of the address a simulator with --tcp printed; 0 when it printed no such address.
quint16 tcpPort(const QString &address)
{
    // The pattern covers the whole address, so a pty path or another host gives 0, which the tests
    // check for before they connect.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^tcp://127\\.0\\.0\\.1:([0-9]+)$")).match(address);
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

// A client of the simulator's TCP port; its state says whether it got in.
std::unique_ptr<QTcpSocket> connectTcp(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    // The result of the wait is not reported here, because some tests expect to be refused; they
    // look at the socket's state or error.
    socket->waitForConnected(3000);
    return socket;
}

// Connects once the simulator takes a client again: it sees the last one leave a moment later.
std::unique_ptr<QTcpSocket> connectWhenFree(quint16 port)
{
    const QDeadlineTimer deadline(5000);
    for (;;) {
        auto socket = connectTcp(port);
        // At least one attempt is made, and after the deadline the last socket is returned
        // unconnected, so the caller's check of its state fails there.
        if (socket->state() == QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            return socket;
        }
        QTest::qWait(20);
    }
}

// Reads until `dots` "." characters came, the connection ended or the time ran out.
QByteArray exchange(QTcpSocket &socket, const QByteArray &line, int dots = 1, int msecs = 3000)
{
    socket.write(line);
    // flush() hands the bytes to the system now; otherwise they could stay in the socket's buffer
    // until the first wait.
    socket.flush();
    QByteArray bytes;
    const QDeadlineTimer deadline(msecs);
    // The connection is checked too, so a hang-up in mid-answer ends the loop early and does not
    // use up the whole time.
    while (bytes.count('.') < dots && !deadline.hasExpired() &&
           socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.bytesAvailable() == 0) {
            socket.waitForReadyRead(int(deadline.remainingTime()));
        }
        bytes += socket.readAll();
    }
    // Bytes that came just before the connection closed are still in the buffer after the loop
    // ends, so they are read once more.
    return bytes + socket.readAll();
}

} // namespace

class tst_SimProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersVersionInShape();
    void versionOption();
    void linkAndCleanExit();
    void loneCrIsLoggedAsItsOwnLine();
    void tableAndDump();
    void silent();
    void silentOnlyForPrefix();
    void partialLacksTheDot();
    void dotInsideAndGarbage();
    void hangupAfterLosesTheDevice();
    void returnAfterServesANewDevice();
    void baudPacesBothDirections();
    void delayKeepsReadingAndOrder();
    void trickle();
    void flood();
    void tcpServesOneClientAtATime();
    void tcpDropsWhatALeavingClientWasToGet();
    void tcpHangupRefusesUntilReturn();
    void refusedCommandLine_data();
    void refusedCommandLine();
};

void tst_SimProgram::answersVersionInShape()
{
    SimProcess sim;
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // Nothing comes before the first command.
    QVERIFY(!port->waitForReadyRead(200));
    QCOMPARE(exchange(*port, "VER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
    QCOMPARE(exchange(*port, "Map 3 4 1 2\r\n"), QByteArray("Map 3 4 1 2\r\nOK\r\n."));
    QCOMPARE(exchange(*port, "GetMap 3  4\r\n"), QByteArray("GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n."));
    // The log keeps the line ending in escaped form and the two blanks in "GetMap 3  4" as they
    // were sent.
    QCOMPARE(sim.receivedLines(),
             (QStringList{u"VER\\r\\n"_s, u"Map 3 4 1 2\\r\\n"_s, u"GetMap 3  4\\r\\n"_s}));
    const QList<double> times = sim.receivedTimes();
    // There is one time for each logged line, and the times never run backwards.
    QCOMPARE(times.size(), 3);
    QVERIFY(times[0] >= 0 && times[0] <= times[1] && times[1] <= times[2]);
}

void tst_SimProgram::versionOption()
{
    // This version text holds a "." itself, so the exchange below waits for two of them.
    SimProcess sim({QStringLiteral("--version"), QStringLiteral("MAIN V3.1 TEST")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // The "." of the version is the first one on the line, as a real CPU would send it.
    QCOMPARE(exchange(*port, "ver\r\n", 2), QByteArray("ver\r\nMAIN V3.1 TEST\r\n."));
}

void tst_SimProgram::linkAndCleanExit()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("vorn6-device"));
    QFile::link(QStringLiteral("/nonexistent"), link); // an old link is replaced
    {
        // The inner block ends the simulator at its closing brace, before the link is checked for
        // removal. The port is declared later and is therefore closed first.
        SimProcess sim({QStringLiteral("--link"), link});
        // With --link the announced path is the link and not the pty behind it, which the next
        // lines find as its target.
        QCOMPARE(sim.devicePath(), link);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/pts/")));
        auto port = openDevice(link);
        QVERIFY(port);
        const QByteArray answer = exchange(*port, "VER\r\n");
        QVERIFY(answer.startsWith("VER\r\n"));
        QVERIFY(answer.endsWith("\r\n."));
        QVERIFY(answer.contains("MAIN"));
    }
    // Stopped by SIGTERM, the simulator takes its link away.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void tst_SimProgram::loneCrIsLoggedAsItsOwnLine()
{
    SimProcess sim;
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // The leading CR is a line of its own without text, answered by two line endings and a ".".
    // Both answers come from one write, so two dots are awaited.
    QCOMPARE(exchange(*port, "\rVER\r\n", 2), QByteArray("\r\n\r\n.VER\r\nMAIN V207 VORN SIX\r\n."));
    QCOMPARE(sim.receivedLines(), (QStringList{u"\\r"_s, u"VER\\r\\n"_s}));
    // A line ended by LF alone is still echoed with CR LF, while the log keeps the LF that was
    // received.
    QCOMPARE(exchange(*port, "RawMap 1\n"), QByteArray("RawMap 1\r\n[0][0][0][0][0][0][0][0]\r\n."));
    QCOMPARE(sim.receivedLines().last(), QStringLiteral("RawMap 1\\n"));
}

void tst_SimProgram::tableAndDump()
{
    QTemporaryDir dir;
    QFile table(dir.filePath(QStringLiteral("matrix.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("[3][4][1][2][1][0][0][0]\r\n\r\n[5][6][1][1][1][2][2][2]\r\n");
    // Closing writes the text to disk, which has to happen before the simulator starts and loads
    // it.
    table.close();

    SimProcess sim({QStringLiteral("--table"), table.fileName()});
    QCOMPARE(sim.tableEntries(), (QStringList{u"[3][4][1][2][1][0][0][0]"_s, u"[5][6][1][1][1][2][2][2]"_s}));
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // Both totals are counted on the client's side and later compared with the simulator's own.
    qint64 in = 0;
    qint64 out = 0;
    const auto send = [&](const QByteArray &line) {
        in += line.size();
        // The total is right only because each exchange reads its answer up to the final ".";
        // bytes left unread would be missing from it.
        QByteArray answer = exchange(*port, line);
        out += answer.size();
        return answer;
    };
    // The empty line in the file takes no number, so its second entry is RawMap 2.
    QCOMPARE(send("RawMap 2\r\n"), QByteArray("RawMap 2\r\n[5][6][1][1][1][2][2][2]\r\n."));
    for (const QByteArray line :
         {"ClrMap 3  4\r\n", "Map 7 7 1 1\r\n", "Set 3  5\r\n", "mapdisab 3  5\r\n", "Uenable  2\r\n"}) {
        QVERIFY(send(line).endsWith("\r\nOK\r\n."));
    }
    // The dump is fetched again until it matches or the time runs out. ClrMap has left a gap
    // first, Map has appended 7 7 at the end, and the 6 lines are the RawMap plus the five of the
    // loop.
    QTRY_COMPARE(sim.dump(),
                 (QStringList{u"entry [0][0][0][0][0][0][0][0]"_s, u"entry [5][6][1][1][1][2][2][2]"_s,
                              u"entry [7][7][1][1][1][0][0][0]"_s, u"lit 3 5"_s, u"disabled 3 5"_s,
                              u"enabled 2"_s, QStringLiteral("bytes_in %1").arg(in),
                              QStringLiteral("bytes_out %1").arg(out), u"lines 6"_s, u"queued 0"_s}));

    // SIGHUP: the file's routes, as changed at the device itself.
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write("[9][9][1][1][1][0][0][0]\r\n");
    // The new text must be on disk before the signal goes out, or the simulator could read an
    // empty file.
    table.close();
    sim.reloadTable();
    // The reload takes place in another process, so the check is repeated. The file replaces the
    // table: none of the three earlier entries is left.
    QTRY_COMPARE(sim.tableEntries(), QStringList{u"[9][9][1][1][1][0][0][0]"_s});
    QCOMPARE(send("GetMap 9  9\r\n"), QByteArray("GetMap 9  9\r\n[9][9][1][1][1][0][0][0]\r\n."));
}

void tst_SimProgram::silent()
{
    SimProcess sim({QStringLiteral("--silent")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    port->write("Map 3 4 1 2\r\n");
    // The wait also sends the pending write, and then gives the simulator half a second to break
    // its silence.
    QVERIFY(!port->waitForReadyRead(500));
    // Log and model are kept even when nothing answers.
    QCOMPARE(sim.receivedLines(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    QCOMPARE(sim.tableEntries(), QStringList{u"[3][4][1][2][1][0][0][0]"_s});
}

void tst_SimProgram::silentOnlyForPrefix()
{
    // The prefix matches "RawMap" without regard to case. The first one is within the limit of 1
    // and is answered, the second is past it.
    SimProcess sim({QStringLiteral("--silent-after"), QStringLiteral("1"), QStringLiteral("--only"),
                    QStringLiteral("rawmap")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    QCOMPARE(exchange(*port, "RawMap 1\r\n"), QByteArray("RawMap 1\r\n[0][0][0][0][0][0][0][0]\r\n."));
    // The second RawMap goes unanswered; the VER after it is answered, in order.
    QCOMPARE(exchange(*port, "RawMap 2\r\nVER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
}

void tst_SimProgram::partialLacksTheDot()
{
    SimProcess sim({QStringLiteral("--partial"), QStringLiteral("--only"), QStringLiteral("VER")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // Both lines go out together, because VER alone brings no "." and reading it would last the
    // full 3 seconds. The "." that ends the read is that of Comp, whose echo follows the cut
    // answer directly.
    QCOMPARE(exchange(*port, "VER\r\nComp\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\nComp\r\nOK\r\n."));
}

void tst_SimProgram::dotInsideAndGarbage()
{
    SimProcess sim({QStringLiteral("--dot-inside"), QStringLiteral("--garbage")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    // The first "." is the one in "3.1", the second ends the frame.
    const QByteArray answer = exchange(*port, "Comp\r\n", 2);
    // The message is in hex because the answer starts with a zero byte, at which a C string would
    // end.
    QVERIFY2(answer.startsWith(QByteArray("\x00\xff\x11\x13", 4)), answer.toHex().constData());
    QVERIFY2(answer.endsWith("Comp\r\nOK 3.1 more\r\n."), answer.constData());
}

void tst_SimProgram::hangupAfterLosesTheDevice()
{
    SimProcess sim({QStringLiteral("--hangup-after"), QStringLiteral("2")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    QCOMPARE(exchange(*port, "VER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
    const QByteArray half = exchange(*port, "GSTAT 4\r\n");
    // Bytes still on their way may be lost when the pty closes, so any beginning of the expected
    // text passes, even none. More than its 13 bytes does not.
    QCOMPARE(half, QByteArray("GSTAT 4\r\nUNIT").left(half.size()));
    QVERIFY(!half.contains('.'));
    // The device is gone: a wait fails at once with a read error, not a time-out.
    QTRY_VERIFY_WITH_TIMEOUT(!port->waitForReadyRead(100) && port->error() != QSerialPort::NoError &&
                                 port->error() != QSerialPort::TimeoutError,
                             3000);
    QCOMPARE(sim.receivedLines(), (QStringList{u"VER\\r\\n"_s, u"GSTAT 4\\r\\n"_s}));
    // Without --return-after the program stays alive with no device to serve.
    QVERIFY(sim.isRunning());
}

void tst_SimProgram::returnAfterServesANewDevice()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("device"));
    // The link gives the client one fixed path across the hang-up, while the pty behind it
    // changes.
    SimProcess sim({QStringLiteral("--link"), link, QStringLiteral("--hangup-after"), QStringLiteral("2"),
                    QStringLiteral("--return-after"), QStringLiteral("200")});
    auto port = openDevice(link);
    QVERIFY(port);
    QCOMPARE(exchange(*port, "Map 3 4 1 2\r\n"), QByteArray("Map 3 4 1 2\r\nOK\r\n."));
    // This second line sets off the hang-up; what is left of its answer is not looked at.
    exchange(*port, "VER\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!port->waitForReadyRead(100) && port->error() != QSerialPort::TimeoutError,
                             3000);
    // Closes the old pty, which is of no use any more, before the new one is opened.
    port.reset();

    // Back on a new pty behind the same link, with the same table; the hang-up is not repeated.
    const QString next = sim.waitForNewDevice();
    QVERIFY(next.startsWith(QLatin1String("/dev/pts/")));
    // The link has to be moved to the new pty, or the old path would lead nowhere.
    QCOMPARE(QFileInfo(link).symLinkTarget(), next);
    port = openDevice(link);
    QVERIFY(port);
    // The route set before the hang-up is still there. This line and the next are both answered in
    // full, so the count does not set off a second hang-up.
    QCOMPARE(exchange(*port, "GetMap 3  4\r\n"), QByteArray("GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n."));
    QCOMPARE(exchange(*port, "VER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
}

// At 1200 baud a byte takes 8.3 ms on the wire: 5 bytes in and 26 out take at least 258 ms.
void tst_SimProgram::baudPacesBothDirections()
{
    SimProcess sim({QStringLiteral("--baud"), QStringLiteral("1200")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(exchange(*port, "VER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
    // The limit sits a little under the calculated 258 ms. The time per byte comes from ten bits
    // on the wire, 10 / 1200 s, as each byte has a start and a stop bit.
    QVERIFY2(timer.elapsed() >= 250, QByteArray::number(timer.elapsed()).constData());
}

// A delayed answer does not stop the simulator from reading the next line, and the
// answers still go out in order.
void tst_SimProgram::delayKeepsReadingAndOrder()
{
    SimProcess sim(
        {QStringLiteral("--delay"), QStringLiteral("600"), QStringLiteral("--only"), QStringLiteral("VER")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    QElapsedTimer timer;
    timer.start();
    port->write("VER\r\n");
    port->waitForBytesWritten(1000);
    // The pause separates the two lines by about 150 ms, well inside the 600 ms delay of the first
    // answer.
    QTest::qWait(150);
    // GSTAT itself is not delayed, but its answer has to wait behind that of VER; hence two dots
    // and one combined text.
    QCOMPARE(exchange(*port, "GSTAT 1\r\n", 2),
             QByteArray("VER\r\nMAIN V207 VORN SIX\r\n.GSTAT 1\r\nUNIT 1 OK 0\r\n."));
    QVERIFY(timer.elapsed() >= 600);
    const QList<double> times = sim.receivedTimes();
    QCOMPARE(times.size(), 2);
    // If reading stopped during the delay, GSTAT would be logged about 0.6 s after VER; the limit
    // of 0.45 lies between that and the 0.15 s pause.
    QVERIFY2(times[1] - times[0] < 0.45, QByteArray::number(times[1] - times[0]).constData());
}

void tst_SimProgram::trickle()
{
    SimProcess sim({QStringLiteral("--trickle"), QStringLiteral("25")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    QElapsedTimer timer;
    timer.start();
    port->write("Comp\r\n");
    QByteArray answer;
    int reads = 0;
    while (!answer.contains('.') && timer.elapsed() < 3000) {
        if (port->waitForReadyRead(1000)) {
            answer += port->readAll();
            ++reads;
        }
    }
    QCOMPARE(answer, QByteArray("Comp\r\nOK\r\n."));
    // The exact number of reads is left open, since several bytes may be picked up together; more
    // than one shows that the answer did not come in one piece.
    QVERIFY(reads > 1);
    // The answer is 11 bytes long, so 25 ms for each makes 275 ms, less 10 ms of tolerance.
    QVERIFY2(timer.elapsed() >= 11 * 25 - 10, QByteArray::number(timer.elapsed()).constData());
}

void tst_SimProgram::flood()
{
    SimProcess sim({QStringLiteral("--flood"), QStringLiteral("20000")});
    auto port = openDevice(sim.devicePath());
    QVERIFY(port);
    port->write("VER\r\n");
    QByteArray bytes;
    // The macro evaluates its expression again and again, and each time appends what has arrived
    // since. The exact size is therefore compared separately afterwards.
    QTRY_VERIFY((bytes += port->readAll()).size() >= 20000);
    QCOMPARE(bytes.size(), 20000);
    QVERIFY(!bytes.contains('.'));
    QTRY_VERIFY(sim.dump().contains(QStringLiteral("bytes_out 20000")));
}

void tst_SimProgram::tcpServesOneClientAtATime()
{
    // Port 0 lets the system choose a free one, so the real number has to be read from the
    // announced address.
    SimProcess sim({QStringLiteral("--tcp"), QStringLiteral("0")});
    const quint16 port = tcpPort(sim.devicePath());
    QVERIFY2(port != 0, qPrintable(sim.devicePath()));
    auto first = connectTcp(port);
    QCOMPARE(first->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(exchange(*first, "Map 3 4 1 2\r\n"), QByteArray("Map 3 4 1 2\r\nOK\r\n."));

    // A second client is refused at once, and the first is still served.
    auto second = connectTcp(port);
    QCOMPARE(second->state(), QAbstractSocket::UnconnectedState);
    // It is a refusal and not a connection that is closed later, so a client can tell a busy
    // device at once.
    QCOMPARE(second->error(), QAbstractSocket::ConnectionRefusedError);
    QCOMPARE(exchange(*first, "VER\r\n"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));

    // Once the first leaves, the next gets in, to the same device.
    first->disconnectFromHost();
    // The simulator notices the departure a moment later, so a single attempt here could still be
    // refused.
    auto next = connectWhenFree(port);
    QCOMPARE(next->state(), QAbstractSocket::ConnectedState);
    // The table belongs to the device and not to the connection: the route set by the first client
    // is still there.
    QCOMPARE(exchange(*next, "GetMap 3  4\r\n"), QByteArray("GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n."));
    QCOMPARE(sim.receivedLines(),
             (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"VER\\r\\n"_s, u"GetMap 3  4\\r\\n"_s}));
}

// An answer still due when its client leaves goes nowhere: the next client gets only its own.
void tst_SimProgram::tcpDropsWhatALeavingClientWasToGet()
{
    SimProcess sim({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--delay"),
                    QStringLiteral("300"), QStringLiteral("--only"), QStringLiteral("VER")});
    const quint16 port = tcpPort(sim.devicePath());
    QVERIFY(port != 0);
    auto first = connectTcp(port);
    QCOMPARE(first->state(), QAbstractSocket::ConnectedState);
    // Half a line and a whole one whose answer is delayed, then the client goes.
    first->write("VER\r\nMap 1");
    first->flush();
    // The client may leave only once VER is logged; before that the line might not have been read,
    // and no answer would be due.
    QTRY_COMPARE(sim.receivedLines(), QStringList{u"VER\\r\\n"_s});
    first->disconnectFromHost();
    auto next = connectWhenFree(port);
    QCOMPARE(next->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(exchange(*next, "Comp\r\n"), QByteArray("Comp\r\nOK\r\n."));
    // The 500 ms are longer than the delay of 300, so a VER answer kept for the old client would
    // turn up here.
    QVERIFY(!next->waitForReadyRead(500));
    QCOMPARE(next->readAll(), QByteArray());
}

void tst_SimProgram::tcpHangupRefusesUntilReturn()
{
    SimProcess sim({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--hangup-after"),
                    QStringLiteral("2"), QStringLiteral("--return-after"), QStringLiteral("400")});
    const quint16 port = tcpPort(sim.devicePath());
    QVERIFY(port != 0);
    auto client = connectTcp(port);
    QCOMPARE(exchange(*client, "Map 3 4 1 2\r\n"), QByteArray("Map 3 4 1 2\r\nOK\r\n."));
    const QByteArray half = exchange(*client, "GSTAT 4\r\n");
    // As over a pty, any beginning of the text passes, because how much arrives before the close
    // is not certain.
    QCOMPARE(half, QByteArray("GSTAT 4\r\nUNIT").left(half.size()));
    QVERIFY(!half.contains('.'));
    // The device closes the connection and takes no other until it returns.
    QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(client->error(), QAbstractSocket::RemoteHostClosedError);
    // This attempt has to fall within the 400 ms before the device returns, so it comes directly
    // after the close is seen.
    QCOMPARE(connectTcp(port)->error(), QAbstractSocket::ConnectionRefusedError);

    // Back on the same address, with the same table; the hang-up is not repeated.
    QCOMPARE(sim.waitForNewDevice(), sim.devicePath());
    // A closed socket does not come back by itself, so the client connects anew to the same port.
    client = connectTcp(port);
    QCOMPARE(client->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(exchange(*client, "GetMap 3  4\r\n"),
             QByteArray("GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n."));
    const QByteArray whole = exchange(*client, "GSTAT 4\r\n");
    // The number after "OK" is left out of the check; the start and the end show that the answer
    // is whole this time.
    QVERIFY2(whole.startsWith("GSTAT 4\r\nUNIT 4 OK ") && whole.endsWith("\r\n."), whole.constData());
}

void tst_SimProgram::refusedCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // 65536 is one above the highest port number. Arguments that cannot be used end with exit code
    // 2, a port that cannot be opened with 1.
    QTest::newRow("port too large") << QStringList{u"--tcp"_s, u"65536"_s} << 2;
    QTest::newRow("port not a number") << QStringList{u"--tcp"_s, u"4001x"_s} << 2;
    QTest::newRow("negative port") << QStringList{u"--tcp"_s, u"-1"_s} << 2;
    // The two options exclude each other, and the last check of the test makes sure that no link
    // was left behind.
    QTest::newRow("tcp with a link") << QStringList{u"--tcp"_s, u"0"_s, u"--link"_s, u"/tmp/vorn6-never"_s}
                                     << 2;
    // TAKEN is replaced at run time by the number of a port that is really in use.
    QTest::newRow("port taken") << QStringList{u"--tcp"_s, u"TAKEN"_s} << 1;
}

void tst_SimProgram::refusedCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTcpServer taken;
    // The server keeps listening on a port chosen by the system until the test ends, so the
    // simulator cannot get that port.
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    // Rows without the word TAKEN pass through unchanged.
    args.replaceInStrings(QStringLiteral("TAKEN"), QString::number(taken.serverPort()));
    QProcess sim;
    sim.start(QStringLiteral(VORN6_SIM_PATH), args);
    // The program has to end by itself; one that started to serve would run into this limit and
    // fail the row.
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), exitCode);
    // Nothing is announced, and the reason is given.
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    // The reason goes to standard error behind the program's name, and its wording is left open.
    QVERIFY(sim.readAllStandardError().startsWith("vorn6-sim: "));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/vorn6-never")));
}

// Waiting, sockets and child processes need an application object with an event loop, but no
// display.
QTEST_GUILESS_MAIN(tst_SimProgram)
#include "tst_sim_program.moc"
