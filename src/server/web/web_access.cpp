/*
 * Reads and writes the session cookie, keeps the operators' sessions in memory and counts wrong
 * passwords per address. A session is stored by start() and judged by check(), which also compares
 * the request's token; find() runs the same check without one, for a request that only reads. Old
 * entries are cleared at the start of a lookup, by the time the caller passes in, so no timer is
 * needed.
 */
#include "server/web/web_access.h"

#include <QList>

#include <algorithm>

namespace {

// An expired session is kept a while, so that its operator is told that it expired.
constexpr qint64 ExpiredSessionKeptMs = qint64(60) * 60 * 1000;

} // namespace

std::optional<QByteArray> SessionIdFromCookies(const QByteArray &cookieHeader)
{
    const QByteArray prefix = QByteArray(SessionCookieName) + '=';
    for (const QByteArray &part : cookieHeader.split(';')) {
        const QByteArray cookie = part.trimmed();
        // The prefix ends in "=", so a cookie whose name merely begins alike does not match; a
        // cookie with an empty value counts as none.
        if (cookie.startsWith(prefix) && cookie.size() > prefix.size()) {
            return cookie.mid(prefix.size());
        }
    }
    return std::nullopt;
}

QByteArray SessionCookie(const QByteArray &id, qint64 lifetimeMs, bool secure)
{
    return QByteArray(SessionCookieName) + '=' + id + "; Max-Age=" + QByteArray::number(lifetimeMs / 1000) +
           "; Path=/; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

QByteArray EndedSessionCookie(bool secure)
{
    return QByteArray(SessionCookieName) + "=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict" +
           (secure ? "; Secure" : "");
}

bool SameSecret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return difference == 0;
}

QString SessionRefusalText(SessionRefusal refusal)
{
    switch (refusal) {
    case SessionRefusal::None:
        break;
    case SessionRefusal::NoSession:
        return QStringLiteral("not signed in");
    case SessionRefusal::Expired:
        return QStringLiteral("the session expired: sign in again");
    case SessionRefusal::WrongToken:
        return QStringLiteral("the anti-forgery token is missing or wrong");
    }
    return {};
}

void SessionTable::start(const QByteArray &id, const OperatorSession &session)
{
    // Room is made before the insert, so the table holds at most 256 sessions: a sign-in at 256
    // drops one and adds one.
    if (m_sessions.size() >= MaxSessions) {
        const auto soonest =
            std::min_element(m_sessions.cbegin(), m_sessions.cend(),
                             [](const auto &a, const auto &b) { return a.expiresAtMs < b.expiresAtMs; });
        m_sessions.erase(soonest);
    }
    m_sessions.insert(id, session);
}

void SessionTable::end(const QByteArray &id)
{
    m_sessions.remove(id);
}

std::optional<OperatorSession> SessionTable::find(const std::optional<QByteArray> &id, qint64 nowMs)
{
    // An empty token never passes check(), so a live session comes back as WrongToken: here that
    // means found, and None cannot occur. An expired session is removed by this lookup too.
    const Check checked = check(id, {}, nowMs);
    if (checked.refusal == SessionRefusal::WrongToken) {
        return checked.session;
    }
    return std::nullopt;
}

SessionTable::Check SessionTable::check(const std::optional<QByteArray> &id, const QByteArray &token,
                                        qint64 nowMs)
{
    dropExpired(nowMs);
    const auto found = id ? m_sessions.constFind(*id) : m_sessions.constEnd();
    if (found == m_sessions.constEnd()) {
        return {SessionRefusal::NoSession, std::nullopt};
    }
    // From the very millisecond of expiry the session is refused. It is copied out before the
    // erase, so the caller can still name its operator; the next request with this cookie gets
    // NoSession.
    if (found->expiresAtMs <= nowMs) {
        Check expired{SessionRefusal::Expired, *found};
        m_sessions.erase(found);
        return expired;
    }
    if (token.isEmpty() || !SameSecret(token, found->antiForgeryToken)) {
        return {SessionRefusal::WrongToken, *found};
    }
    return {SessionRefusal::None, *found};
}

void SessionTable::dropExpired(qint64 nowMs)
{
    m_sessions.removeIf(
        [nowMs](const auto &entry) { return entry.value().expiresAtMs + ExpiredSessionKeptMs <= nowMs; });
}

bool SignInLimiter::blocked(const QString &address, qint64 nowMs)
{
    forget(nowMs);
    return m_blockedUntil.contains(address);
}

bool SignInLimiter::wrongPassword(const QString &address, qint64 nowMs)
{
    forget(nowMs);
    QList<qint64> &times = m_wrong[address];
    times.append(nowMs);
    if (times.size() < WrongPasswordsBeforeBlock) {
        return false;
    }
    // The count starts afresh after a block. Wrong passwords at 0, 10, 20, 30 and 40 s block until
    // 100 s; had the fifth come at 60 s, the one at 0 s would no longer count. The reference in
    // times is invalid from this remove on.
    m_wrong.remove(address);
    m_blockedUntil.insert(address, nowMs + SignInBlockMs);
    return true;
}

void SignInLimiter::signedIn(const QString &address)
{
    m_wrong.remove(address);
}

void SignInLimiter::forget(qint64 nowMs)
{
    m_blockedUntil.removeIf([nowMs](const auto &entry) { return entry.value() <= nowMs; });
    for (auto it = m_wrong.begin(); it != m_wrong.end();) {
        it->removeIf([nowMs](qint64 at) { return at + SignInBlockMs <= nowMs; });
        it = it->isEmpty() ? m_wrong.erase(it) : std::next(it);
    }
}
