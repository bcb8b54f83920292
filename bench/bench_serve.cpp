// "vorn6 serve" with 50 Videohub clients on the paced simulator (9600 baud, the full table),
// the clients this program's own: plain sockets read with poll(), so that a time stamp is
// taken the moment the bytes arrive.
// Take latency: from the last byte of a one-line take written by client A to the routing
// block complete at the client connected last, beside the bare exchange of the same Map line
// (the line the server sent, from the simulator's log) on a second simulator started the same
// way, written and read to its "." on the pty by this program; the two interleaved.
// Soak: 1 000 takes in a row from A (each after the push of the one before) following a
// warm-up of 100, the other 49 watching: the server's VmRSS and open descriptors from
// /proc/PID before and after, and whether every client saw every change, in order.
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int ClientCount = 50;
constexpr int SamplesPerRepeat = 40;
constexpr qint64 DefaultTakes = 1000;
constexpr int WarmUpTakes = 100;
constexpr double KiBPerMiB = 1024.0;
constexpr double AllowedGrowthMiB = 1.0;
constexpr double MsPerSecond = 1000.0;
// The paced start-up reads 999 entries at 9600 baud: about a minute, longer under load.
constexpr int ServingWaitMs = 300'000;
constexpr double AnswerWaitSeconds = 5.0;
const QByteArray RoutingHeader = "VIDEO OUTPUT ROUTING:\n";

// One Videohub connection: what has arrived, cut into blocks, each with the time its last
// byte was read.
struct Client
{
    int fd = -1;
    QByteArray pending;
    QList<QByteArray> blocks;
    QList<double> times;
    bool closed = false;
};

int connectLoopback(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // NOLINTNEXTLINE: the socket API takes the address as a sockaddr.
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

void readAvailable(Client &client)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(client.fd, buffer, sizeof buffer);
        if (got > 0) {
            client.pending.append(buffer, got);
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            client.closed = true;
        }
        if (got == 0 || errno != EINTR) {
            break;
        }
    }
    const double arrived = Bench::now();
    qsizetype end = 0;
    while ((end = client.pending.indexOf("\n\n")) >= 0) {
        client.blocks.append(client.pending.left(end + 2));
        client.times.append(arrived);
        client.pending.remove(0, end + 2);
    }
}

// Reads every client until done() holds; false when the time runs out or a client closes.
bool pump(std::vector<Client> &clients, double seconds, const std::function<bool()> &done)
{
    const double deadline = Bench::now() + seconds;
    std::vector<pollfd> polls(clients.size());
    for (;;) {
        if (done()) {
            return true;
        }
        const int left = int((deadline - Bench::now()) * MsPerSecond);
        if (left <= 0) {
            return false;
        }
        for (size_t i = 0; i < clients.size(); ++i) {
            polls[i] = {clients[i].fd, POLLIN, 0};
        }
        if (poll(polls.data(), polls.size(), left) < 0 && errno != EINTR) {
            return false;
        }
        // The last client first, then the first: the two whose times are taken are not kept
        // waiting while the others are read.
        for (size_t k = 0; k < clients.size(); ++k) {
            const size_t i = (k + clients.size() - 1) % clients.size();
            if (polls[i].revents != 0) {
                readAvailable(clients[i]);
                if (clients[i].closed) {
                    return false;
                }
            }
        }
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += put > 0 ? put : 0;
    }
    return true;
}

// The device's pty opened as the least client does: raw termios, write, poll, read to ".".
class BareLine
{
public:
    explicit BareLine(const QString &device)
        : m_fd(open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY))
    {
        termios tio{};
        if (m_fd >= 0 && tcgetattr(m_fd, &tio) == 0) {
            cfmakeraw(&tio);
            cfsetspeed(&tio, B9600);
            tcsetattr(m_fd, TCSANOW, &tio);
            tcflush(m_fd, TCIOFLUSH);
        }
    }
    ~BareLine()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    BareLine(const BareLine &) = delete;
    BareLine &operator=(const BareLine &) = delete;

    // Seconds from the line written to its answer's "." read; -1 without one.
    [[nodiscard]] double exchange(const QByteArray &line) const
    {
        const double start = Bench::now();
        if (m_fd < 0 || !writeAll(m_fd, line)) {
            return -1;
        }
        QByteArray answer;
        while (!answer.contains('.')) {
            pollfd p{m_fd, POLLIN, 0};
            const int left = int((start + AnswerWaitSeconds - Bench::now()) * MsPerSecond);
            if (left <= 0 || poll(&p, 1, left) <= 0) {
                return -1;
            }
            char buffer[256];
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0) {
                return -1;
            }
            answer.append(buffer, got);
        }
        return Bench::now() - start;
    }

