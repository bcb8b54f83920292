/*
 * Drives the service console of the main window with real key and mouse events against a simulated
 * device. Each test sets up its own WindowFixture, brings the line up, opens the console through
 * Check2, and then compares the widgets, the log box and the lines the device received. Those
 * lines are counted from a mark, so traffic before it does not enter the comparison. Unchecking
 * Check2 hides the console and keeps its contents, while closing the console's own window destroys
 * it; several tests rest on this difference.
 */
#include "support/window_fixture.h"

#include "window/link/frm_verbose.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The service console "Advanced": opening, hiding and closing it, and what it sends.
class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    void openHideReopen();
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, then the test
    // runs once for each row. Rename both together.
    void sendsExactlyAsTyped_data();
    void sendsExactlyAsTyped();
    void logsEveryExchange();
    void pastedLineBreakSendsNothing();
    void saysWhenNoWholeAnswerCame_data();
    void saysWhenNoWholeAnswerCame();
    void closeButtonClearsBox();
    void outlastsGoingOffline();
};

namespace {

const QStringList Keys{u"System=S"_s, u"Output 1=A,1,1"_s, u"Input 1=B,2,1"_s};

// The log box: the time of day, a line break, then the raw answer.
void verifyLog(frmVorn6Main &w, const QString &answerStart)
{
    const QString log = w.Verbose->txtIBuffer->toPlainText();
    const qsizetype lineEnd = log.indexOf(u'\n');
    // Rejects both a log without a line break (-1) and one whose first line is empty (0).
    QVERIFY2(lineEnd > 0, qPrintable(log));
    // Not anchored at its end, because a note may follow the time on the same line.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}")).match(log).hasMatch(),
             qPrintable(log));
    QVERIFY2(log.mid(lineEnd + 1).startsWith(answerStart), qPrintable(log));
    QVERIFY2(log.endsWith(u'.'), qPrintable(log));
}

} // namespace

void tst_Console::openHideReopen()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    frmVorn6Main &w = h.w();
    w.show();
    QTest::mouseClick(w.Check2, Qt::LeftButton);
    QVERIFY(w.Check2->isChecked());
    QVERIFY(w.Verbose);
    QVERIFY(w.Verbose->isVisible());
    QCOMPARE(w.Verbose->windowTitle(), QStringLiteral("Vorn 6 Advanced Config"));
    QCOMPARE(TextColour(w.Check2), Colours::Red);
    QTRY_VERIFY(w.Verbose->txtDirectCommand->hasFocus());
    // A QPointer turns null when its object is deleted, so the checks after the next click can
    // tell a hidden console from a destroyed one.
    const QPointer<frmVerbose> first = w.Verbose;
    w.Verbose->txtDirectCommand->setText(QStringLiteral("BITS 1"));

    QTest::mouseClick(w.Check2, Qt::LeftButton);
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QCOMPARE(TextColour(w.Check2), Colours::Black);
    QTRY_VERIFY(w.List1->hasFocus());

    QTest::mouseClick(w.Check2, Qt::LeftButton);
    // The same object comes back, and with it the text typed before hiding.
    QCOMPARE(w.Verbose, first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->txtDirectCommand->text(), QStringLiteral("BITS 1"));
    // Text left in the box, and opening or hiding the console, must send nothing.
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
}

void tst_Console::sendsExactlyAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");

    // The doubled backslashes are meant: the simulator reports a line end as the visible
    // characters \r\n, so that is what the expected lines hold.
    QTest::newRow("command") << "Uenable 3"
                             << "Uenable 3\\r\\n";
    QTest::newRow("blanks kept") << "  GSTAT  2 "
                                 << "  GSTAT  2 \\r\\n";
    QTest::newRow("empty") << ""
                           << "\\r\\n";
    QTest::newRow("unknown word") << "hello <b>"
                                  << "hello <b>\\r\\n";
}

void tst_Console::sendsExactlyAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().Check2->setChecked(true);
    frmVerbose &console = *h.w().Verbose;
    console.txtDirectCommand->setText(typed);
    // Return, Enter and the button must each send the line once, hence three equal lines below.
    // The box keeps its text after sending, so nothing is typed again in between.
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Return);
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Enter);
    QTest::mouseClick(console.cmdDirectCommand, Qt::LeftButton);
    QCOMPARE(h.sim.linesSinceMark(), (QStringList{line, line, line}));
    QCOMPARE(console.txtDirectCommand->text(), typed);
    // An empty command is echoed as a bare line break. Passing the empty string instead would
    // check nothing, since every text starts with it.
    verifyLog(h.w(), typed.isEmpty() ? QStringLiteral("\n") : typed);
}

// Commands of the main window show in the console too, and only the latest exchange.
void tst_Console::logsEveryExchange()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().Check2->setChecked(true);
    h.w().Verbose->txtDirectCommand->setText(QStringLiteral("BITS 1"));
    QTest::mouseClick(h.w().Verbose->cmdDirectCommand, Qt::LeftButton);
    QVERIFY(h.w().SendCommand(QStringLiteral("GetMap 1 1")));
    verifyLog(h.w(), QStringLiteral("GetMap 1 1"));
    QVERIFY(!h.w().Verbose->txtIBuffer->toPlainText().contains(QLatin1String("BITS")));
}

