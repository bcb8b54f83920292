/*
 * Reads a CSV table back into one route per output, checked against the configured outputs and
 * inputs, and turns the result into records to load or save. The header row decides which field
 * holds which column; each later row then has its output, its two inputs, its route kind and its
 * route string worked out separately and compared with each other. A row that agrees adds a route,
 * a faulty one adds a problem with its line, and reading goes on so that one pass reports the
 * faults of all rows. The functions at the end work on that finished result and do not look at the
 * table again.
 */
#include "core/files/route_sheet_import.h"

#include "core/files/route_sheet.h"
#include "core/routing/route_cells.h"
#include "core/routing/route_string.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

// Unit and channel numbers a route string can hold.
constexpr int LargestAddressNumber = 999;

// Used on both the known names and the file's header, so " output  NUMBER " finds "Output Number":
// outer blanks go, inner runs of blanks shrink to one, and case is ignored.
QString headerKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// A whole number 0..999 written in digits, blanks around it allowed.
std::optional<int> wholeNumber(const QString &cell)
{
    const QString text = cell.trimmed();
    // Three digits at most keep the value within 999 and toInt from overflowing: "007" is 7, while
    // "1000", "-1" and "1.5" are refused. The range test also shuts out digits of other scripts.
    // This length is the actual limit; LargestAddressNumber only goes into a message.
    if (text.isEmpty() || text.size() > 3 ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    return text.toInt();
}

// One routing point of a row, as its four cells give it.
struct PointCells
{
    QString number;
    QString name;
    QString unit;
    QString channel;

    // Blanks alone do not count, so a row padded with spaces is treated like one with empty cells.
    [[nodiscard]] bool given() const
    {
        return !number.trimmed().isEmpty() || !name.trimmed().isEmpty() || !unit.trimmed().isEmpty() ||
               !channel.trimmed().isEmpty();
    }
};

// The configured points: outputs numbered from 1, inputs from 0 ("Unassigned").
struct Points
{
    // A reference, so the layout must outlive this object. A point's number and its list index
    // differ by firstNumber: output 1 is at index 0, input 1 at index 1.
    const QList<NamedAddress> &list;
    int firstNumber;
    QString what; // "output", "input", "second input"

    // For an empty list this is one less than firstNumber, so the loops below run no round and
    // pointNumber can tell that nothing is configured.
    [[nodiscard]] int lastNumber() const { return firstNumber + int(list.size()) - 1; }
    [[nodiscard]] const NamedAddress &at(int number) const { return list.at(number - firstNumber); }
    // Returns every match, in rising order, because several points may share one address;
    // pointByAddress relies on the first being the lowest number.
    [[nodiscard]] QList<int> withAddress(int unit, int channel) const
    {
        QList<int> numbers;
        for (int n = firstNumber; n <= lastNumber(); ++n) {
            if (at(n).unit == unit && at(n).channel == channel) {
                numbers.append(n);
            }
        }
        return numbers;
    }
    // The match is exact, case and blanks included. All matches are returned so that pointByName
    // can tell a unique name from a shared one.
    [[nodiscard]] QList<int> named(const QString &name) const
    {
        QList<int> numbers;
        for (int n = firstNumber; n <= lastNumber(); ++n) {
            if (at(n).name == name) {
                numbers.append(n);
            }
        }
        return numbers;
    }
    [[nodiscard]] QString described(int number) const
    {
        // All four values go in through one arg call, so a configured name that contains "%1" is
        // not taken for a placeholder. A result looks like: output 3 "Monitor" (3:4).
        return QStringLiteral("%1 %2 %3 (%4)")
            .arg(what, QString::number(number), quoted(at(number).name),
                 InputAddressText(at(number).unit, at(number).channel));
    }
};

// A point found: its number in the configuration, or none for an input address that the
// configuration does not name; and its address.
struct FoundPoint
{
    // Stays true when the lookup fails. Once a row is known to have no problems, given without a
    // number therefore means an input known by its address only.
    bool given = false;
    std::optional<int> number;
    int16_t unit = 0;
    int16_t channel = 0;
};

QString numberList(const QList<int> &numbers)
{
    QStringList texts;
    for (const int n : numbers) {
        texts.append(QString::number(n));
    }
    // One number gives "2", two give "2 and 5", three give "2, 5 and 7". Without this early return
    // a single number would come out with a stray " and " before it.
    if (texts.size() <= 2) {
        return texts.join(QLatin1String(" and "));
    }
    const QString last = texts.takeLast();
    return texts.join(QLatin1String(", ")) + QLatin1String(" and ") + last;
}

// The numbers of a point's cells, each checked on its own.
struct PointNumbers
{
    std::optional<int> number;
    // Unit and channel are filled in as a pair. If one of them cannot be read, a problem is
    // recorded and findPoint stops, so later code may take a set unit to mean a set channel.
    std::optional<int> unit;
    std::optional<int> channel;
};

std::optional<int> pointNumber(const QString &cell, const Points &points, QStringList &problems)
{
    const std::optional<int> number = wholeNumber(cell);
    if (!number) {
        problems.append(QStringLiteral("the %1 number %2 is not a whole number")
                            .arg(points.what, quoted(cell.trimmed())));
    } else if (points.lastNumber() < points.firstNumber) {
        problems.append(QStringLiteral("there is no %1 %2: the configuration has none")
                            .arg(points.what, QString::number(*number)));
    } else if (*number < points.firstNumber || *number > points.lastNumber()) {
        problems.append(QStringLiteral("there is no %1 %2: the configuration numbers them %3 to %4")
                            .arg(points.what, QString::number(*number), QString::number(points.firstNumber),
                                 QString::number(points.lastNumber())));
    }
    // Judges by the whole list, not just by the problems added here, so the list must be empty on
    // entry. That is why pointNumbers checks the number cell first and findPoint hands in a fresh
    // list.
    return problems.isEmpty() ? number : std::nullopt;
}

std::optional<int> addressNumber(const QString &cell, const Points &points, const char *part,
                                 QStringList &problems)
{
    const std::optional<int> number = wholeNumber(cell);
    if (!number) {
        problems.append(QStringLiteral("the %1 %2 %3 is not a number from 0 to %4")
                            .arg(points.what, QLatin1String(part), quoted(cell.trimmed()))
                            .arg(LargestAddressNumber));
    }
    // No range test is needed here, since wholeNumber returns nothing outside 0 to 999.
    return number;
}

PointNumbers pointNumbers(const PointCells &cells, const Points &points, QStringList &problems)
{
    PointNumbers numbers;
    if (!cells.number.trimmed().isEmpty()) {
        numbers.number = pointNumber(cells.number, points, problems);
    }
    const bool unitGiven = !cells.unit.trimmed().isEmpty();
    const bool channelGiven = !cells.channel.trimmed().isEmpty();
    // Half an address is refused even when a number or a name would be enough to find the point,
    // since a lone unit or channel is more likely a slip than a wish.
    if (unitGiven && channelGiven) {
        numbers.unit = addressNumber(cells.unit, points, "unit", problems);
        numbers.channel = addressNumber(cells.channel, points, "channel", problems);
    } else if (unitGiven) {
        problems.append(QStringLiteral("the %1 unit is given without its channel").arg(points.what));
    } else if (channelGiven) {
        problems.append(QStringLiteral("the %1 channel is given without its unit").arg(points.what));
    }
    return numbers;
}

// The point of the number given, if the address and name given agree.
std::optional<int> pointByNumber(int number, const PointNumbers &numbers, const QString &name,
                                 const Points &points, QStringList &problems)
{
    // The number alone picks the point; address and name can only confirm it or raise a problem.
    // The number must already be within the configured range, which pointNumber has checked.
    const NamedAddress &point = points.at(number);
    if (numbers.unit && (point.unit != *numbers.unit || point.channel != *numbers.channel)) {
        problems.append(QStringLiteral("%1 is not at %2, as the %3 unit and channel say")
                            .arg(points.described(number), InputAddressText(*numbers.unit, *numbers.channel),
                                 points.what));
        return std::nullopt;
    }
    if (!name.trimmed().isEmpty() && point.name != name) {
        problems.append(QStringLiteral("%1 is not named %2").arg(points.described(number), quoted(name)));
        return std::nullopt;
    }
    return number;
}

// The first point at the address with the name given; none when no point is there.
std::optional<int> pointByAddress(int unit, int channel, const QString &name, const Points &points,
                                  QStringList &problems)
{
    const QList<int> atAddress = points.withAddress(unit, channel);
    if (atAddress.isEmpty()) {
        problems.append(QStringLiteral("no configured %1 is at unit %2, channel %3")
                            .arg(points.what, QString::number(unit), QString::number(channel)));
        return std::nullopt;
    }
    // Without a name the lowest number at the address is taken. With one, the name chooses: if
    // inputs 4 and 7 share an address, the name of 7 gives 7.
    if (name.trimmed().isEmpty()) {
        return atAddress.first();
    }
    for (const int n : atAddress) {
        if (points.at(n).name == name) {
            return n;
        }
    }
    problems.append(
        QStringLiteral("%1 is not named %2").arg(points.described(atAddress.first()), quoted(name)));
    return std::nullopt;
}

std::optional<int> pointByName(const QString &name, const Points &points, QStringList &problems)
{
    const QList<int> withName = points.named(name);
    if (withName.isEmpty()) {
        problems.append(QStringLiteral("no %1 is named %2").arg(points.what, quoted(name)));
        return std::nullopt;
    }
    // A shared name is not settled by taking the first match, as that could route the wrong point
    // without notice; the message lists the numbers to choose from.
    if (withName.size() > 1) {
        problems.append(
            QStringLiteral("the %1 name %2 is given to %1s %3: give its number, or its unit and channel")
                .arg(points.what, quoted(name), numberList(withName)));
        return std::nullopt;
    }
    return withName.first();
}

// Finds a point by the strongest cell given: number first, then address, then name. An empty point
// returns with given false and no problem, leaving it to the caller whether it was needed.
// unconfiguredAllowed is set for inputs and not for outputs.
FoundPoint findPoint(const PointCells &cells, const Points &points, bool unconfiguredAllowed,
                     QStringList &problems)
{
    FoundPoint found;
    found.given = cells.given();
    // Kept apart from the row's list, which may already hold problems of another point;
    // pointNumber would take those for its own and drop a good number.
    QStringList cellProblems;
    const PointNumbers numbers = found.given ? pointNumbers(cells, points, cellProblems) : PointNumbers{};
    if (!found.given || !cellProblems.isEmpty()) {
        problems.append(cellProblems);
        return found;
    }
    const bool nameGiven = !cells.name.trimmed().isEmpty();
    // A number decides even when the address is filled in too. The next branch lets an unknown
    // input through only when it has no name and its unit is above 0: unit 5, channel 11 passes as
    // 5:11, but with a name it goes on to pointByAddress and is reported.
    if (numbers.number) {
        found.number = pointByNumber(*numbers.number, numbers, cells.name, points, problems);
    } else if (numbers.unit && unconfiguredAllowed && !nameGiven && *numbers.unit > 0 &&
               points.withAddress(*numbers.unit, *numbers.channel).isEmpty()) {
        // An input the configuration does not name, by its address.
        found.unit = int16_t(*numbers.unit);
        found.channel = int16_t(*numbers.channel);
        return found;
    } else if (numbers.unit) {
        found.number = pointByAddress(*numbers.unit, *numbers.channel, cells.name, points, problems);
    } else {
        found.number = pointByName(cells.name, points, problems);
    }
    if (found.number) {
        // The address comes from the configuration, so a row that gives only a name or number
        // still has one for composing its route.
        found.unit = points.at(*found.number).unit;
        found.channel = points.at(*found.number).channel;
    }
    return found;
}

// The route kinds by their word, in any case.
std::optional<QString> routeKind(const QString &cell)
{
    // The caller gets the spelling from this list, not the cell's: "and" becomes "AND". The later
    // comparisons with these words depend on it, as they are case-sensitive.
    static const std::array<QString, 5> Kinds{QStringLiteral("none"), QStringLiteral("single"),
                                              QStringLiteral("AND"), QStringLiteral("OR"),
                                              QStringLiteral("unlisted")};
    const QString text = cell.trimmed();
    for (const QString &kind : Kinds) {
        if (text.compare(kind, Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}

// Why a route string cell does not hold a route string; "" when it does.
QString routeStringFault(const QString &text)
{
    // Characters outside printable ASCII are turned away first, with their own message, before
    // RouteStringFault looks at the form.
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u' ' && c <= u'~'; })) {
        return QStringLiteral("it holds a character no route string has");
    }
    return RouteStringFault(text);
}

// Reads one table once: read() adds to m_sheet and m_lineOfOutput and does not reset them, so a
// second call would find every output given again. It keeps references to the table and the
// layout, which must outlive it; ImportRouteSheet uses it as a temporary within one call.
class SheetReader
{
public:
    SheetReader(const CsvTable &table, const RoutingLayout &layout)
        : m_table(table), m_outputs{layout.outputs, 1, QStringLiteral("output")},
          m_inputs{layout.inputs, 0, QStringLiteral("input")}, m_secondInputs{layout.inputs, 0,
                                                                              QStringLiteral("second input")}
    {
    }

    SheetImport read()
    {
        if (!m_table.error.isEmpty()) {
            m_sheet.problems.append({0, m_table.error});
            return m_sheet;
        }
        if (m_table.records.isEmpty()) {
            m_sheet.problems.append({0, QStringLiteral("it holds no header row")});
            return m_sheet;
        }
        // Without a usable header no cell can be assigned to a column, so this ends the reading,
        // unlike a faulty row.
        if (!readHeader(m_table.records.first())) {
            return m_sheet;
        }
        for (qsizetype r = 1; r < m_table.records.size(); ++r) {
            readRow(m_table.records.at(r));
        }
        // A file with no rows must not become a full load that clears every route.
        if (m_sheet.routes.isEmpty() && m_sheet.problems.isEmpty()) {
            m_sheet.problems.append({0, QStringLiteral("it holds no row of an output, only its header")});
        }
        return m_sheet;
    }

private:
    bool readHeader(const CsvRecord &header)
    {
        const QStringList &names = RouteSheetHeader();
        QHash<QString, int> columnOf;
        for (int c = 0; c < SheetColumnCount; ++c) {
            columnOf.insert(headerKey(names.at(c)), c);
        }
        // -1 stands for an absent column. The array's initial zeros would point every column at
        // the first field, so this must come before the loop.
        m_index.fill(-1);
        for (qsizetype i = 0; i < header.fields.size(); ++i) {
            // Columns may stand in any order, and a header that is not known is passed over, so
            // extra columns of the user's own do no harm.
            const auto known = columnOf.constFind(headerKey(header.fields.at(i)));
            if (known == columnOf.cend()) {
                continue;
            }
            if (m_index.at(std::size_t(*known)) >= 0) {
                m_sheet.problems.append(
                    {header.line,
                     QStringLiteral("the column %1 stands twice").arg(quoted(names.at(*known)))});
                return false;
            }
            m_index.at(std::size_t(*known)) = int(i);
        }
        if (std::all_of(m_index.cbegin(), m_index.cend(), [](int i) { return i < 0; })) {
            m_sheet.problems.append(
                {header.line,
                 QStringLiteral("the first line holds none of the column names of a routing table "
                                "(%1 ...)")
                     .arg(quoted(names.at(0)) + QLatin1String(", ") + quoted(names.at(1)))});
            return false;
        }
        // One way of naming the output is enough. Unit and channel count only together, and a
        // route string counts because it holds the output's address.
        const bool namesOutput = has(OutputNumberColumn) || has(OutputNameColumn) ||
                                 (has(OutputUnitColumn) && has(OutputChannelColumn)) ||
                                 has(RouteStringColumn);
        if (!namesOutput) {
            m_sheet.problems.append(
                {header.line, QStringLiteral("no column names the output: give Output Number, Output Name, "
                                             "Output Unit and Output Channel, or Route String")});
            return false;
        }
        return true;
    }

    [[nodiscard]] bool has(SheetColumn column) const { return m_index.at(std::size_t(column)) >= 0; }

    [[nodiscard]] QString cell(const CsvRecord &record, SheetColumn column) const
    {
        const int i = m_index.at(std::size_t(column));
        // A missing column and a record with too few fields both read as an empty cell, so the row
        // checks need no case of their own for them.
        return i < 0 ? QString() : record.fields.value(i);
    }

    // Steps through the three columns after numberColumn, which relies on SheetColumn keeping
    // number, name, unit and channel side by side for the output and both inputs.
    [[nodiscard]] PointCells pointCells(const CsvRecord &record, SheetColumn numberColumn) const
    {
        return {cell(record, numberColumn), cell(record, SheetColumn(numberColumn + 1)),
                cell(record, SheetColumn(numberColumn + 2)), cell(record, SheetColumn(numberColumn + 3))};
    }

    // Looks at the known columns only, so a row with nothing but a remark in an extra column is
    // skipped without a problem.
    [[nodiscard]] bool isBlank(const CsvRecord &record) const
    {
        for (int c = 0; c < SheetColumnCount; ++c) {
            if (!cell(record, SheetColumn(c)).trimmed().isEmpty()) {
                return false;
            }
        }
        return true;
    }

    // Nothing is returned both for an empty cell and for a faulty one; only the faulty one adds a
    // problem.
    static std::optional<RouteFields> routeStringFields(const QString &routeString, QStringList &problems)
    {
        if (routeString.isEmpty()) {
            return std::nullopt;
        }
        if (const QString fault = routeStringFault(routeString); !fault.isEmpty()) {
            problems.append(QStringLiteral("the route string %1 is not a route string: %2")
                                .arg(quoted(routeString), fault));
            return std::nullopt;
        }
        return ParseRouteString(routeString);
    }

    // The row's output, by its cells or else by its route string, which must agree.
    FoundPoint findOutput(const CsvRecord &record, const std::optional<RouteFields> &fields,
                          QStringList &problems) const
    {
        FoundPoint output = findPoint(pointCells(record, OutputNumberColumn), m_outputs, false, problems);
        // With the output cells empty, the address in the route string goes through the same
        // lookup, so it too must belong to a configured output.
        if (!output.given && fields) {
            return findPoint({{}, {}, QString::number(fields->outUnit), QString::number(fields->outChannel)},
                             m_outputs, false, problems);
        }
        // Stays quiet when there is a problem already: a faulty route string may have been what
        // named the output, and a second message would mislead.
        if (!output.given && problems.isEmpty()) {
            problems.append(
                QStringLiteral("it names no output: give its number, its name, or its unit and channel"));
        }
        if (output.number && fields &&
            (fields->outUnit != output.unit || fields->outChannel != output.channel)) {
            problems.append(QStringLiteral("the route string is for output %1, not for %2")
                                .arg(InputAddressText(fields->outUnit, fields->outChannel),
                                     m_outputs.described(*output.number)));
        }
        return output;
    }

    [[nodiscard]] static std::optional<QString> kindCell(const QString &text, QStringList &problems)
    {
        if (text.isEmpty()) {
            return std::nullopt;
        }
        std::optional<QString> kind = routeKind(text);
        if (!kind) {
            problems.append(QStringLiteral("the route %1 is none of none, single, AND, OR and unlisted")
                                .arg(quoted(text)));
        }
        return kind;
    }

    // Handles one row in stages: read every part, fill in a missing kind, compare the parts, then
    // look for a repeated output. The route string comes first because finding the output may need
    // it. The parts are all read before the first check, so one report can name several faults of
    // the row.
    void readRow(const CsvRecord &record)
    {
        if (isBlank(record)) {
            return;
        }
        QStringList problems;
        const QString routeString = cell(record, RouteStringColumn).trimmed();
        const std::optional<RouteFields> fields = routeStringFields(routeString, problems);
        const FoundPoint output = findOutput(record, fields, problems);
        const FoundPoint first = findPoint(pointCells(record, InputNumberColumn), m_inputs, true, problems);
        const FoundPoint second =
            findPoint(pointCells(record, SecondNumberColumn), m_secondInputs, true, problems);
        std::optional<QString> kind = kindCell(cell(record, RouteKindColumn).trimmed(), problems);
        if (!problems.isEmpty() || !output.number) {
            report(record.line, problems);
            return;
        }
        // Input 0 is "Unassigned" and counts as no input, while an input without a number is one
        // known by its address and does count. A row with first input 0 and an empty route cell
        // thus becomes "none".
        const bool firstIsInput = first.given && (!first.number || *first.number != 0);
        const bool secondIsInput = second.given && (!second.number || *second.number != 0);
        // An empty route cell is filled in from the rest of the row: the route string decides if
        // there is one, otherwise a first input alone means "single" and no input means "none". A
        // second input could mean AND or OR, so that is reported and not guessed.
        if (!kind && fields) {
            kind = RouteKindWord(routeString);
        } else if (!kind && secondIsInput) {
            problems.append(QStringLiteral("it gives a second input but not whether the route is AND or OR"));
        } else if (!kind) {
            kind = firstIsInput ? QStringLiteral("single") : QStringLiteral("none");
        }
        if (kind) {
            checkRoute(*kind, first, second, firstIsInput, secondIsInput, routeString, fields, problems);
        }
        // Looked up only for a row that is otherwise right, and entered below only once it is
        // accepted. A faulty row for output 3 therefore does not make a later correct one a
        // repeat.
        const auto earlier = m_lineOfOutput.find(*output.number);
        if (problems.isEmpty() && earlier != m_lineOfOutput.end()) {
            problems.append(QStringLiteral("%1 is given again; it is first given on line %2")
                                .arg(m_outputs.described(*output.number), QString::number(earlier->second)));
        }
        if (!problems.isEmpty()) {
            report(record.line, problems);
            return;
        }
        m_lineOfOutput[*output.number] = record.line;
        // kind is set here, as the one branch that leaves it empty adds a problem and has returned
        // above. A given route string is kept as written and not composed again; for an unlisted
        // route it is the only source.
        const QString route = fields ? (*kind == QLatin1String("none") ? QString() : routeString)
                                     : composedRoute(*kind, output, first, second);
        m_sheet.routes.append({record.line, *output.number, output.unit, output.channel, route});
    }

    static QString composedRoute(const QString &kind, const FoundPoint &output, const FoundPoint &first,
                                 const FoundPoint &second)
    {
        if (kind == QLatin1String("single")) {
            return ComposeSingleRoute(output.unit, output.channel, first.unit, first.channel);
        }
        if (kind == QLatin1String("AND") || kind == QLatin1String("OR")) {
            // Modes 1 and 2 are the ones RouteKindWord reads as "AND" and "OR"; the two places
            // must agree.
            return ComposeBoolRoute(output.unit, output.channel, first.unit, first.channel, second.unit,
                                    second.channel, kind == QLatin1String("AND") ? 1 : 2);
        }
        // Reached for "none". An unlisted route without a route string has been refused by
        // checkRoute before this.
        return {};
    }

    // Works in two steps: first the kind against the cells, then, if that holds and there is a
    // route string, the string against both. A route string may stand in for empty input cells,
    // which is why the missing-input checks apply only without one.
    static void checkRoute(const QString &kind, const FoundPoint &first, const FoundPoint &second,
                           bool firstIsInput, bool secondIsInput, const QString &routeString,
                           const std::optional<RouteFields> &fields, QStringList &problems)
    {
        const bool none = kind == QLatin1String("none");
        const bool single = kind == QLatin1String("single");
        const bool unlisted = kind == QLatin1String("unlisted");
        if (none && (firstIsInput || secondIsInput)) {
            problems.append(QStringLiteral("the route is none, but an input is given"));
        }
        if (!none && !firstIsInput && !fields) {
            problems.append(QStringLiteral("the route is %1, but no input is given").arg(kind));
        }
        if (single && secondIsInput) {
            problems.append(QStringLiteral("the route is single, but a second input is given"));
        }
        if ((kind == QLatin1String("AND") || kind == QLatin1String("OR")) && !secondIsInput && !fields) {
            problems.append(QStringLiteral("the route is %1, but no second input is given").arg(kind));
        }
        if (unlisted && !fields) {
            problems.append(QStringLiteral("an unlisted route needs its route string"));
        }
        if (!fields || !problems.isEmpty()) {
            return;
        }
        const QString stringKind = RouteKindWord(routeString);
        if (stringKind != kind) {
            problems.append(
                QStringLiteral("the route is %1, but the route string is %2").arg(kind, stringKind));
            return;
        }
        // Empty input cells are not compared, since they claim nothing. If the string takes 1:11
        // and the cells say 1:12, the row is refused, as neither can be preferred.
        if (first.given && (fields->inUnit != first.unit || fields->inChannel != first.channel) && !none) {
            problems.append(QStringLiteral("the route string takes input %1, the input cells %2")
                                .arg(InputAddressText(fields->inUnit, fields->inChannel),
                                     InputAddressText(first.unit, first.channel)));
        }
        if (second.given && !single && !none &&
            (fields->boolInUnit != second.unit || fields->boolInChannel != second.channel)) {
            problems.append(
                QStringLiteral("the route string takes second input %1, the second input cells %2")
                    .arg(InputAddressText(fields->boolInUnit, fields->boolInChannel),
                         InputAddressText(second.unit, second.channel)));
        }
    }

    void report(int line, const QStringList &problems)
    {
        // One entry per row, however many faults it has, in the order they were found.
        m_sheet.problems.append({line, problems.join(QLatin1String("; "))});
    }

    const CsvTable &m_table;
    Points m_outputs;
    Points m_inputs;
    Points m_secondInputs;
    // For each SheetColumn, the position of its field in a record, or -1 when the header lacks it;
    // valid once readHeader has run.
    std::array<int, SheetColumnCount> m_index{};
    // From output number to the line of the row accepted for it, which the message about a
    // repeated output quotes.
    std::map<int, int> m_lineOfOutput;
    SheetImport m_sheet;
};

} // namespace

