/*
 * Serves the router's names, routes and locks to TCP clients as text blocks and turns their
 * routing blocks into takes on the hub. A new connection is checked, stored under a fresh id and
 * sent the prelude; after that its blocks pass from readClient through answerBlock to an answer, a
 * take, a lock change or a NAK. A take is acknowledged once queued, and its result comes back
 * later through the hub's takeFinished signal. Any send may drop the client it goes to, so work
 * that continues after one finds clients again by id.
 */
#include "server/videohub/videohub_server.h"

#include "core/common/count_text.h"
#include "server/videohub/videohub_ports.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

// Rows count from 1 and the list from 0, so row 1 reads index 0. value() gives an empty string for
// a row out of range, where at() would assert.
QString NameOf(const QStringList &names, int row)
{
    return LoggedText(names.value(row - 1));
}

QString InputNameOf(const QStringList &names, int row)
{
    return row == 0 ? LoggedText(QStringLiteral("Unassigned")) : NameOf(names, row);
}

} // namespace

// m_toldPresent starts from the router's present state, so the first lineStateChanged sends a
// device block only if that state has really changed.
VideohubServer::VideohubServer(RouterHub &hub, VideohubServerOptions options, QObject *parent)
    : QObject(parent), m_hub(hub), m_router(hub.router()), m_options(std::move(options)),
      m_listener(new QTcpServer(this)), m_locks(hub.locks()), m_toldPresent(m_router.devicePresent())
{
    connect(m_listener, &QTcpServer::newConnection, this, &VideohubServer::acceptClients);
    connect(&hub, &RouterHub::lineStateChanged, this, &VideohubServer::lineStateChanged);
    connect(&hub, &RouterHub::routesChanged, this, &VideohubServer::routesChanged);
    connect(&hub, &RouterHub::routesReplaced, this, &VideohubServer::routesReplaced);
    connect(&hub, &RouterHub::takeFinished, this, &VideohubServer::takeFinished);
}

VideohubServer::~VideohubServer()
{
    // Dropping clients still uses the hub's lock table, so the hub must outlive this object.
    close();
}

bool VideohubServer::listen()
{
    if (!m_listener->listen(m_options.listen.address, m_options.listen.port)) {
        return false;
    }
    // The port is read back from the listener, so a configured port 0 is logged as the port the
    // system picked.
    log(QStringLiteral("listening on %1").arg(ClientAddressText(m_listener->serverAddress(), serverPort())));
    return true;
}

QString VideohubServer::errorString() const
{
    return m_listener->errorString();
}

quint16 VideohubServer::serverPort() const
{
    return m_listener->serverPort();
}

void VideohubServer::close()
{
    m_listener->close();
    // Starts from begin() each time because dropClient erases the entry, and the lock blocks it
    // sends to the others may drop further clients.
    while (!m_clients.empty()) {
        dropClient(m_clients.begin()->first, QStringLiteral("server closing"));
    }
}

void VideohubServer::lineStateChanged()
{
    const bool present = m_router.devicePresent();
    // A signal that leaves the presence as last told is not repeated to the clients.
    if (present == m_toldPresent) {
        return;
    }
    m_toldPresent = present;
    sendToAll(DeviceBlock(deviceFacts()));
    if (present) {
        routesReplaced();
    }
}

void VideohubServer::routesChanged(const QList<int> &outputRows)
{
    const QStringList &outputNames = m_router.outputNames();
    const QStringList &inputNames = m_router.inputNames();
    for (const int row : outputRows) {
        const ShownRoute route = m_router.route(row);
        QString now = QStringLiteral("unknown");
        if (route.kind == ShownRoute::Kind::Input) {
            now = QStringLiteral("input %1 %2")
                      .arg(route.inputRow)
                      .arg(InputNameOf(inputNames, route.inputRow));
        } else if (route.kind == ShownRoute::Kind::NotShowable) {
            now = LoggedText(route.writtenOut);
        }
        // Name and route go in through one arg call, which fills both in a single pass, so a "%3"
        // inside a name is not taken for a placeholder.
        log(QStringLiteral("output %1 %2 changed on the device: now %3")
                .arg(row)
                .arg(NameOf(outputNames, row), now));
    }
    sendRoutesToAll(outputRows);
}

void VideohubServer::routesReplaced()
{
    // Clients told that the device is not present get the whole block once it is back.
    if (m_router.devicePresent()) {
        sendRoutesToAll(allOutputRows());
    }
}

void VideohubServer::sendRoutesToAll(const QList<int> &outputRows)
{
    const QList<RoutingLine> lines = routingLines(outputRows);
    // Outputs with an unknown route yield no line, so the list can be empty even when rows were
    // given; then nothing is sent.
    if (!lines.isEmpty()) {
        sendToAll(RoutingBlock(lines));
    }
}

