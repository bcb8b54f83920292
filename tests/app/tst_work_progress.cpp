#include "support/test_files.h"
#include "support/window_fixture.h"

#include "widgets/busy_progress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The bar beside "Downloading n" and "Mapping n": its value and length during a paced
// reading and a load, drawn ten times a second at most.
class tst_WorkProgress : public QObject
{
    Q_OBJECT

private slots:
    void readingOfKnownLength();
    void load();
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

} // namespace

// The first reading does not know the table's length; the next one knows it from the
// first, at the device's pace of 9600 baud.
void tst_WorkProgress::readingOfKnownLength()
{
    QTemporaryDir files;
    const QString table = files.filePath(u"device.vn6"_s);
    QVERIFY(writeBytes(table, tableOf(Entries)));
    WindowFixture h(StudioConfig(), {u"--table"_s, table, u"--baud"_s, u"9600"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    QList<Seen> seen;
    connect(&w, &frmVorn6Main::tableEntryRead, this, [&w, &seen](int n) {
        seen.append({n, w.prgWork->value(), w.prgWork->maximum(), w.prgWork->isVisible(), w.prgWork->text()});
    });
    w.SyncWithVornSix();
    QCOMPARE(seen.size(), Entries);
    QCOMPARE(seen.last().maximum, 1);
    QCOMPARE(seen.last().value, 0);
    QVERIFY(!w.prgWork->isVisible());

    seen.clear();
    QElapsedTimer reading;
    reading.start();
    w.SyncWithVornSix();
    const qint64 elapsed = reading.elapsed();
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
}

// Offline a load sends nothing and lets no event run: the bar is drawn all the same, to its
// last record.
void tst_WorkProgress::load()
{
    QTemporaryDir files;
    const QString file = files.filePath(u"studio.vn6"_s);
    constexpr int Records = 300;
    QVERIFY(writeBytes(file, tableOf(Records)));
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    QList<Seen> seen;
    connect(&w, &frmVorn6Main::loadRecordSent, this, [&w, &seen](int k, int total) {
        QCOMPARE(total, Records);
        seen.append({k, w.prgWork->value(), w.prgWork->maximum(), w.prgWork->isVisible(), w.prgWork->text()});
    });
    QElapsedTimer loading;
    loading.start();
    QVERIFY(w.LoadMatrixMappings(file, u"Full"_s));
    const qint64 elapsed = loading.elapsed();
    QCOMPARE(seen.size(), Records);
    QVERIFY(seen.first().shown);
    QCOMPARE(seen.first().maximum, Records);
    QCOMPARE(seen.last().value, Records);
    QVERIFY2(seen.last().text.contains(u'%') || seen.last().text.contains(u"left"_s),
             qPrintable(seen.last().text));
    QVERIFY2(w.prgWork->drawings() <= elapsed / 100 + 2,
             qPrintable(u"%1 drawings in %2 ms"_s.arg(w.prgWork->drawings()).arg(elapsed)));
    QVERIFY(!w.prgWork->isVisible());
}

QTEST_MAIN(tst_WorkProgress)
#include "tst_work_progress.moc"