// "Init" pasted under another command would erase every route with no question.
void tst_Console::pastedLineBreakSendsNothing()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    frmVorn6Main &w = h.w();
    // Puts one route into the device's table, so that an "Init" slipping through would show as a
    // missing entry at the end. The mark after it keeps this line out of the later comparison.
    QVERIFY(w.SendCommand(u"Map 1 1 2 1"_s));
    h.mark();
    w.Check2->setChecked(true);
    QLineEdit *box = w.Verbose->txtDirectCommand;
    QGuiApplication::clipboard()->setText(u"GetMap 1 1\nInit"_s);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // Makes sure the break really reached the box; without it the rest would pass for the wrong
    // reason.
    QVERIFY(box->text().contains(u'\n'));

    QTest::keyClick(box, Qt::Key_Return);
    QTest::mouseClick(w.Verbose->cmdDirectCommand, Qt::LeftButton);

    QVERIFY(
        w.Verbose->txtIBuffer->toPlainText().startsWith(u"Not sent: the command box holds a line break"_s));
    // A refused line is not remembered. The "Map" above is absent too, as SendCommand() does not
    // add to the console's history.
    QVERIFY(w.ConsoleHistory().entries().isEmpty());
    // The next line the device gets is the next command: nothing of the paste came before it.
    QVERIFY(w.SendCommand(u"VER"_s));
    QCOMPARE(h.lines(), QStringList{u"VER\\r\\n"_s});
    // The entry begins with the four numbers of the "Map" command sent at the start.
    QCOMPARE(h.sim.tableEntries(), QStringList{u"[1][1][2][1][1][0][0][0]"_s});
}

void tst_Console::saysWhenNoWholeAnswerCame_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("note");
    QTest::newRow("silent") << "--silent"
                            << "no answer (time-out)";
    QTest::newRow("no dot") << "--partial"
                            << "incomplete answer (no \".\")";
}

void tst_Console::saysWhenNoWholeAnswerCame()
{
    QFETCH(QString, fault);
    QFETCH(QString, note);
    WindowFixture h(Keys, {fault}, ShortWaitTimes);
    // Only opens the line instead of calling goOnline(), because this device never gives a whole
    // answer.
    QVERIFY(h.readConfig() && h.openLine());
    h.w().Check2->setChecked(true);
    h.w().Verbose->txtDirectCommand->setText(u"VER"_s);
    QTest::mouseClick(h.w().Verbose->cmdDirectCommand, Qt::LeftButton);
    // The time of day, then what became of the answer.
    const QString log = h.w().Verbose->txtIBuffer->toPlainText();
    // For a silent device this leaves something like "19:20:01  no answer (time-out)". With no
    // line break, left(-1) returns the whole log.
    const QString firstLine = log.left(log.indexOf(u'\n')).remove(u'\r');
    QVERIFY2(QRegularExpression(u"^\\d{1,2}:\\d{2}:\\d{2}"_s).match(firstLine).hasMatch(), qPrintable(log));
    QVERIFY2(firstLine.endsWith(u"  "_s + note), qPrintable(log));
}

void tst_Console::closeButtonClearsBox()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().show();
    h.w().Check2->setChecked(true);
    h.w().Verbose->txtDirectCommand->setText(QStringLiteral("VER"));
    QTest::mouseClick(h.w().Verbose->cmdDirectCommand, Qt::LeftButton);
    QVERIFY(h.w().Verbose->close());
    QVERIFY(!h.w().Check2->isChecked());
    QCOMPARE(TextColour(h.w().Check2), Colours::Black);
    // The console goes away only some time after close() returns, so its disappearance has to be
    // waited for.
    QTRY_VERIFY(!h.w().Verbose);
    h.w().Check2->setChecked(true);
    QVERIFY(h.w().Verbose);
    QCOMPARE(h.w().Verbose->txtDirectCommand->text(), QString());
    QCOMPARE(h.w().Verbose->txtIBuffer->toPlainText(), QString());
}

void tst_Console::outlastsGoingOffline()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().Check2->setChecked(true);
    h.w().GoOffline();
    // Going offline locks the check box but leaves it checked and the console open, and a command
    // typed there still reaches the device. VER being the only line also shows that GoOffline()
    // sent nothing itself.
    QVERIFY(!h.w().Check2->isEnabled());
    QVERIFY(h.w().Check2->isChecked());
    QVERIFY(h.w().Verbose->isVisible());
    h.w().Verbose->txtDirectCommand->setText(QStringLiteral("VER"));
    QTest::mouseClick(h.w().Verbose->cmdDirectCommand, Qt::LeftButton);
    QCOMPARE(h.sim.linesSinceMark(), QStringList{u"VER\\r\\n"_s});
}

QTEST_MAIN(tst_Console)
#include "tst_console.moc"
