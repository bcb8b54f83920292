/*
 * Runs GoOnline() against a simulator that stays silent, with the operator's replies queued
 * beforehand in the order the boxes will ask for them. The failed attempt is then checked from
 * three sides: the lines the simulator logged, the boxes shown, and the state the window is left
 * in.
 */
#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// No answer to the probe: the retry question, and the way into offline work.
class tst_GoingOffline : public QObject
{
    Q_OBJECT

private slots:
    void retryTwiceThenGiveUp();
};

void tst_GoingOffline::retryTwiceThenGiveUp()
{
    WindowFixture h({u"System=S"_s, u"CommPort=3"_s}, {u"--silent"_s}, ShortWaitTimes);
    QVERIFY(h.readConfig());
    QVERIFY(h.port.open());
    h.dialogs.answer(MsgAnswer::Yes);
    h.dialogs.answer(MsgAnswer::Yes);
    h.dialogs.answer(MsgAnswer::No);
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!h.w().GoOnline());

    // One probe puts three lines on the wire: an empty command, a lone CR and VER. The first try
    // plus the two Yes replies make three probes, so nine lines; the No sends nothing more.
    QCOMPARE(h.sim.receivedLines(), (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r"_s,
                                                 u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s}));
    const QList<MessageBoxRequest> &shown = h.dialogs.shown();
    QCOMPARE(shown.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(shown[i].text, QStringLiteral("No Communications to Tally system\r\nDo you want to retry?"));
        QCOMPARE(shown[i].title, QStringLiteral("Communication Error"));
        QCOMPARE(shown[i].buttons, MsgButtons::YesNo);
        QCOMPARE(shown[i].icon, MsgIcon::None);
    }
    QCOMPARE(shown[3].text, QStringLiteral("Going To Offline Mode"));
    QCOMPARE(shown[3].title, QStringLiteral("Communication Error"));
    QCOMPARE(shown[3].buttons, MsgButtons::Ok);
    QCOMPARE(shown[3].icon, MsgIcon::None);

    frmVorn6Main &w = h.w();
    QVERIFY(!w.Online);
    QCOMPARE(w.lblError->text(), QString());
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("OFFLINE"));
    QCOMPARE(BackColour(w.cmdOnline), Colours::LightRed);
    QVERIFY(!w.cmdTest->isEnabled());
    QCOMPARE(w.MainCPUVersion, QString());
    // No version was read, so the text begins with the separator's three spaces; the 3 comes from
    // CommPort=3.
    QCOMPARE(w.InfoString, QStringLiteral("   V 7. 4   S   Com 3"));
}

QTEST_MAIN(tst_GoingOffline)
#include "tst_going_offline.moc"