void VideohubServer::acceptClients()
{
    // One newConnection signal can stand for several waiting sockets, so the loop runs until none
    // is left.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        const QString address = ClientAddressText(socket->peerAddress(), socket->peerPort());
        QString refusal;
        if (!m_options.allow.admits(socket->peerAddress())) {
            refusal = QStringLiteral("not in --allow");
        } else if (clientCount() >= MaxVideohubClients) {
            refusal = QStringLiteral("%1 clients already connected").arg(MaxVideohubClients);
        }
        if (!refusal.isEmpty()) {
            log(QStringLiteral("%1: connection refused: %2").arg(address, refusal));
            // No signal of this socket is connected yet, so aborting it does not reach dropClient.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Turns off the delay that gathers small packets, so a short ACK goes out at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Ids start at 1 and are not reused, so a take that finishes after its client has left is
        // not credited to a later one.
        const ClientId id = ++m_lastId;
        auto client = std::make_unique<VideohubClient>(id, socket);
        VideohubClient &added = *client;
        m_clients.emplace(id, std::move(client));
        // The handlers capture the id and not the client, so a call that comes after the client is
        // gone finds no entry and does nothing.
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readClient(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { dropClient(id, QString()); });
        log(QStringLiteral("%1: connected (%2 of %3 clients)")
                .arg(address)
                .arg(clientCount())
                .arg(MaxVideohubClients));

        Prelude prelude;
        prelude.device = deviceFacts();
        prelude.inputLabels = VideohubInputLabels(m_router.inputNames());
        prelude.outputLabels = m_router.outputNames();
        prelude.locks = m_locks.linesFor(allOutputPorts(), id);
        prelude.routes = routingLines(allOutputRows());
        // Must come before sendTo, which may drop the client and leave `added` dangling.
        logStandIns(added);
        sendTo(id, PreludeText(prelude));
    }
}

void VideohubServer::readClient(ClientId id)
{
    const auto found = m_clients.find(id);
    if (found == m_clients.end()) {
        return;
    }
    VideohubClient &client = *found->second;
    const FramedBlocks framed = client.receive();
    for (const QStringList &lines : framed.blocks) {
        answerBlock(client, ParseClientBlock(lines));
        // Answering may have dropped the client and destroyed the object behind `client`; the
        // remaining blocks are then abandoned.
        if (m_clients.count(id) == 0) {
            return;
        }
    }
    // Blocks framed before the limit was hit are still answered before the client is dropped.
    if (framed.oversized) {
        dropClient(id, QStringLiteral("a block longer than %1 bytes").arg(MaxBlockBytes));
    }
}

void VideohubServer::answerBlock(VideohubClient &client, const ClientBlock &block)
{
    // A header without lines asks for the present state, and one with lines asks for a change: a
    // bare routing header returns the table, while routing lines start a take.
    const bool request = block.lines.isEmpty();
    switch (block.kind) {
    case ClientBlock::Kind::Ping:
        sendTo(client.id(), AckText());
        return;
    case ClientBlock::Kind::Unknown:
        refuse(client, block, QStringLiteral("unknown block"));
        return;
    default:
        break;
    }
    if (request) {
        answerRequest(client, block.kind);
    } else if (block.kind == ClientBlock::Kind::Routing) {
        requestTake(client, block.lines);
    } else if (block.kind == ClientBlock::Kind::Locks) {
        requestLocks(client, block.lines);
    } else if (block.kind == ClientBlock::Kind::InputLabels ||
               block.kind == ClientBlock::Kind::OutputLabels) {
        refuse(client, block, QStringLiteral("the names come from Vorn6.ini"));
    } else {
        // What remains here is the device, preamble and configuration blocks, which can be asked
        // for but not changed.
        refuse(client, block, QStringLiteral("read-only"));
    }
}

void VideohubServer::answerRequest(VideohubClient &client, ClientBlock::Kind kind)
{
    // The ACK and the block are joined and sent in one call, so nothing can come between them.
    QByteArray answer = AckText();
    switch (kind) {
    case ClientBlock::Kind::Routing:
        logStandIns(client);
        answer += RoutingBlock(routingLines(allOutputRows()));
        break;
    case ClientBlock::Kind::Locks:
        answer += LocksBlock(m_locks.linesFor(allOutputPorts(), client.id()));
        break;
    case ClientBlock::Kind::InputLabels:
        answer += LabelsBlock(InputLabelsHeader, VideohubInputLabels(m_router.inputNames()));
        break;
    case ClientBlock::Kind::OutputLabels:
        answer += LabelsBlock(OutputLabelsHeader, m_router.outputNames());
        break;
    case ClientBlock::Kind::Device:
        answer += DeviceBlock(deviceFacts());
        break;
    case ClientBlock::Kind::Preamble:
        answer += PreambleBlock();
        break;
    case ClientBlock::Kind::Configuration:
        answer += ConfigurationBlock();
        break;
    case ClientBlock::Kind::Ping:
    case ClientBlock::Kind::Unknown:
        break;
    }
    sendTo(client.id(), answer);
}

