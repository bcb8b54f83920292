#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An output's route as the faces show it.
struct ShownRoute
{
    enum class Kind
    {
        // Not read yet, or left unanswered by the device: the faces show no route.
        Unknown,
        // Input row `inputRow`; row 0 is "Unassigned".
        Input,
        // An AND/OR route, or a route to an input that Vorn6.ini does not name: the Videohub
        // face shows it on its stand-in input.
        NotShowable,
    };
    Kind kind = Kind::Unknown;
    int inputRow = 0;
    // The route in words with the inputs' names (RouteInWords): what the web page shows and
    // the Videohub face logs for a route it cannot show.
    QString writtenOut;

    friend bool operator==(const ShownRoute &, const ShownRoute &) = default;
};

// One route of a take: output row (from 1) from input row (0: Unassigned).
struct RouteTake
{
    int outputRow = 0;
    int inputRow = 0;

    friend bool operator==(const RouteTake &, const RouteTake &) = default;
};

// A configured output or input: its unit and channel.
struct UnitChannel
{
    int unit = 0;
    int channel = 0;

    friend bool operator==(const UnitChannel &, const UnitChannel &) = default;
};

// The tally line as the faces show it: online, reading the table (entry `read` of `of`), or
// lost (nothing answers).
struct LineState
{
    enum class Kind
    {
        Online,
        Reading,
        Lost,
    };
    Kind kind = Kind::Reading;
    int read = 0;
    int of = 0;

    friend bool operator==(const LineState &, const LineState &) = default;
};

// What the server's faces need of the tally session: the names and addresses to show, the
// table as it stands, the line, and the line work of a take. The configured names, addresses
// and counts do not change while the faces run.
class TallyRouter
{
public:
    virtual ~TallyRouter() = default;

    [[nodiscard]] virtual QString systemName() const = 0;
    // The main CPU's version as the device answered it; empty when not known.
    [[nodiscard]] virtual QString version() const = 0;
    // The configured names of output rows 1..N and input rows 1..M, in row order: made once,
    // as the faces ask for them on every take and every block.
    [[nodiscard]] virtual const QStringList &outputNames() const = 0;
    [[nodiscard]] virtual const QStringList &inputNames() const = 0;
    // The configured unit and channel of the same rows.
    [[nodiscard]] virtual const QList<UnitChannel> &outputAddresses() const = 0;
    [[nodiscard]] virtual const QList<UnitChannel> &inputAddresses() const = 0;
    [[nodiscard]] virtual LineState lineState() const = 0;
    [[nodiscard]] virtual ShownRoute route(int outputRow) const = 0;

    // False while the table is first read and while the line is lost.
    [[nodiscard]] bool devicePresent() const { return lineState().kind == LineState::Kind::Online; }

    // Called once per route, in the take's order: taken is false when the device left the
    // route unanswered and nothing was stored.
    using RouteDone = std::function<void(qsizetype index, bool taken)>;
    // Sends the routes on the line in their order, each as Map Tally (or Unassigned) sends
    // it, and reports each through done, at once or later. The hub hands over one take at
    // a time and the next only after the last route of this one is reported.
    virtual void takeRoutes(const QList<RouteTake> &routes, const RouteDone &done) = 0;
};
