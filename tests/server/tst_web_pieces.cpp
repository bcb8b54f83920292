/*
 * Drives the text, document, operator, session and request pieces of the server directly, with no
 * socket and no waiting. Most tests are table-driven: a slot ending in _data fills named rows, and
 * the slot of the same name fetches one row, calls one piece and compares the result. The session
 * and sign-in pieces get the time in milliseconds as an argument, so expiry and blocking are
 * checked to the exact millisecond. Expected texts are written out in full, so a change of
 * wording, of JSON layout or of a limit shows up here.
 */
#include "server/route_words.h"
#include "server/web/web_access.h"
#include "server/web/web_documents.h"
#include "server/web/web_operators.h"
#include "server/web/web_requests.h"
#include "support/test_router.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest stores data columns by meta type, so the project's own types must be known to it before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(RouteInput)
Q_DECLARE_METATYPE(LineState)
Q_DECLARE_METATYPE(RequestSizeGuard::Verdict)
Q_DECLARE_METATYPE(SessionRefusal)

class tst_WebPieces : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots as tests and pairs a slot with its _data slot by name. Renaming
    // one of a pair without the other leaves the test with no rows to fetch.
    void routeInWords_data();
    void routeInWords();
    void lineStateText_data();
    void lineStateText();
    void stateDocumentOfTheExampleStudio();
    void events();
    void operatorsFile_data();
    void operatorsFile();
    void operatorAddedOrReplaced();
    void passwordHash();
    void operatorNames_data();
    void operatorNames();
    void sessionCookie_data();
    void sessionCookie();
    void sessionChecks_data();
    void sessionChecks();
    void sessionsAreBounded();
    void signInLimit();
    void requestSizes_data();
    void requestSizes();
    void takeBody_data();
    void takeBody();
    void signInBody_data();
    void signInBody();
};

void tst_WebPieces::routeInWords_data()
{
    QTest::addColumn<RouteInput>("first");
    QTest::addColumn<RouteInput>("second");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("words");

    // The fields are number, unit, channel and name. The inputs here differ in number and channel
    // where it matters, so a mix-up shows in the words.
    const RouteInput cam{5, 1, 5, u"Mixer PGM Cam 1"_s};
    const RouteInput live{7, 2, 1, u"Transmission Live"_s};
    // With NotConfigured there is no name or number to show, so the words fall back on unit and
    // channel: 1 and 11 give "1:11 (not configured)".
    const RouteInput unlisted{RouteInput::NotConfigured, 1, 11, {}};
    QTest::newRow("one input") << cam << RouteInput{} << 0 << u"Mixer PGM Cam 1"_s;
    QTest::newRow("AND") << cam << live << 1 << u"Mixer PGM Cam 1 AND Transmission Live"_s;
    QTest::newRow("OR") << cam << live << 2 << u"Mixer PGM Cam 1 OR Transmission Live"_s;
    // A default RouteInput stands for no source at all. It is told apart from an input that exists
    // but is not listed.
    QTest::newRow("Unassigned") << RouteInput{} << RouteInput{} << 0 << u"No route"_s;
    QTest::newRow("unlisted input") << unlisted << RouteInput{} << 0 << u"1:11 (not configured)"_s;
    QTest::newRow("OR of an unlisted input")
        << live << unlisted << 2 << u"Transmission Live OR 1:11 (not configured)"_s;
    // Modes 1 and 2 join both inputs with AND and OR. With mode 7 the second input is left out,
    // even though it is filled here.
    QTest::newRow("mode 7 names the first") << cam << live << 7 << u"Mixer PGM Cam 1"_s;
    // A name of blanks would be invisible, so the number is used in its place: input 3 becomes
    // "input 3".
    QTest::newRow("a name of blanks") << RouteInput{3, 1, 3, u"  "_s} << RouteInput{} << 0 << u"input 3"_s;
    // The tab and the line feed become one blank each. The last blank stays, so the name is
    // cleaned but not trimmed.
    QTest::newRow("control characters")
        << RouteInput{3, 1, 3, u"Cam\t1\n"_s} << RouteInput{} << 0 << u"Cam 1 "_s;
}

void tst_WebPieces::routeInWords()
{
    QFETCH(RouteInput, first);
    QFETCH(RouteInput, second);
    QFETCH(int, mode);
    QTEST(RouteInWords(first, second, mode), "words");
}