void VideohubServer::requestTake(VideohubClient &client, const QStringList &lines)
{
    // Rebuilt only so that refuse() has a header to log.
    const ClientBlock block{ClientBlock::Kind::Routing, QLatin1String(RoutingHeader), lines};
    if (!m_router.devicePresent()) {
        refuse(client, block, QStringLiteral("the device is not present"));
        return;
    }
    const auto outputs = static_cast<int>(m_router.outputNames().size());
    const auto inputs = static_cast<int>(m_router.inputNames().size());
    const TakeCheck check = CheckTake(lines, outputs, inputs, m_locks, client.id());
    // A refusal covers the whole block: none of its routes is queued.
    if (!check.refusal.isEmpty()) {
        refuse(client, block, check.refusal);
        return;
    }
    // The first take of a client creates its count at 0. With 990 routes waiting, a block of 10
    // still fits (1000) and one of 11 is refused.
    qsizetype &waiting = m_waitingRoutes[client.id()];
    if (waiting + check.routes.size() > MaxWaitingRoutes) {
        refuse(client, block,
               QStringLiteral("%1 of this client already %2 for the line")
                   .arg(CountText(waiting, u"route", u"routes"),
                        waiting == 1 ? QStringLiteral("waits") : QStringLiteral("wait")));
        return;
    }
    // Counted before the hub gets the take, so takeFinished finds the routes to subtract however
    // soon it runs.
    waiting += check.routes.size();
    const QPointer<VideohubServer> self(this);
    const QString address = client.address();
    const QList<RouteTake> routes = check.routes;
    // The callback may run after the client or even the server is gone, so it holds copies and a
    // guarded pointer. The index selects the same place in the client's lines and in the routes.
    m_hub.enqueue({{this, client.id()}, routes, [self, address, lines, routes](qsizetype index, bool taken) {
                       if (self) {
                           self->logRoute(address, lines.value(index), routes.at(index), taken);
                       }
                   }});
    sendTo(client.id(), AckText());
}

void VideohubServer::requestLocks(VideohubClient &client, const QStringList &lines)
{
    const auto outputs = static_cast<int>(m_router.outputNames().size());
    const LockCheck check = CheckLocks(lines, outputs, m_locks, client.id());
    if (!check.refusal.isEmpty()) {
        refuse(client, {ClientBlock::Kind::Locks, QLatin1String(LocksHeader), lines}, check.refusal);
        return;
    }
    // Id and address are copied because sendTo may destroy the client.
    const ClientId id = client.id();
    const QString address = client.address();
    sendTo(id, AckText());
    // A client dropped by the ACK has already had its locks released. Applying its requests now
    // would leave locks under an id that no later disconnect releases.
    if (m_clients.count(id) == 0) {
        return;
    }
    const QList<int> changed = m_locks.apply(check.requests, id);
    for (const LockRequest &request : check.requests) {
        log(QStringLiteral("%1: lock %2 %3")
                .arg(address)
                .arg(request.output)
                .arg(QLatin1Char(request.action)));
    }
    sendLocksToAll(changed);
}

void VideohubServer::refuse(VideohubClient &client, const ClientBlock &block, const QString &why)
{
    // Logged before sending, since sendTo may drop the client whose address is read here.
    log(QStringLiteral("%1: NAK %2: %3").arg(client.address(), LoggedText(block.header), why));
    sendTo(client.id(), NakText());
}

void VideohubServer::logRoute(const QString &address, const QString &line, const RouteTake &route,
                              bool taken) const
{
    // The quoted line holds the client's port numbers from 0, while the outputs and inputs in
    // brackets are rows from 1, with input 0 for Unassigned.
    log(QStringLiteral("%1: take %2 (output %3 %4 from input %5 %6): %7")
            .arg(address, LoggedText(line))
            .arg(route.outputRow)
            .arg(NameOf(m_router.outputNames(), route.outputRow))
            .arg(route.inputRow)
            .arg(InputNameOf(m_router.inputNames(), route.inputRow),
                 taken ? QStringLiteral("taken")
                       : QStringLiteral("not answered by the device, nothing stored")));
}

