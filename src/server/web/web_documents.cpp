/*
 * Turns the router's present state into the JSON of the state request and of the event messages.
 * StateDocument() is built from the same line and output documents that the events carry, so a
 * page can put an event's part in place of the one it has. Nothing is kept here: a document shows
 * the router as it is at the call, so the router must be updated before an event is made.
 */
#include "server/web/web_documents.h"

#include "core/common/shown_name.h"
#include "core/routing/route_cells.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QJsonObject RouteDocument(const ShownRoute &route)
{
    QJsonObject document;
    switch (route.kind) {
    case ShownRoute::Kind::Unknown:
        document.insert(u"kind", u"unknown"_s);
        break;
    case ShownRoute::Kind::Input:
        // Row 0 stands for no input assigned; it gets a kind of its own and no "input" member, so
        // a reader must look at the kind first.
        if (route.inputRow == 0) {
            document.insert(u"kind", u"unassigned"_s);
        } else {
            document.insert(u"kind", u"input"_s);
            document.insert(u"input", route.inputRow);
        }
        break;
    case ShownRoute::Kind::NotShowable:
        document.insert(u"kind", u"other"_s);
        break;
    }
    document.insert(u"words", ShownName(route.writtenOut));
    return document;
}

QJsonObject PortDocument(int number, const QString &name, const UnitChannel &address)
{
    return {{u"number"_s, number},
            {u"name"_s, ShownName(name)},
            {u"unit"_s, address.unit},
            {u"channel"_s, address.channel},
            {u"address"_s, InputAddressText(address.unit, address.channel)}};
}

} // namespace

QString LineStateText(const LineState &line)
{
    switch (line.kind) {
    case LineState::Kind::Online:
        return QStringLiteral("online");
    case LineState::Kind::Reading:
        return QStringLiteral("reading %1 of %2").arg(line.read).arg(line.of);
    case LineState::Kind::Lost:
        break;
    }
    return QStringLiteral("lost");
}

QJsonObject LineDocument(const LineState &line)
{
    // Indexed by the number of the kind, so the order here must follow the enum's; a kind added
    // there needs its text here too.
    static const QString States[] = {u"online"_s, u"reading"_s, u"lost"_s};
    return {{u"state"_s, States[static_cast<int>(line.kind)]},
            {u"read"_s, line.read},
            {u"of"_s, line.of},
            {u"text"_s, LineStateText(line)}};
}

QJsonObject OutputDocument(const TallyRouter &router, int outputRow)
{
    // Rows count from 1 and the lists from 0: row 4 is entry 3. value() gives a default-made name
    // or address for a row outside the list.
    QJsonObject document = PortDocument(outputRow, router.outputNames().value(outputRow - 1),
                                        router.outputAddresses().value(outputRow - 1));
    document.insert(u"route", RouteDocument(router.route(outputRow)));
    return document;
}

QJsonObject StateDocument(const TallyRouter &router)
{
    QJsonArray outputs;
    const auto outputCount = static_cast<int>(router.outputNames().size());
    for (int row = 1; row <= outputCount; ++row) {
        outputs.append(OutputDocument(router, row));
    }
    QJsonArray inputs;
    const QStringList &inputNames = router.inputNames();
    const QList<UnitChannel> &inputAddresses = router.inputAddresses();
    for (qsizetype i = 0; i < inputNames.size(); ++i) {
        // The names decide how many inputs there are; value() covers an address list that is
        // shorter.
        inputs.append(PortDocument(static_cast<int>(i) + 1, inputNames.at(i), inputAddresses.value(i)));
    }
    return {{u"system"_s, ShownName(router.systemName())},
            {u"version"_s, ShownName(router.version())},
            {u"line"_s, LineDocument(router.lineState())},
            {u"outputs"_s, outputs},
            {u"inputs"_s, inputs}};
}

QJsonObject RouteEvent(const TallyRouter &router, int outputRow)
{
    return {{u"event"_s, u"route"_s}, {u"output"_s, OutputDocument(router, outputRow)}};
}

QJsonObject LineEvent(const LineState &line)
{
    return {{u"event"_s, u"line"_s}, {u"line"_s, LineDocument(line)}};
}

QJsonObject TableEvent(const TallyRouter &router)
{
    return {{u"event"_s, u"table"_s}, {u"state"_s, StateDocument(router)}};
}
