#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Sessions of signed-in operators, the anti-forgery token, and the sign-in limit. Times are
// milliseconds of a monotonic clock, passed in, so that these stay pure.

inline constexpr char SessionCookieName[] = "vorn6_session";
inline constexpr int WrongPasswordsBeforeBlock = 5;
inline constexpr qint64 SignInBlockMs = qint64(60) * 1000;
// The most sessions kept; a sign-in beyond them ends the one that expires first.
inline constexpr qsizetype MaxSessions = 256;

// The value of the session cookie in a Cookie header ("a=1; vorn6_session=ID"), or nothing.
[[nodiscard]] std::optional<QByteArray> SessionIdFromCookies(const QByteArray &cookieHeader);

// The Set-Cookie value that starts a session: HttpOnly, SameSite=Strict, for the whole
// site, expiring after the lifetime; Secure over HTTPS.
[[nodiscard]] QByteArray SessionCookie(const QByteArray &id, qint64 lifetimeMs, bool secure);
// The Set-Cookie value that ends it.
[[nodiscard]] QByteArray EndedSessionCookie(bool secure);

// Equal texts, compared in a time that does not depend on where they differ.
[[nodiscard]] bool SameSecret(const QByteArray &a, const QByteArray &b);

struct OperatorSession
{
    QString operatorName;
    QByteArray antiForgeryToken;
    qint64 expiresAtMs = 0;
};

// Why a state-changing request is refused, or nothing when its session and token hold.
enum class SessionRefusal
{
    None,
    NoSession,
    Expired,
    WrongToken,
};
[[nodiscard]] QString SessionRefusalText(SessionRefusal refusal);

// The sessions, by the cookie's id. Ids and tokens are random, made by the caller.
class SessionTable
{
public:
    void start(const QByteArray &id, const OperatorSession &session);
    void end(const QByteArray &id);
    // The session of a cookie, when it has not expired.
    [[nodiscard]] std::optional<OperatorSession> find(const std::optional<QByteArray> &id, qint64 nowMs);

    struct Check
    {
        SessionRefusal refusal = SessionRefusal::NoSession;
        // The cookie's session, also when it expired or the token is wrong.
        std::optional<OperatorSession> session;
    };
    // Checks the cookie's session and that the request carries its token; an expired
    // session ends here.
    [[nodiscard]] Check check(const std::optional<QByteArray> &id, const QByteArray &token, qint64 nowMs);
    [[nodiscard]] qsizetype size() const { return m_sessions.size(); }

private:
    void dropExpired(qint64 nowMs);

    QHash<QByteArray, OperatorSession> m_sessions;
};

// Five wrong passwords from one address block that address for a minute from the fifth.
class SignInLimiter
{
public:
    [[nodiscard]] bool blocked(const QString &address, qint64 nowMs);
    // Counts a wrong password; true when it blocks the address.
    bool wrongPassword(const QString &address, qint64 nowMs);
    void signedIn(const QString &address);

private:
    void forget(qint64 nowMs);

    // The times of the wrong passwords of the last minute, per address.
    QHash<QString, QList<qint64>> m_wrong;
    QHash<QString, qint64> m_blockedUntil;
};