void tst_WebPieces::lineStateText_data()
{
    QTest::addColumn<LineState>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("online") << LineState{LineState::Kind::Online, 0, 0} << u"online"_s;
    // The second field is what has been read and the third is the total: 3 and 12 give "reading 3
    // of 12". The lost row has the same counts and must not show them.
    QTest::newRow("reading") << LineState{LineState::Kind::Reading, 3, 12} << u"reading 3 of 12"_s;
    QTest::newRow("lost") << LineState{LineState::Kind::Lost, 3, 12} << u"lost"_s;
}

void tst_WebPieces::lineStateText()
{
    QFETCH(LineState, line);
    QTEST(LineStateText(line), "text");
}

void tst_WebPieces::stateDocumentOfTheExampleStudio()
{
    TestRouter router;
    // The tab must come out as a blank in the document, the same cleaning that input names get in
    // RouteInWords.
    router.outputs[2] = u"Studio\tB"_s;
    router.routes[0].writtenOut = u"Cam 1"_s;
    router.routes[1].writtenOut = u"No route"_s;
    // A default ShownRoute is a route not known yet: kind "unknown" with empty words. Routes and
    // outputs are matched by position, so this fourth route needs the fourth output name added
    // after it.
    router.routes.append(ShownRoute{});
    router.outputs.append(u"Spare"_s);
    // QJsonObject keeps its keys sorted, so the compact text is the same on every run and can be
    // compared as a whole. Optional keys count too: "input" stands only in the route of kind
    // "input".
    QCOMPARE(QJsonDocument(StateDocument(router)).toJson(QJsonDocument::Compact),
             QByteArray(R"({"inputs":[{"address":"1:1","channel":1,"name":"Cam 1","number":1,"unit":1},)"
                        R"({"address":"1:2","channel":2,"name":"Cam 2","number":2,"unit":1}],)"
                        R"("line":{"of":0,"read":0,"state":"online","text":"online"},)"
                        R"("outputs":[{"address":"1:1","channel":1,"name":"Mixer PGM","number":1,)"
                        R"("route":{"input":1,"kind":"input","words":"Cam 1"},"unit":1},)"
                        R"({"address":"1:2","channel":2,"name":"Transmission Live","number":2,)"
                        R"("route":{"kind":"unassigned","words":"No route"},"unit":1},)"
                        R"({"address":"1:3","channel":3,"name":"Studio B","number":3,)"
                        R"("route":{"kind":"other","words":"Cam 1 AND Cam 2"},"unit":1},)"
                        R"({"address":"1:4","channel":4,"name":"Spare","number":4,)"
                        R"("route":{"kind":"unknown","words":""},"unit":1}],)"
                        R"("system":"Studio A","version":"7.4"})"));
}

void tst_WebPieces::events()
{
    TestRouter router;
    // Outputs are numbered from 1, so 3 means index 2 in the router's lists. The event holds that
    // one output in the same form as in the state document.
    QCOMPARE(
        QJsonDocument(RouteEvent(router, 3)).toJson(QJsonDocument::Compact),
        QByteArray(R"({"event":"route","output":{"address":"1:3","channel":3,"name":"Studio B","number":3,)"
                   R"("route":{"kind":"other","words":"Cam 1 AND Cam 2"},"unit":1}})"));
    QCOMPARE(
        QJsonDocument(LineEvent({LineState::Kind::Reading, 2, 3})).toJson(QJsonDocument::Compact),
        QByteArray(R"({"event":"line","line":{"of":3,"read":2,"state":"reading","text":"reading 2 of 3"}})"));
    // The table event carries the whole state document. It is compared with StateDocument itself,
    // so the layout is written out in one test only.
    const QJsonObject table = TableEvent(router);
    QCOMPARE(table.value(u"event"_s).toString(), u"table"_s);
    QCOMPARE(table.value(u"state"_s).toObject(), StateDocument(router));
}

