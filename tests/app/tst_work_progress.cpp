#include "support/test_files.h"
#include "support/window_fixture.h"

#include "core/common/number_text.h"
#include "window/widgets/busy_progress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The bar beside "Downloading n" and "Mapping n": its value and length during a paced reading
// and a paced load, drawn ten times a second at most; and the caption itself.
class tst_WorkProgress : public QObject
{
    Q_OBJECT

private slots:
    void readings();
    void load();
    void captionDrawnTenTimesASecond_data();
    void captionDrawnTenTimesASecond();
};

namespace {

constexpr int Entries = 40;

QByteArray tableOf(int entries)
{
    QByteArray table;
    for (int k = 1; k <= entries; ++k) {
        table += "[3][" + QByteArray::number(k + 3) + "][1][1][1][0][0][0]\r\n";
    }
    return table;
}

struct Seen
{
    int step;
    int value;
    int maximum;
    bool shown;
    QString text;
};

QList<Seen> seenDuringReading(frmVorn6Main &w, qint64 *elapsed = nullptr)
{
    QList<Seen> seen;
    const QMetaObject::Connection watch =
        QObject::connect(&w, &frmVorn6Main::tableEntryRead, &w, [&w, &seen](int n) {
            seen.append(
                {n, w.prgWork->value(), w.prgWork->maximum(), w.prgWork->isVisible(), w.prgWork->text()});
        });
    QElapsedTimer reading;
    reading.start();
    w.SyncWithVornSix();
    if (elapsed != nullptr) {
        *elapsed = reading.elapsed();
    }
    QObject::disconnect(watch);
    return seen;
}

// The texts the caption was drawn with.
class CaptionPaints final : public QObject
{
public:
    explicit CaptionPaints(QLabel *caption) : QObject(caption), m_caption(caption)
    {
        caption->installEventFilter(this);
    }
    QStringList drawn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_caption && event->type() == QEvent::Paint) {
            drawn.append(m_caption->text());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *m_caption;
};

} // namespace

