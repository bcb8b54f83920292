#pragma once

#include "server/route_words.h"
#include "server/tally_router.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The router side as the faces see it: a table in memory whose takes are recorded and
// either answered at once or held until the test answers them.
class TestRouter : public TallyRouter
{
public:
    QStringList outputs{QStringLiteral("Mixer PGM"), QStringLiteral("Transmission Live"),
                        QStringLiteral("Studio B")};
    QStringList inputs{QStringLiteral("Cam 1"), QStringLiteral("Cam 2")};
    QList<ShownRoute> routes{{ShownRoute::Kind::Input, 1, {}},
                             {ShownRoute::Kind::Input, 0, {}},
                             {ShownRoute::Kind::NotShowable, 0, QStringLiteral("Cam 1 AND Cam 2")}};
    // Unit 1, channels 1, 2 ... unless given.
    QList<UnitChannel> outputAddressList;
    QList<UnitChannel> inputAddressList;
    bool present = true;
    // The line's state as given; online or lost as `present` says when not.
    std::optional<LineState> line;
    // Outputs whose route the device leaves unanswered.
    QSet<int> silentOutputRows;
    bool holdTakes = false;
    // Every route handed over, in order, and the takes held.
    QList<RouteTake> handedOver;
    QList<std::pair<QList<RouteTake>, RouteDone>> held;

    [[nodiscard]] QString systemName() const override { return QStringLiteral("Studio A"); }
    [[nodiscard]] const QStringList &outputNames() const override { return outputs; }
    [[nodiscard]] QString version() const override { return QStringLiteral("7.4"); }
    [[nodiscard]] const QStringList &inputNames() const override { return inputs; }
    [[nodiscard]] const QList<UnitChannel> &outputAddresses() const override
    {
        m_outputAddresses = outputAddressList.isEmpty() ? addressesOf(outputs) : outputAddressList;
        return m_outputAddresses;
    }
    [[nodiscard]] const QList<UnitChannel> &inputAddresses() const override
    {
        m_inputAddresses = inputAddressList.isEmpty() ? addressesOf(inputs) : inputAddressList;
        return m_inputAddresses;
    }
    [[nodiscard]] LineState lineState() const override
    {
        if (line) {
            return *line;
        }
        return {present ? LineState::Kind::Online : LineState::Kind::Lost, 0, 0};
    }
    [[nodiscard]] ShownRoute route(int outputRow) const override { return routes.value(outputRow - 1); }

    void takeRoutes(const QList<RouteTake> &take, const RouteDone &done) override
    {
        handedOver += take;
        if (holdTakes) {
            held.append({take, done});
        } else {
            answer(take, done);
        }
    }

    void answerHeld()
    {
        const auto [take, done] = held.takeFirst();
        answer(take, done);
    }

private:
    // What the address getters last returned: the tests change the names as they go.
    mutable QList<UnitChannel> m_outputAddresses;
    mutable QList<UnitChannel> m_inputAddresses;

    static QList<UnitChannel> addressesOf(const QStringList &names)
    {
        QList<UnitChannel> addresses;
        for (qsizetype i = 0; i < names.size(); ++i) {
            addresses.append({1, static_cast<int>(i) + 1});
        }
        return addresses;
    }

    void answer(const QList<RouteTake> &take, const RouteDone &done)
    {
        for (qsizetype i = 0; i < take.size(); ++i) {
            const bool answered = !silentOutputRows.contains(take.at(i).outputRow);
            if (answered) {
                const int input = take.at(i).inputRow;
                const UnitChannel address = inputAddresses().value(input - 1);
                const RouteInput taken{input, static_cast<int16_t>(address.unit),
                                       static_cast<int16_t>(address.channel), inputs.value(input - 1)};
                routes[take.at(i).outputRow - 1] = {ShownRoute::Kind::Input, input,
                                                    RouteInWords(taken, {}, 0)};
            }
            done(i, answered);
        }
    }
};