void tst_WebPieces::operatorsFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("problems");

    // Ten iterations keep the hashing quick. The salts have 8 bytes, the fewest that the parser
    // takes.
    const QString anna = OperatorLine(MakeOperator(u"Anna"_s, u"secret"_s, "saltsalt"_ba, 10));
    const QString ben = OperatorLine(MakeOperator(u"Ben Ops"_s, u"other"_s, "pepper12"_ba, 10));
    // Comments and blank lines are skipped without a problem being reported, and the carriage
    // return must not end up in the hash field.
    QTest::newRow("two operators, a comment, a blank line, CR LF")
        << u"# operators\r\n%1\r\n\r\n%2\r\n"_s.arg(anna, ben) << QStringList{u"Anna"_s, u"Ben Ops"_s}
        << QStringList{};
    // The hash field is missing. A bad line gives no operator but one problem, with the line
    // number counted from 1.
    QTest::newRow("a line of four fields")
        << u"Anna:pbkdf2-sha256:10:c2FsdHNhbHQ=\n"_s << QStringList{}
        << QStringList{u"line 1: not NAME:pbkdf2-sha256:ITERATIONS:SALT:HASH"_s};
    QTest::newRow("another scheme") << QString(anna).replace(u"pbkdf2-sha256"_s, u"md5"_s) << QStringList{}
                                    << QStringList{u"line 1: unknown scheme \"md5\""_s};
    // The colons are part of the search text so that the iterations field alone changes, and not a
    // "10" somewhere in the salt or hash.
    QTest::newRow("iterations zero") << QString(anna).replace(u":10:"_s, u":0:"_s) << QStringList{}
                                     << QStringList{u"line 1: iterations \"0\" not a positive number"_s};
    // Eight base64 characters with two pads hold 4 bytes. The text is valid base64, so it is the
    // length check that refuses it.
    QTest::newRow("a salt too short")
        << QString(anna).replace(u"c2FsdHNhbHQ="_s, u"c2FsdA=="_s) << QStringList{}
        << QStringList{u"line 1: the salt is not base64 of 8 bytes or more"_s};
    // A hash of 32 bytes takes 44 base64 characters. Without the last 4 there are 40, which still
    // decode, but to 30 bytes.
    QTest::newRow("a hash cut short") << anna.left(anna.size() - 4) << QStringList{}
                                      << QStringList{u"line 1: the hash is not base64 of 32 bytes"_s};
    // The first entry of a name stays in force and the later one is reported. OperatorLine gives
    // no line feed, so one is put between the two.
    QTest::newRow("a name twice") << anna + u'\n' + anna << QStringList{u"Anna"_s}
                                  << QStringList{u"line 2: \"Anna\" named again"_s};
}

void tst_WebPieces::operatorsFile()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const OperatorsParse parse = ParseOperators(text);
    QStringList parsed;
    for (const OperatorEntry &entry : parse.operators) {
        parsed.append(entry.name);
    }
    // Names are compared as a list, so the order of the file must be kept as well.
    QCOMPARE(parsed, names);
    QTEST(parse.problems, "problems");
}

void tst_WebPieces::operatorAddedOrReplaced()
{
    const OperatorEntry anna = MakeOperator(u"Anna"_s, u"one"_s, "saltsalt"_ba, 10);
    const OperatorEntry ben = MakeOperator(u"Ben"_s, u"two"_s, "saltsalt"_ba, 10);
    // WithOperator takes the text of a file and returns the new text. A new operator goes at the
    // end, closed with a line feed, and the comment line stays.
    const QString file = WithOperator(u"# who may take\n"_s, anna);
    QCOMPARE(file, u"# who may take\n"_s + OperatorLine(anna) + u'\n');
    const OperatorEntry anew = MakeOperator(u"Anna"_s, u"three"_s, "newsalt!"_ba, 10);
    // Ben is appended first, so replacing Anna afterwards shows that her line changes where it
    // stands: she stays ahead of Ben and is not added a second time.
    const QString changed = WithOperator(WithOperator(file, ben), anew);
    QCOMPARE(changed, u"# who may take\n%1\n%2\n"_s.arg(OperatorLine(anew), OperatorLine(ben)));
    // Reading the text back must give equal entries, so writing and parsing agree on the format.
    QCOMPARE(ParseOperators(changed).operators, (QList<OperatorEntry>{anew, ben}));
    // Nothing of the password is in the file.
    QVERIFY(!changed.contains(u"three"_s));
}

