#pragma once

#include "server/tally_router.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr qsizetype MaxRequestBodyBytes = qsizetype(16) * 1024;
inline constexpr qsizetype MaxRequestHeaderBytes = qsizetype(16) * 1024;

// Watches the bytes a client sends before the HTTP server reads them, one request after
// another on the connection, and says when a request is to be refused unread: a body longer
// than the bound, a body without a length (chunked), or headers longer than their bound.
// A request to upgrade the connection (the WebSocket) ends its watch.
class RequestSizeGuard
{
public:
    enum class Verdict
    {
        Pass,
        TooLarge,
        LengthRequired,
        // The request asks for "Upgrade: websocket"; upgradeTarget() says where.
        WebSocket,
    };

    [[nodiscard]] Verdict feed(const QByteArray &bytes);
    // The target of the upgrade request ("/api/v1/events"), its query left out.
    [[nodiscard]] const QByteArray &upgradeTarget() const { return m_upgradeTarget; }

private:
    QByteArray m_headers;
    qint64 m_bodyLeft = 0;
    bool m_upgraded = false;
    QByteArray m_upgradeTarget;
};

// A request body's JSON, or why it is none: "bad JSON: ..." or what is missing.
struct TakeBody
{
    std::optional<RouteTake> take;
    QString problem;
};
// {"output": ROW, "input": ROW}: output row 1..outputs, input row 0 ("Unassigned")..inputs.
[[nodiscard]] TakeBody ParseTakeBody(const QByteArray &body, int outputs, int inputs);

struct SignInBody
{
    QString name;
    QString password;
    QString problem;
};
// {"name": TEXT, "password": TEXT}
[[nodiscard]] SignInBody ParseSignInBody(const QByteArray &body);
