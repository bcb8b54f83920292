#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An output's route as the Videohub face can show it.
struct ShownRoute
{
    enum class Kind
    {
        // Not read yet, or left unanswered by the device: the output gets no routing line.
        Unknown,
        // Input row `inputRow`; row 0 is "Unassigned".
        Input,
        // An AND/OR route, or a route to an input that Vorn6.ini does not name: shown on
        // the stand-in input, written out in `writtenOut` for the log.
        NotShowable,
    };
    Kind kind = Kind::Unknown;
    int inputRow = 0;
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

// What the Videohub face needs of the tally session: the names to show, the table as it
// stands, whether the device answers, and the line work of a take. The configured names
// and counts do not change while the face runs.
class VideohubRouter
{
public:
    virtual ~VideohubRouter() = default;

    [[nodiscard]] virtual QString systemName() const = 0;
    // The configured names of output rows 1..N and input rows 1..M, in row order.
    [[nodiscard]] virtual QStringList outputNames() const = 0;
    [[nodiscard]] virtual QStringList inputNames() const = 0;
    // False while the table is first read and while the line is lost.
    [[nodiscard]] virtual bool devicePresent() const = 0;
    [[nodiscard]] virtual ShownRoute route(int outputRow) const = 0;

    // Called once per route, in the take's order: taken is false when the device left the
    // route unanswered and nothing was stored.
    using RouteDone = std::function<void(qsizetype index, bool taken)>;
    // Sends the routes on the line in their order, each as Map Tally (or Unassigned) sends
    // it, and reports each through done, at once or later. The face hands over one take at
    // a time and the next only after the last route of this one is reported.
    virtual void takeRoutes(const QList<RouteTake> &routes, const RouteDone &done) = 0;
};