// A fixed published result pins the algorithm. Hashes already stored in an operators file match
// only as long as the same password, salt and iterations give the same bytes.
void tst_WebPieces::passwordHash()
{
    // RFC 6070's PBKDF2 example, with HMAC-SHA256.
    QCOMPARE(PasswordHash(u"password"_s, "salt"_ba, 1).toHex(),
             "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"_ba);
    // PasswordMatches gets just the entry and the typed password, so the salt and the iterations
    // come from the entry. Operators with different iteration counts can therefore stand in one
    // file.
    const OperatorEntry anna = MakeOperator(u"Anna"_s, u"correct horse"_s, "saltsalt"_ba, 100);
    QVERIFY(PasswordMatches(anna, u"correct horse"_s));
    QVERIFY(!PasswordMatches(anna, u"correct hors"_s));
    QVERIFY(!PasswordMatches(anna, QString()));
    // Names are compared with case: "Anna" is found and "anna" is not.
    QCOMPARE(FindOperator({anna}, u"Anna"_s), anna);
    QVERIFY(!FindOperator({anna}, u"anna"_s));
}

void tst_WebPieces::operatorNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");

    // An empty problem means that the name can be used.
    QTest::newRow("plain") << u"Anna Berg"_s << QString();
    QTest::newRow("empty") << QString() << u"the name is empty"_s;
    // 64 characters are the most allowed, so 65 is the first length refused.
    QTest::newRow("65 characters") << QString(65, u'a') << u"the name is longer than 64 characters"_s;
    // The colon separates the fields of an operator line and a line feed ends it, so a name with
    // either could not be read back from the file.
    QTest::newRow("a colon") << u"a:b"_s << u"the name has a \":\" or a control character"_s;
    QTest::newRow("a line feed") << u"a\nb"_s << u"the name has a \":\" or a control character"_s;
}

void tst_WebPieces::operatorNames()
{
    QFETCH(QString, name);
    QTEST(OperatorNameProblem(name), "problem");
}

void tst_WebPieces::sessionCookie_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("id");

    QTest::newRow("alone") << "vorn6_session=abc"_ba
                           << "abc"_ba;
    QTest::newRow("among others") << "theme=dark; vorn6_session=abc; x=1"_ba
                                  << "abc"_ba;
    // The whole cookie name must match. A plain search for the text would find it inside the
    // longer name and return "abc".
    QTest::newRow("a longer name") << "xvorn6_session=abc"_ba << QByteArray();
    QTest::newRow("empty value") << "vorn6_session="_ba << QByteArray();
    QTest::newRow("no cookie") << QByteArray() << QByteArray();
}

void tst_WebPieces::sessionCookie()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, id);
    // No cookie and an empty value look alike here, because value_or turns a missing id into empty
    // bytes.
    QCOMPARE(SessionIdFromCookies(header).value_or(QByteArray()), id);
    // The lifetime is given in milliseconds while Max-Age counts seconds: 90000 becomes 90. The
    // last argument adds Secure and changes nothing else.
    QCOMPARE(SessionCookie("abc"_ba, 90000, false),
             "vorn6_session=abc; Max-Age=90; Path=/; HttpOnly; SameSite=Strict"_ba);
    QCOMPARE(SessionCookie("abc"_ba, 90000, true),
             "vorn6_session=abc; Max-Age=90; Path=/; HttpOnly; SameSite=Strict; Secure"_ba);
    // Max-Age=0 makes the browser drop the cookie. The path must be the one it was set with, or
    // the browser would keep the old cookie beside this one.
    QCOMPARE(EndedSessionCookie(false), "vorn6_session=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict"_ba);
}

void tst_WebPieces::sessionChecks_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<SessionRefusal>("refusal");

    // The session under test expires at 1000, so 999 is the last millisecond at which it is good.
    QTest::newRow("session and token") << "id1"_ba
                                       << "token1"_ba << qint64(999) << SessionRefusal::None;
    QTest::newRow("no cookie") << QByteArray() << "token1"_ba << qint64(10) << SessionRefusal::NoSession;
    QTest::newRow("an unknown session") << "id2"_ba
                                        << "token1"_ba << qint64(10) << SessionRefusal::NoSession;
    QTest::newRow("no token") << "id1"_ba << QByteArray() << qint64(10) << SessionRefusal::WrongToken;
    QTest::newRow("a wrong token") << "id1"_ba
                                   << "token2"_ba << qint64(10) << SessionRefusal::WrongToken;
    // The beginning of the right token is not enough; the length has to agree too.
    QTest::newRow("a token cut short") << "id1"_ba
                                       << "token"_ba << qint64(10) << SessionRefusal::WrongToken;
    // Expiry includes its own millisecond: at exactly 1000 the session is over, although the token
    // is right.
    QTest::newRow("expired") << "id1"_ba
                             << "token1"_ba << qint64(1000) << SessionRefusal::Expired;
    // The request names id2, which is not in the table, hence NoSession. The id1 session expired
    // an hour before, and the size check below expects it to be gone although nobody asked for it.
    QTest::newRow("expired an hour ago")
        << "id2"_ba
        << "token1"_ba << qint64(1000 + 3600 * 1000) << SessionRefusal::NoSession;
}

