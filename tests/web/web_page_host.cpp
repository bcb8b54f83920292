// A server of both faces over a router of the test's own, for the browser test: 12 outputs,
// their table read row by row at start, the line lost and back on "lose" and "restore" read
// from stdin. Its faces log where they listen on stderr; it prints "take OUTPUT INPUT" for
// each route handed to the line.

#include "server/router_hub.h"
#include "server/videohub/videohub_server.h"
#include "server/web/web_server.h"
#include "support/test_router.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A route of the table: single inputs by row, AND/OR and unlisted inputs written out.
RouteInput InputOf(const TestRouter &router, int row)
{
    // Rows count from 1 and the lists from 0, so row 1 reads entry 0. value() gives a default
    // entry instead of failing when the row is past the end.
    const UnitChannel address = router.inputAddresses().value(row - 1);
    return {row, static_cast<int16_t>(address.unit), static_cast<int16_t>(address.channel),
            router.inputs.value(row - 1)};
}

// The names and addresses must be set before the routes, because the two lambdas build their
// wording from them through InputOf.
void FillTable(TestRouter &router)
{
    router.outputs = {u"Camera 1 Red"_s, u"Camera 2 Red"_s,  u"Camera 3 Red"_s,  u"Camera 4 Red"_s,
                      u"Studio Door"_s,  u"Floor Monitor"_s, u"Director Desk"_s, u"Audio Desk"_s,
                      u"Transmission"_s, u"Replay Booth"_s,  u"Spare Output"_s,  u"Gallery Light"_s};
    router.inputs = {u"Mixer PGM Cam 1"_s, u"Mixer PGM Cam 2"_s,   u"Mixer PGM Cam 3"_s,
                     u"Mixer PGM Cam 4"_s, u"Transmission Live"_s, u"Mixer PVW"_s};
    router.outputAddressList.clear();
    for (int k = 0; k < 12; ++k) {
        // Eight channels to a unit, both counted from 1: k = 7 gives unit 1 channel 8, k = 8 gives
        // unit 2 channel 1, and the last, k = 11, gives unit 2 channel 4.
        router.outputAddressList.append({k / 8 + 1, k % 8 + 1});
    }
    router.inputAddressList = {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}};
    const auto single = [&](int row) {
        return ShownRoute{ShownRoute::Kind::Input, row, RouteInWords(InputOf(router, row), {}, 0)};
    };
    const auto combined = [&](const RouteInput &first, const RouteInput &second, int mode) {
        return ShownRoute{ShownRoute::Kind::NotShowable, 0, RouteInWords(first, second, mode)};
    };
    // Carries an address, unit 1 channel 11, but no row and no name, since no entry of the input
    // list has that address.
    const RouteInput unlisted{RouteInput::NotConfigured, 1, 11, {}};
    // One entry per output, in output order. Besides plain inputs it holds both combining modes,
    // an Input route with row 0, the unlisted address and a default-constructed route.
    router.routes = {single(1),
                     single(2),
                     single(3),
                     single(4),
                     combined(InputOf(router, 1), InputOf(router, 5), 1),
                     combined(InputOf(router, 2), InputOf(router, 6), 2),
                     single(6),
                     {ShownRoute::Kind::Input, 0, RouteInWords({}, {}, 0)},
                     single(5),
                     combined(unlisted, {}, 0),
                     {},
                     single(1)};
}

void Print(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    // Stdout into a pipe is buffered in blocks, so without the flush a waiting reader would not
    // see the line in time.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestRouter router;
    FillTable(router);
    // The full table is kept aside before the router's own is blanked. fill() keeps the length at
    // 12, so the timer can later write each entry by index.
    const QList<ShownRoute> table = router.routes;
    router.routes.fill({});
    router.line = LineState{LineState::Kind::Reading, 0, 12};
    RouterHub hub(router);

    WebServerOptions webOptions;
    // Port 0 lets the system pick a free port, so runs side by side do not collide.
    webOptions.listen.port = 0;
    webOptions.takingEnabled = true;
    webOptions.operators = {MakeOperator(u"Anna"_s, u"correct horse"_s, "browser-test-salt"_ba, 1000)};
    webOptions.log = [](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); };
    WebServer web(hub, webOptions);
    VideohubServerOptions videohubOptions;
    videohubOptions.listen.port = 0;
    videohubOptions.uniqueId = u"0123456789AB"_s;
    VideohubServer videohub(hub, videohubOptions);
    if (!web.listen() || !videohub.listen()) {
        std::fprintf(stderr, "cannot listen: %s %s\n", qUtf8Printable(web.errorString()),
                     qUtf8Printable(videohub.errorString()));
        return 1;
    }
    QObject::connect(&hub, &RouterHub::takeFinished, &hub, [&router](const TakeOutcome &) {
        // Empties the queue whatever the outcome was, so each take is printed once and in the
        // order it was handed over.
        while (!router.handedOver.isEmpty()) {
            const RouteTake take = router.handedOver.takeFirst();
            Print(u"take %1 %2"_s.arg(take.outputRow).arg(take.inputRow));
        }
    });

    // The table read one entry every 30 ms, as a slow line would.
    QTimer reading;
    reading.setInterval(30);
    QObject::connect(&reading, &QTimer::timeout, &hub, [&] {
        LineState &line = *router.line;
        // The first tick copies entry 0 and makes read 1. The twelfth copies entry 11 and makes
        // read 12, which equals line.of and falls through to the end of the reading.
        router.routes[line.read] = table.at(line.read);
        ++line.read;
        if (line.read < line.of) {
            hub.reportLineState();
            return;
        }
        // The timer must stop before the line state is reset, as another tick would dereference an
        // empty optional.
        reading.stop();
        router.line.reset();
        hub.reportLineState();
        hub.reportRoutesReplaced();
        // Printed last, so whoever waits for it knows the hub has already been told of the line
        // and the routes.
        Print(u"online"_s);
    });
    reading.start();

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &hub, [&] {
        char buffer[256];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero means stdin was closed and a negative size means the read failed; either ends the
        // program.
        if (size <= 0) {
            application.quit();
            return;
        }
        // One read may bring several commands: "lose\nrestore\n" splits into both words and an
        // empty piece, which matches neither.
        for (const QByteArray &command : QByteArray(buffer, size).split('\n')) {
            if (command == "lose" || command == "restore") {
                router.present = command == "restore";
                hub.reportLineState();
                // The echo follows the report to the hub, so it confirms that the change was
                // passed on.
                Print(QString::fromLatin1(command));
            }
        }
    });
    return QCoreApplication::exec();
}
