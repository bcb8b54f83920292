#include "support/window_fixture.h"
#include "window/app/shape_lamp.h"
#include "window/link/frm_verbose.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// Notes the colour of every drawing of a lamp.
class LampPaints final : public QObject
{
public:
    LampPaints(ShapeLamp *lamp, QList<QColor> &drawn) : QObject(lamp), m_lamp(lamp), m_drawn(drawn)
    {
        lamp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_lamp && event->type() == QEvent::Paint) {
            m_drawn.append(m_lamp->fillColour());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ShapeLamp *m_lamp;
    QList<QColor> &m_drawn;
};

} // namespace

// The command/answer exchange over the real serial port, against a simulator that
// answers every line.
class tst_Transport : public QObject
{
    Q_OBJECT

private slots:
    void commandGoesOutWithCrLf_data();
    void commandGoesOutWithCrLf();
    void answerIsCollectedUpToTheDot();
    void lampsLightAndReset();
    void consoleShowsLatestExchange();
};

void tst_Transport::commandGoesOutWithCrLf_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("logged");
    QTest::newRow("route command") << "Map 3 4 1 2"
                                   << "Map 3 4 1 2\\r\\n";
    QTest::newRow("empty command") << ""
                                   << "\\r\\n";
    QTest::newRow("leading CR is a line of its own") << "\rVER"
                                                     << "\\r|VER\\r\\n";
}

void tst_Transport::commandGoesOutWithCrLf()
{
    QFETCH(QString, command);
    QFETCH(QString, logged);
    WindowFixture h({});
    QVERIFY(h.port.open());
    QVERIFY(h.w().SendCommand(command));
    QCOMPARE(h.sim.receivedLines().join(u'|'), logged);
}

void tst_Transport::answerIsCollectedUpToTheDot()
{
    WindowFixture h({});
    QVERIFY(h.port.open());
    h.w().lblError->setText(QStringLiteral("Comm Error!"));
    QVERIFY(h.w().SendCommand(QStringLiteral("VER")));
    QVERIFY(h.w().IBuffer.startsWith(QLatin1String("VER\r\n")));
    QVERIFY(h.w().IBuffer.endsWith(QLatin1String("\r\n.")));
    QVERIFY(h.w().Response.contains(QLatin1String("MAIN")));
    QCOMPARE(h.w().Response, h.w().IBuffer.section(QLatin1String("\r\n"), 1, 1));
    QCOMPARE(h.w().lblError->text(), QString());

    // Each answer belongs to its own command.
    QVERIFY(h.w().SendCommand(QStringLiteral("RawMap 1")));
    QCOMPARE(h.w().IBuffer, QStringLiteral("RawMap 1\r\n[0][0][0][0][0][0][0][0]\r\n."));
    QCOMPARE(h.w().Response, QStringLiteral("[0][0][0][0][0][0][0][0]"));
}

void tst_Transport::lampsLightAndReset()
{
    WindowFixture h({});
    QVERIFY(h.port.open() && h.show());
    frmVorn6Main &w = h.w();
    // The colours the TX lamp was drawn in; no event runs inside the exchange, so a drawing
    // seen when it returns was made before its wait.
    QList<QColor> drawn;
    LampPaints paints(w.Shape1, drawn);
    QVERIFY(w.SendCommand(QStringLiteral("VER")));
    QCOMPARE(drawn, QList<QColor>{Colours::Red});
    // TX is still red, RX has not lit yet.
    QCOMPARE(w.Shape1->fillColour(), Colours::Red);
    QVERIFY(w.Shape2->fillColour() != Colours::Red);
    QTRY_COMPARE(w.Shape2->fillColour(), Colours::Red);
    QTRY_COMPARE(w.Shape1->fillColour(), Colours::Green);
    QTRY_COMPARE(w.Shape2->fillColour(), Colours::Green);
    QVERIFY(!w.Timer2->isActive());
    QVERIFY(!w.Timer4->isActive());
}

void tst_Transport::consoleShowsLatestExchange()
{
    WindowFixture h({});
    QVERIFY(h.port.open());
    frmVorn6Main &w = h.w();
    w.Verbose = new frmVerbose(w);
    QVERIFY(w.SendCommand(QStringLiteral("VER")));
    QCOMPARE(w.Verbose->txtIBuffer->toPlainText(), QString());

    w.Check2->setChecked(true);
    QVERIFY(w.SendCommand(QStringLiteral("GetMap 3  4")));
    const QString shown = w.Verbose->txtIBuffer->toPlainText();
    const QString expected = w.IBuffer;
    // The box shows the time of day, a line break, and the raw answer of this exchange only.
    QVERIFY2(shown.endsWith(QString(expected).replace(QLatin1String("\r\n"), QLatin1String("\n"))),
             qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1String("VER")));
    QVERIFY(!shown.startsWith(QLatin1String("GetMap")));
}

QTEST_MAIN(tst_Transport)
#include "tst_transport.moc"