void tst_WebPieces::sessionChecks()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, token);
    QFETCH(qint64, now);
    SessionTable sessions;
    sessions.start("id1"_ba, {u"Anna"_s, "token1"_ba, 1000});
    // An empty id in the row stands for a request without the cookie, which check and find take as
    // an empty optional.
    const std::optional<QByteArray> cookie = id.isEmpty() ? std::nullopt : std::optional(id);
    // check has to come before find: it reports an expired session as Expired just once, and that
    // answer is what the row compares.
    const SessionTable::Check checked = sessions.check(cookie, token, now);
    QTEST(checked.refusal, "refusal");
    // The session is named also when it is refused, for the log.
    QCOMPARE(checked.session.has_value(), id == "id1");
    // find takes no token, so the rows with a missing or wrong token still find the session.
    // Before 1000 the id alone decides.
    QCOMPARE(sessions.find(cookie, now).has_value(), id == "id1" && now < 1000);
    // An expired session is told once, then gone.
    QCOMPARE(sessions.size(), now >= 1000 ? 0 : 1);
}

void tst_WebPieces::sessionsAreBounded()
{
    SessionTable sessions;
    // Expiry times rise with k, so session "0" is the first to expire and the one that has to make
    // room.
    for (qsizetype k = 0; k < MaxSessions; ++k) {
        sessions.start(QByteArray::number(k), {u"Anna"_s, "token"_ba, 1000 + k});
    }
    // The table is full at this point. start still accepts the session and drops an old one, so
    // the size stays at MaxSessions.
    sessions.start("new"_ba, {u"Ben"_s, "token"_ba, 5000});
    QCOMPARE(sessions.size(), MaxSessions);
    // The one that expires first went.
    QVERIFY(!sessions.find(std::optional("0"_ba), 10));
    // At time 10 nothing has expired, so "0" can be missing only because it was dropped. Finding
    // "1" shows that no more than one went.
    QVERIFY(sessions.find(std::optional("1"_ba), 10));
    QCOMPARE(sessions.find(std::optional("new"_ba), 10)->operatorName, u"Ben"_s);
}

void tst_WebPieces::signInLimit()
{
    SignInLimiter limiter;
    const QString here = u"192.0.2.7"_s;
    // Four wrong passwords are let through. wrongPassword returns whether this one starts a block,
    // and it is false for all four.
    for (int k = 0; k < 4; ++k) {
        QVERIFY(!limiter.wrongPassword(here, 1000 + k));
        QVERIFY(!limiter.blocked(here, 1000 + k));
    }
    // The fifth wrong password, at 2000, returns true and starts the block.
    QVERIFY(limiter.wrongPassword(here, 2000));
    QVERIFY(limiter.blocked(here, 2000));
    // The block covers SignInBlockMs milliseconds counted from the fifth attempt. It still holds
    // one millisecond before the end and is over exactly at the end.
    QVERIFY(limiter.blocked(here, 2000 + SignInBlockMs - 1));
    // Attempts are counted for each address apart, so a neighbour is not shut out.
    QVERIFY(!limiter.blocked(u"192.0.2.8"_s, 2000));
    QVERIFY(!limiter.blocked(here, 2000 + SignInBlockMs));

    // Wrong passwords older than a minute do not count; a sign-in clears them.
    for (int k = 0; k < 4; ++k) {
        limiter.wrongPassword(here, 100000);
    }
    // This would be the fifth attempt, but the four at 100000 have just grown too old to count, so
    // it starts again at one.
    QVERIFY(!limiter.wrongPassword(here, 100000 + SignInBlockMs));
    // Two attempts count now. Were they not cleared by signedIn, the third pass of the loop below
    // would be the fifth attempt and return true.
    limiter.wrongPassword(here, 100001 + SignInBlockMs);
    limiter.signedIn(here);
    for (int k = 0; k < 4; ++k) {
        QVERIFY(!limiter.wrongPassword(here, 100002 + SignInBlockMs));
    }
}