SheetImport ImportRouteSheet(const CsvTable &table, const RoutingLayout &layout)
{
    return SheetReader(table, layout).read();
}

QString SheetProblemText(const SheetProblem &problem)
{
    return problem.line > 0 ? QStringLiteral("line %1: %2").arg(QString::number(problem.line), problem.reason)
                            : problem.reason;
}

QList<SheetProblem> SheetLoadProblems(const SheetImport &sheet)
{
    QList<SheetProblem> problems = sheet.problems;
    for (const SheetRoute &route : sheet.routes) {
        // An empty route is a "none" row and has no text to check. The others are tested as
        // records here, a check the import itself does not make.
        if (const QString fault = RouteRecordFault(route.route); !route.route.isEmpty() && !fault.isEmpty()) {
            problems.append({route.line, QStringLiteral("the route %1 cannot be loaded as it is written: %2")
                                             .arg(quoted(route.route), fault)});
        }
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const SheetProblem &a, const SheetProblem &b) { return a.line < b.line; });
    return problems;
}

// The records follow the order of the rows in the file. With output 1 routed and output 2 "none",
// a full load gets one record and a partial load gets two.
QStringList SheetLoadRecords(const SheetImport &sheet, bool fullLoad)
{
    QStringList records;
    for (const SheetRoute &route : sheet.routes) {
        if (!route.route.isEmpty()) {
            records.append(route.route);
        } else if (!fullLoad) {
            // A partial load has to say that the output loses its route, so it sends a single
            // route from 0:0; input unit 0 is what RouteKindWord counts as no route.
            records.append(ComposeSingleRoute(route.outUnit, route.outChannel, 0, 0));
        }
    }
    return records;
}

QStringList SheetTallyRecords(const SheetImport &sheet)
{
    // Sorts a copy by output number, so the records do not depend on the row order of the sheet,
    // and the caller's import keeps its own order. Outputs without a route are left out.
    QList<SheetRoute> routes = sheet.routes;
    std::stable_sort(routes.begin(), routes.end(),
                     [](const SheetRoute &a, const SheetRoute &b) { return a.output < b.output; });
    QStringList records;
    for (const SheetRoute &route : routes) {
        if (!route.route.isEmpty()) {
            records.append(route.route);
        }
    }
    return records;
}