// The first reading does not know the table's length; the next one takes it from the
// first, at the device's pace of 9600 baud; one that finds the table grown no longer
// claims to know it.
void tst_WorkProgress::readings()
{
    QTemporaryDir files;
    const QString table = files.filePath(u"device.vn6"_s);
    QVERIFY(writeBytes(table, tableOf(Entries)));
    WindowFixture h(StudioConfig(), {u"--table"_s, table, u"--baud"_s, u"9600"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();

    QList<Seen> seen = seenDuringReading(w);
    QCOMPARE(seen.size(), Entries);
    QVERIFY(seen.last().shown);
    QCOMPARE(seen.last().maximum, 1);
    QCOMPARE(seen.last().value, 0);
    QVERIFY(!w.prgWork->isVisible());

    qint64 elapsed = 0;
    seen = seenDuringReading(w, &elapsed);
    QCOMPARE(seen.size(), Entries);
    int before = 0;
    for (const Seen &s : std::as_const(seen)) {
        QVERIFY(s.shown);
        QCOMPARE(s.maximum, Entries);
        QVERIFY2(s.value >= before && s.value <= s.step,
                 qPrintable(u"entry %1: %2"_s.arg(s.step).arg(s.value)));
        before = s.value;
    }
    QCOMPARE(seen.last().value, Entries);
    QVERIFY2(seen.last().text.contains(u"0:00"_s), qPrintable(seen.last().text));
    QVERIFY2(seen.at(Entries / 2).value > 0, "drawn before the end");
    // The first entry and every tenth of a second after it, and the last.
    QVERIFY2(w.prgWork->drawings() <= elapsed / 100 + 2,
             qPrintable(u"%1 drawings in %2 ms"_s.arg(w.prgWork->drawings()).arg(elapsed)));
    QVERIFY(!w.prgWork->isVisible());
    QVERIFY(w.lblTallyOutputs->isVisible());

    // A route for an output the table did not have adds an entry.
    QVERIFY(w.SetMapping(3, 60, 1, 1).taken);
    seen = seenDuringReading(w);
    QCOMPARE(seen.size(), Entries + 1);
    QCOMPARE(seen.at(Entries - 1).value, Entries);
    QCOMPARE(seen.last().maximum, 1);
    QCOMPARE(seen.last().text, QString::number(Entries + 1));
}

// A partial load of 40 records at 9600 baud, its bar looked at while it is shown.
void tst_WorkProgress::load()
{
    QTemporaryDir files;
    const QString file = files.filePath(u"part.vn6"_s);
    QVERIFY(writeBytes(file, tableOf(Entries)));
    WindowFixture h(StudioConfig(), {u"--baud"_s, u"9600"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    QList<Seen> seen;
    QTimer look;
    look.setInterval(20);
    // Events also run before the first record and after the last, with the bar not shown.
    connect(&look, &QTimer::timeout, this, [&w, &seen] {
        if (w.prgWork->isVisible()) {
            seen.append({0, w.prgWork->value(), w.prgWork->maximum(), true, w.prgWork->text()});
        }
    });
    look.start();
    QElapsedTimer loading;
    loading.start();
    QVERIFY(w.LoadMatrixMappings(file, u"Part"_s));
    const qint64 elapsed = loading.elapsed();
    look.stop();
    QCOMPARE(h.sim.linesSinceMark().size(), Entries);
    QVERIFY2(seen.size() >= 5, qPrintable(QString::number(seen.size())));
    int before = 0;
    for (const Seen &s : std::as_const(seen)) {
        QCOMPARE(s.maximum, Entries);
        QVERIFY(s.value >= before);
        before = s.value;
    }
    QVERIFY2(std::any_of(seen.cbegin(), seen.cend(),
                         [](const Seen &s) {
                             return s.value > 0 && s.value < Entries && s.text.contains(u"left"_s);
                         }),
             "drawn while the load ran");
    QCOMPARE(w.prgWork->value(), Entries);
    QVERIFY2(w.prgWork->drawings() <= elapsed / 100 + 2,
             qPrintable(u"%1 drawings in %2 ms"_s.arg(w.prgWork->drawings()).arg(elapsed)));
    QVERIFY(!w.prgWork->isVisible());
}

void tst_WorkProgress::captionDrawnTenTimesASecond_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("unpaced table reading") << true;
    QTest::newRow("offline load") << false;
}

// Drawing the count for every entry or record took far longer than the work itself; its
// text is still set every time, so it is right whenever it is drawn.
void tst_WorkProgress::captionDrawnTenTimesASecond()
{
    QFETCH(bool, reading);
    constexpr int Count = 999;
    QTemporaryDir files;
    const QString file = files.filePath(u"table.vn6"_s);
    QByteArray records;
    for (int k = 0; k < Count; ++k) {
        records +=
            QStringLiteral("[%1][%2][1][1][1][0][0][0]\r\n").arg(k / 100 + 3).arg(k % 100 + 1).toLatin1();
    }
    QVERIFY(writeBytes(file, records));
    WindowFixture h(StudioConfig(), reading ? QStringList{u"--table"_s, file} : QStringList{});
    QVERIFY(reading ? h.start(true) : h.readConfig());
    frmVorn6Main &w = h.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList wrong;
    const auto check = [&w, &wrong](const QString &expected) {
        if (w.lblDownloading->text() != expected) {
            wrong.append(w.lblDownloading->text() + u" for "_s + expected);
        }
    };
    const QMetaObject::Connection watch =
        reading ? connect(&w, &frmVorn6Main::tableEntryRead, this,
                          [&check](int n) { check(u"Downloading "_s + NumberText(n)); })
                : connect(&w.Session(), &TallySession::recordLoaded, this,
                          [&check](int done) { check(u"Mapping "_s + NumberText(done - 1)); });
    const CaptionPaints paints(w.lblDownloading);
    QElapsedTimer work;
    work.start();
    if (reading) {
        QVERIFY(w.GetAllRawMappings().complete());
    } else {
        QVERIFY(w.LoadMatrixMappings(file, u"Part"_s));
    }
    const qint64 elapsed = work.elapsed();
    disconnect(watch);

    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    QVERIFY(paints.drawn.contains(reading ? u"Downloading  1"_s : u"Mapping  0"_s));
    // The first count and one every tenth of a second after it; as often again where the bar,
    // drawn at the same rate, covers the caption's end.
    QVERIFY2(paints.drawn.size() <= 2 * (elapsed / 100 + 2),
             qPrintable(u"%1 drawings in %2 ms"_s.arg(paints.drawn.size()).arg(elapsed)));
}

QTEST_MAIN(tst_WorkProgress)
#include "tst_work_progress.moc"