void tst_WebPieces::requestSizes_data()
{
    // One entry is one piece of data as it comes from the connection. The pieces need not end
    // where a request or a header ends.
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<RequestSizeGuard::Verdict>("verdict");

    using Verdict = RequestSizeGuard::Verdict;
    const QByteArray post = "POST /api/v1/take HTTP/1.1\r\nHost: x\r\nContent-Length: %1\r\n\r\n"_ba;
    // Builds a request whose Content-Length agrees with its body. QByteArray has no arg(), so the
    // %1 is filled in by replace().
    const auto withBody = [&post](qsizetype size) {
        return QByteArray(post).replace("%1", QByteArray::number(size)) + QByteArray(size, 'x');
    };
    QTest::newRow("a GET") << QByteArrayList{"GET / HTTP/1.1\r\nHost: x\r\n\r\n"_ba} << Verdict::Pass;
    // The limit itself is still allowed; one byte more is not.
    QTest::newRow("a body of 16 KiB") << QByteArrayList{withBody(MaxRequestBodyBytes)} << Verdict::Pass;
    // Just the first 200 bytes are fed: the headers and the start of the body. The announced
    // length must be enough to refuse, without waiting for the rest.
    QTest::newRow("a body of 16 KiB and one byte")
        << QByteArrayList{withBody(MaxRequestBodyBytes + 1).left(200)} << Verdict::TooLarge;
    // Header names are matched without case, and the extra blank before the number is skipped.
    QTest::newRow("content-length in lower case")
        << QByteArrayList{"POST / HTTP/1.1\r\ncontent-length:  99999\r\n\r\n"_ba} << Verdict::TooLarge;
    // A length that cannot be read in full is refused as too large; the 12 in front of the x is
    // not used.
    QTest::newRow("a length that is no number")
        << QByteArrayList{"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n"_ba} << Verdict::TooLarge;
    // A chunked body does not tell its size beforehand, so there is nothing to hold against the
    // limit and the verdict asks for a length.
    QTest::newRow("chunked") << QByteArrayList{"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"_ba}
                             << Verdict::LengthRequired;
    // The headers are bounded too, or a request that never sends the blank line could make the
    // guard wait and collect without end.
    QTest::newRow("headers without end")
        << QByteArrayList{"GET / HTTP/1.1\r\nX: "_ba + QByteArray(20000, 'a')} << Verdict::TooLarge;
    // The pieces break inside a header name and between CR and LF. The guard must keep the
    // unfinished headers from one feed to the next to see the 20000.
    QTest::newRow("headers over three writes")
        << QByteArrayList{"POST / HTTP/1.1\r\nConte"_ba, "nt-Length: 20000\r"_ba, "\n\r\n"_ba}
        << Verdict::TooLarge;
    // Both requests come in one piece. The guard has to count off exactly 100 body bytes to find
    // where the second one begins.
    QTest::newRow("the second request of a connection")
        << QByteArrayList{withBody(100) + withBody(MaxRequestBodyBytes + 1).left(100)} << Verdict::TooLarge;
    // The body ends with the second piece, so the GET must be read as a new request. The first
    // piece holds the headers as well, so its 5000 bytes are not all body.
    QTest::newRow("a body in pieces, then a GET")
        << QByteArrayList{withBody(MaxRequestBodyBytes).left(5000), withBody(MaxRequestBodyBytes).mid(5000),
                          "GET / HTTP/1.1\r\n\r\n"_ba}
        << Verdict::Pass;
    // After the upgrade the bytes are frames and not HTTP. Read as headers, 40000 bytes without a
    // blank line would be too large.
    QTest::newRow("WebSocket frames after the upgrade")
        << QByteArrayList{"GET /api/v1/events?x=1 HTTP/1.1\r\nUpgrade: WebSocket\r\n\r\n"_ba,
                          QByteArray(40000, 'x')}
        << Verdict::WebSocket;
    // An upgrade to something other than WebSocket gives no verdict of its own, yet the 40000
    // bytes after it must pass as well.
    QTest::newRow("another upgrade") << QByteArrayList{"GET / HTTP/1.1\r\nUpgrade: h2c\r\n\r\n"_ba,
                                                       QByteArray(40000, 'x')}
                                     << Verdict::Pass;
}