void VideohubServer::takeFinished(const TakeOutcome &outcome)
{
    // Client ids are counted per face, so the same number may belong to another client on another
    // face; the face pointer tells them apart.
    const bool ours = outcome.origin.face == this;
    if (ours) {
        const auto waiting = m_waitingRoutes.find(outcome.origin.client);
        // Taken and refused routes both stop waiting, so the full routeCount is subtracted. This
        // also clears the count of a client that has left, as dropClient does not touch it.
        if (waiting != m_waitingRoutes.end() && (waiting->second -= outcome.routeCount) <= 0) {
            m_waitingRoutes.erase(waiting);
        }
    }
    const QList<RoutingLine> taken = routingLines(outcome.takenRows);
    // The requester is shown what the device holds for the routes it did not take.
    const QList<RoutingLine> kept = routingLines(outcome.refusedRows);
    for (const ClientId id : clientIds()) {
        // If a client takes outputs 1 and 2 and the device leaves 2 unanswered, every client gets
        // the line for 1, and the requester also gets the line for 2 with the route it still has.
        const QList<RoutingLine> lines = ours && id == outcome.origin.client ? taken + kept : taken;
        if (!lines.isEmpty()) {
            sendTo(id, RoutingBlock(lines));
        }
    }
}

// A snapshot, because sending to a client may erase entries from m_clients while a caller loops
// over them.
QList<ClientId> VideohubServer::clientIds() const
{
    QList<ClientId> ids;
    for (const auto &entry : m_clients) {
        ids.append(entry.first);
    }
    return ids;
}

QList<int> VideohubServer::allOutputRows() const
{
    QList<int> rows;
    for (int row = 1; row <= m_router.outputNames().size(); ++row) {
        rows.append(row);
    }
    return rows;
}

QList<int> VideohubServer::allOutputPorts() const
{
    QList<int> ports;
    for (const int row : allOutputRows()) {
        ports.append(PortOfOutputRow(row));
    }
    return ports;
}

DeviceFacts VideohubServer::deviceFacts() const
{
    return {m_router.devicePresent(), m_router.systemName(), m_options.uniqueId,
            VideohubInputCount(static_cast<int>(m_router.inputNames().size())),
            static_cast<int>(m_router.outputNames().size())};
}

QList<RoutingLine> VideohubServer::routingLines(const QList<int> &outputRows) const
{
    return RoutingLinesOf(m_router, outputRows);
}

void VideohubServer::logStandIns(const VideohubClient &client)
{
    const QStringList &outputNames = m_router.outputNames();
    const int standIn = StandInPort(static_cast<int>(m_router.inputNames().size()));
    for (const int row : allOutputRows()) {
        const ShownRoute route = m_router.route(row);
        if (route.kind == ShownRoute::Kind::NotShowable) {
            log(QStringLiteral("%1: output %2 %3 shown from input %4 (%5): %6")
                    .arg(client.address())
                    .arg(row)
                    .arg(NameOf(outputNames, row))
                    .arg(standIn)
                    .arg(QLatin1String(StandInLabel), LoggedText(route.writtenOut)));
        }
    }
}

void VideohubServer::sendTo(ClientId id, const QByteArray &bytes)
{
    // An id that has already gone is ignored, so callers may loop over a snapshot. A failed send
    // means too much unread output, and that client is dropped on the spot.
    const auto found = m_clients.find(id);
    if (found != m_clients.end() && !found->second->send(bytes)) {
        dropClient(id, QStringLiteral("more than %1 bytes left unread").arg(MaxUnreadOutputBytes));
    }
}

void VideohubServer::sendToAll(const QByteArray &bytes)
{
    for (const ClientId id : clientIds()) {
        sendTo(id, bytes);
    }
}

void VideohubServer::sendLocksToAll(const QList<int> &outputs)
{
    if (outputs.isEmpty()) {
        return;
    }
    // The block is built per client, because the same lock reads 'O' for its owner and 'L' for the
    // others.
    for (const ClientId id : clientIds()) {
        sendTo(id, LocksBlock(m_locks.linesFor(outputs, id)));
    }
}

void VideohubServer::dropClient(ClientId id, const QString &why)
{
    const auto found = m_clients.find(id);
    if (found == m_clients.end()) {
        return;
    }
    // Taken out of the map first, so a nested call for this id returns early and the count logged
    // below is already lowered. The local pointer keeps the client alive until the end.
    const std::unique_ptr<VideohubClient> client = std::move(found->second);
    m_clients.erase(found);
    QTcpSocket *socket = client->socket();
    // abort() emits disconnected, which would call dropClient again, so the signals are cut first.
    socket->disconnect(this);
    socket->abort();
    // Deletion is deferred because this may run inside one of the socket's own signals.
    socket->deleteLater();
    log(QStringLiteral("%1: disconnected%2 (%3 left)")
            .arg(client->address(), why.isEmpty() ? QString() : QStringLiteral(": ") + why,
                 CountText(clientCount(), u"client", u"clients")));
    // Comes last, so the freed outputs are reported to the remaining clients only.
    sendLocksToAll(m_locks.releaseAll(id));
}

void VideohubServer::log(const QString &text) const
{
    const QString line = QStringLiteral("videohub: ") + text;
    if (m_options.log) {
        m_options.log(line);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
}