private:
    int m_fd;
};

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last line the simulator's log holds, unescaped as it was sent ("Map 1 2 1 5\r\n").
QByteArray lastLoggedLine(const QString &logPath)
{
    const QList<QByteArray> lines = fileText(logPath).trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last();
    QByteArray line = last.mid(last.indexOf('\t') + 1);
    line.replace("\\r", "\r").replace("\\n", "\n");
    return line;
}

// The routing block of a prelude as one input a Videohub output; empty when absent.
QList<int> routesOfPrelude(const Client &client)
{
    QList<int> routes(Bench::FullCount, -1);
    for (const QByteArray &block : client.blocks) {
        if (!block.startsWith(RoutingHeader)) {
            continue;
        }
        for (const QByteArray &line : block.mid(RoutingHeader.size()).trimmed().split('\n')) {
            const QList<QByteArray> numbers = line.split(' ');
            const int output = numbers.value(0).toInt();
            if (output >= 0 && output < routes.size()) {
                routes[output] = numbers.value(1).toInt();
            }
        }
    }
    return routes;
}

struct TakeTimes
{
    double ack = -1;
    double firstPush = -1;
    double lastPush = -1;
};

QString millisecondsText(const QList<double> &seconds)
{
    return QStringLiteral("%1 (%2 to %3)")
        .arg(Bench::median(seconds) * MsPerSecond, 0, 'f', 2)
        .arg(*std::min_element(seconds.begin(), seconds.end()) * MsPerSecond, 0, 'f', 2)
        .arg(*std::max_element(seconds.begin(), seconds.end()) * MsPerSecond, 0, 'f', 2);
}

// The 50 clients, the takes A sent and the routing blocks every client must see, in order.
class Bench50
{
public:
    Bench50(quint16 port, Bench::ServeProcess &server) : m_server(server)
    {
        for (int i = 0; i < ClientCount; ++i) {
            Client client;
            client.fd = connectLoopback(port);
            m_clients.push_back(client);
        }
    }
    ~Bench50()
    {
        for (const Client &client : m_clients) {
            if (client.fd >= 0) {
                close(client.fd);
            }
        }
    }
    Bench50(const Bench50 &) = delete;
    Bench50 &operator=(const Bench50 &) = delete;

    // Every client's prelude; then the marks after which the routing blocks are counted.
    bool preludes()
    {
        for (const Client &client : m_clients) {
            if (client.fd < 0) {
                Bench::note(QStringLiteral("a client could not connect"));
                return false;
            }
        }
        const bool all = pump(m_clients, 60.0, [this] {
            for (const Client &client : m_clients) {
                if (client.blocks.isEmpty() || client.blocks.last() != "END PRELUDE:\n\n") {
                    return false;
                }
            }
            return true;
        });
        if (!all) {
            Bench::note(QStringLiteral("not every client had its prelude"));
            return false;
        }
        m_routes = routesOfPrelude(m_clients.front());
        for (const Client &client : m_clients) {
            m_firstCounted.push_back(client.blocks.size());
        }
        return true;
    }

    // An output holding a route of one input (a take onto an AND/OR route sends more lines).
    [[nodiscard]] int plainOutput() const
    {
        for (int output = 1; output < m_routes.size(); ++output) {
            if (m_routes[output] > 0 && m_routes[output] <= Bench::FullCount) {
                return output;
            }
        }
        return 0;
    }