void tst_WebPieces::requestSizes()
{
    QFETCH(QByteArrayList, writes);
    // The guard remembers where it is in the stream, so one guard serves all the pieces of one
    // connection, in order.
    RequestSizeGuard guard;
    // The first verdict that is not Pass; what comes after an upgrade passes unwatched.
    RequestSizeGuard::Verdict verdict = RequestSizeGuard::Verdict::Pass;
    for (const QByteArray &bytes : writes) {
        const RequestSizeGuard::Verdict now = guard.feed(bytes);
        if (verdict == RequestSizeGuard::Verdict::Pass) {
            verdict = now;
        } else if (verdict == RequestSizeGuard::Verdict::WebSocket) {
            QCOMPARE(now, RequestSizeGuard::Verdict::Pass);
        }
    }
    QTEST(verdict, "verdict");
    // The target comes without its query: "/api/v1/events?x=1" gives "/api/v1/events". It stays
    // empty unless the upgrade was to WebSocket.
    QCOMPARE(guard.upgradeTarget(),
             verdict == RequestSizeGuard::Verdict::WebSocket ? "/api/v1/events"_ba : QByteArray());
}

void tst_WebPieces::takeBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("problem");

    QTest::newRow("a take") << R"({"output": 3, "input": 2})"_ba << 3 << 2 << QString();
    // Input 0 takes the source away from an output, which is why inputs start at 0 and outputs at
    // 1.
    QTest::newRow("Unassigned") << R"({"output": 1, "input": 0})"_ba << 1 << 0 << QString();
    QTest::newRow("not JSON") << "output=3"_ba << 0 << 0 << u"bad JSON: illegal value at byte 1"_s;
    // The text is 13 bytes long, so the position given is its end, where the parser ran out of
    // input.
    QTest::newRow("cut short") << R"({"output": 3,)"_ba << 0 << 0
                               << u"bad JSON: unterminated object at byte 13"_s;
    QTest::newRow("an array") << "[3, 2]"_ba << 0 << 0 << u"bad JSON: not an object"_s;
    // When a row expects a problem, its two numbers are placeholders: there is no take to compare
    // them with.
    QTest::newRow("output 0") << R"({"output": 0, "input": 2})"_ba << 0 << 0
                              << u"\"output\" must be a whole number from 1 to 3"_s;
    QTest::newRow("input beyond") << R"({"output": 1, "input": 3})"_ba << 0 << 0
                                  << u"\"input\" must be a whole number from 0 to 2"_s;
    // A fraction is refused and not rounded, and a number written as text is not converted.
    QTest::newRow("a fraction") << R"({"output": 1.5, "input": 1})"_ba << 0 << 0
                                << u"\"output\" must be a whole number from 1 to 3"_s;
    QTest::newRow("a text") << R"({"output": "1", "input": 1})"_ba << 0 << 0
                            << u"\"output\" must be a whole number from 1 to 3"_s;
    // A missing key gets the same message as a value out of range.
    QTest::newRow("no input") << R"({"output": 1})"_ba << 0 << 0
                              << u"\"input\" must be a whole number from 0 to 2"_s;
}

void tst_WebPieces::takeBody()
{
    QFETCH(QByteArray, body);
    QFETCH(int, output);
    QFETCH(int, input);
    QFETCH(QString, problem);
    // With 3 outputs and 2 inputs the messages must name the ranges 1 to 3 and 0 to 2.
    const TakeBody parsed = ParseTakeBody(body, 3, 2);
    QCOMPARE(parsed.problem, problem);
    // Either there is a take or there is a problem, never both and never neither.
    QCOMPARE(parsed.take.has_value(), problem.isEmpty());
    if (parsed.take) {
        QCOMPARE(*parsed.take, (RouteTake{output, input}));
    }
}

void tst_WebPieces::signInBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");

    QTest::newRow("name and password")
        << R"({"name": "Anna", "password": "pw"})"_ba << u"Anna"_s << QString();
    // The name is valid here but comes back empty: a refused body hands over no part of what it
    // held.
    QTest::newRow("no password") << R"({"name": "Anna"})"_ba << QString()
                                 << u"\"name\" and \"password\" must be texts"_s;
    QTest::newRow("bad JSON") << "{"_ba << QString() << u"bad JSON: unterminated object at byte 1"_s;
}

void tst_WebPieces::signInBody()
{
    QFETCH(QByteArray, body);
    const SignInBody parsed = ParseSignInBody(body);
    QTEST(parsed.name, "name");
    QTEST(parsed.problem, "problem");
}

// The main function made here runs a QCoreApplication, so the tests need no display. The moc file
// is included because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_WebPieces)
#include "tst_web_pieces.moc"