    // A's take of `input` onto `output`: seconds from its last byte written to its ACK, to
    // the push at A (the first client connected) and to the push at the last client; all -1
    // when the ACK or a push did not come.
    TakeTimes take(int output, int input)
    {
        const QByteArray block =
            RoutingHeader + QByteArray::number(output) + ' ' + QByteArray::number(input) + "\n\n";
        m_expected.append(block);
        m_routes[output] = input;
        Client &a = m_clients.front();
        const qsizetype ackAt = a.blocks.size();
        if (!writeAll(a.fd, block)) {
            return {};
        }
        const double written = Bench::now();
        const Client &last = m_clients.back();
        const qsizetype pushAt = last.blocks.size();
        const bool answered = pump(m_clients, AnswerWaitSeconds, [&] {
            return a.blocks.size() >= ackAt + 2 && last.blocks.size() > pushAt;
        });
        if (!answered || a.blocks[ackAt] != "ACK\n\n") {
            Bench::note(QStringLiteral("take %1 %2: %3")
                            .arg(output)
                            .arg(input)
                            .arg(answered ? QString::fromUtf8(a.blocks[ackAt]).trimmed()
                                          : QStringLiteral("no answer or push")));
            return {};
        }
        return {a.times[ackAt] - written, a.times[ackAt + 1] - written, last.times[pushAt] - written};
    }

    // A take onto the next output, with an input other than the one it holds.
    TakeTimes nextTake()
    {
        const int output = int((m_takes++ * 7) % Bench::FullCount);
        const int input = m_routes[output] % Bench::FullCount + 1;
        return take(output, input);
    }

    // The clients that did not see every change made so far as one block each, in order.
    int clientsOutOfOrder()
    {
        pump(m_clients, AnswerWaitSeconds, [this] { return clientsBehind() == 0; });
        int wrong = 0;
        for (size_t i = 0; i < m_clients.size(); ++i) {
            QList<QByteArray> seen;
            for (const QByteArray &block : m_clients[i].blocks.mid(m_firstCounted[i])) {
                if (block.startsWith(RoutingHeader)) {
                    seen.append(block);
                }
            }
            if (seen != m_expected) {
                Bench::note(QStringLiteral("client %1 saw %2 routing blocks of %3, or in another order")
                                .arg(i + 1)
                                .arg(seen.size())
                                .arg(m_expected.size()));
                ++wrong;
            }
        }
        return wrong;
    }

    [[nodiscard]] qsizetype changes() const { return m_expected.size(); }
    [[nodiscard]] Bench::ServeProcess &server() const { return m_server; }

private:
    [[nodiscard]] int clientsBehind() const
    {
        int behind = 0;
        for (size_t i = 0; i < m_clients.size(); ++i) {
            const qsizetype acks = i == 0 ? m_expected.size() : 0;
            behind += m_clients[i].blocks.size() - m_firstCounted[i] < m_expected.size() + acks ? 1 : 0;
        }
        return behind;
    }

    Bench::ServeProcess &m_server;
    std::vector<Client> m_clients;
    std::vector<qsizetype> m_firstCounted;
    QList<int> m_routes;
    QList<QByteArray> m_expected;
    qint64 m_takes = 0;
};

bool latency(Bench50 &clients, const QString &servedLog, const BareLine &bare, int samples)
{
    const int output = clients.plainOutput();
    if (output == 0) {
        Bench::note(QStringLiteral("no output holds a plain route"));
        return false;
    }
    QList<double> acks;
    QList<double> firstPushes;
    QList<double> served;
    QList<double> exchanged;
    for (int i = 0; i < samples; ++i) {
        // Two inputs in turn, so that every take changes the route.
        const int input = 1 + i % 2;
        const bool servedFirst = i % 2 == 0;
        double bareSeconds = 0;
        if (!servedFirst) {
            bareSeconds = bare.exchange(lastLoggedLine(servedLog));
        }
        const TakeTimes times = clients.take(output, input);
        if (servedFirst) {
            bareSeconds = bare.exchange(lastLoggedLine(servedLog));
        }
        if (times.lastPush < 0 || bareSeconds < 0) {
            Bench::note(QStringLiteral("a take or the bare exchange drew no answer"));
            return false;
        }
        acks.append(times.ack);
        firstPushes.append(times.firstPush);
        served.append(times.lastPush);
        exchanged.append(bareSeconds);
    }
    Bench::note(QStringLiteral(
                    "%1 takes, ms from the last byte, median (range): ACK %2; push at the first client %3, "
                    "at the 50th %4; bare exchange of \"%5\" %6")
                    .arg(samples)
                    .arg(millisecondsText(acks), millisecondsText(firstPushes), millisecondsText(served),
                         QString::fromLatin1(lastLoggedLine(servedLog).trimmed()),
                         millisecondsText(exchanged)));
    Bench::printFigure(QStringLiteral("Take to the push at the 50th client, 9600 baud"),
                       Bench::median(served) * MsPerSecond, QStringLiteral("bare Map exchange on the pty"),
                       Bench::median(exchanged) * MsPerSecond, QStringLiteral("ms"), 1.05);
    return true;
}

bool takes(Bench50 &clients, int count)
{
    for (int i = 0; i < count; ++i) {
        if (clients.nextTake().lastPush < 0) {
            return false;
        }
    }
    return true;
}

bool soak(Bench50 &clients, qint64 count)
{
    Bench::ServeProcess &server = clients.server();
    if (!takes(clients, WarmUpTakes)) {
        return false;
    }
    const qint64 rssBefore = Bench::statusValue(server.pid(), "VmRSS:");
    const qint64 fdsBefore = server.descriptorCount();
    const qint64 threadsBefore = Bench::statusValue(server.pid(), "Threads:");
    const double start = Bench::now();
    if (!takes(clients, int(count))) {
        return false;
    }
    const double seconds = Bench::now() - start;
    const int wrong = clients.clientsOutOfOrder();
    const qint64 rssAfter = Bench::statusValue(server.pid(), "VmRSS:");
    const qint64 fdsAfter = server.descriptorCount();
    Bench::note(
        QStringLiteral("soak: %1 takes in %2 s; VmRSS %3 -> %4 KiB, descriptors %5 -> %6, threads %7 -> "
                       "%8; %9 changes checked at each of %10 clients")
            .arg(count)
            .arg(seconds, 0, 'f', 1)
            .arg(rssBefore)
            .arg(rssAfter)
            .arg(fdsBefore)
            .arg(fdsAfter)
            .arg(threadsBefore)
            .arg(Bench::statusValue(server.pid(), "Threads:"))
            .arg(clients.changes())
            .arg(ClientCount));
    Bench::printFigure(QStringLiteral("Server RSS growth over %1 takes, 49 clients watching").arg(count),
                       double(rssAfter - rssBefore) / KiBPerMiB, QStringLiteral("allowed growth"),
                       AllowedGrowthMiB, QStringLiteral("MiB"), 1.0);
    Bench::printFigure(QStringLiteral("Server descriptors after %1 takes").arg(count), double(fdsAfter),
                       QStringLiteral("descriptors after the warm-up"), double(fdsBefore), QString(), 1.0);
    Bench::printFigure(QStringLiteral("Clients that missed a change or saw one out of order"), wrong,
                       QStringLiteral("clients connected"), ClientCount, QString(), 0.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int samples = SamplesPerRepeat * Bench::repeatCount(args, 1);
    const qint64 count = Bench::countOption(args, QStringLiteral("--takes"), DefaultTakes);
    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty() || count < 0) {
        return 1;
    }
    const QString servedLog = dir.filePath(QStringLiteral("served.log"));
    // Both simulators alike: paced, the same table, each logging what it receives.
    const auto paced = [&table](const QString &log) {
        return QStringList{QStringLiteral("--baud"),  QStringLiteral("9600"),
                           QStringLiteral("--table"), table,
                           QStringLiteral("--log"),   log};
    };
    Bench::Simulator servedSim(paced(servedLog));
    Bench::Simulator bareSim(paced(dir.filePath(QStringLiteral("bare.log"))));
    if (!servedSim.isRunning() || !bareSim.isRunning()) {
        return 1;
    }
    const quint16 port = Bench::freePort();
    // --program PATH measures another build of vorn6 (the one built beside this by default).
    const qsizetype programAt = args.indexOf(QStringLiteral("--program"));
    const QString program = programAt > 0 ? args.value(programAt + 1) : QStringLiteral(VORN6_PATH);
    Bench::ServeProcess server(program, servedSim.devicePath(),
                               {QStringLiteral("--videohub"), QStringLiteral("127.0.0.1:%1").arg(port)});
    if (!server.waitServing(ServingWaitMs)) {
        return 1;
    }
    const BareLine bare(bareSim.devicePath());
    Bench50 clients(port, server);
    const bool ok = clients.preludes() && latency(clients, servedLog, bare, samples) && soak(clients, count);
    return ok ? 0 : 1;
}
