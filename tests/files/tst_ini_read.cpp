#include "support/window_harness.h"

#include <QTest>

// The configuration file read into the window: tables, counts, port and list rows.
class TestIniRead : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void tables();
    void refused_data();
    void refused();
    void portAndUnits_data();
    void portAndUnits();
    void commDevice_data();
    void commDevice();
    void syntax();
};

namespace {

QStringList rowsOf(const MultiColumnList *list)
{
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        rows.append(list->rowText(r));
    }
    return rows;
}

} // namespace

void TestIniRead::rows_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("outputRows");
    QTest::addColumn<QStringList>("inputRows");

    QTest::newRow("system only") << QStringList{"System=S"} << QStringList{} << QStringList{"0\tUnassigned"};
    QTest::newRow("gap ends the list")
        << QStringList{"System=S", "Output 1=A,1,1", "Output 2=B,1,2", "Output 3=C,1,3", "Output 5=E,1,5"}
        << QStringList{"A\t", "B\t", "C\t"} << QStringList{"0\tUnassigned"};
    QTest::newRow("empty value ends the list")
        << QStringList{"System=S", "Input 1=A,1,1", "Input 2=", "Input 3=C,1,3"} << QStringList{}
        << QStringList{"0\tUnassigned", "1\tA"};
    QTest::newRow("blank entries keep their row")
        << QStringList{"System=S",       "Output 1=A,1,1", "Output 2=Spare",  "Output 3=Spare,4",
                       "Output 4=D,2,2", "Input 1=Spare",  "Input 2=In 2,3,4"}
        << QStringList{"A\t", "\t", "\t", "D\t"} << QStringList{"0\tUnassigned", "1\t", "2\tIn 2"};
    QTest::newRow("key without blank is not found")
        << QStringList{"System=S", "Output1=A,1,1", "Output 2=B,1,2"} << QStringList{}
        << QStringList{"0\tUnassigned"};
    QTest::newRow("markup stays text")
        << QStringList{"System=S", "Output 1=<b>x</b>,1,1", "Input 1=<i>y</i>,2,2"}
        << QStringList{"<b>x</b>\t"} << QStringList{"0\tUnassigned", "1\t<i>y</i>"};
}

void TestIniRead::rows()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, outputRows);
    QFETCH(QStringList, inputRows);
    WindowHarness h(keys);
    QVERIFY(h.w().IniRead());
    QCOMPARE(rowsOf(h.w().List1), outputRows);
    QCOMPARE(rowsOf(h.w().list2), inputRows);
    QCOMPARE(rowsOf(h.w().list3), inputRows);
    QCOMPARE(int(h.w().OutputCount), outputRows.size());
    QCOMPARE(int(h.w().InputCount), inputRows.size() - 1);
}

void TestIniRead::tables()
{
    WindowHarness h({"System=Studio A", "Output 1=Cam 1, 2 , 3", "Output 2=Spare", "Output 3=Vt,4,5,6",
                     "Input 1=Desk,7,8", "Input 2=Mix, 40000 ,-2.5"});
    frmVorn6Main &w = h.w();
    w.OutMaps.set(2, QStringLiteral("[9][9][0][0][0][0][0][0]"));
    QVERIFY(w.IniRead());
    QCOMPARE(w.SystemName, QStringLiteral("Studio A"));
    QCOMPARE(w.OutNames.value(1), QStringLiteral("Cam 1"));
    QCOMPARE(w.OutUnits.value(1), int16_t(2));
    QCOMPARE(w.OutChannels.value(1), int16_t(3));
    QCOMPARE(w.OutNames.value(2), QString());
    QCOMPARE(w.OutUnits.value(2), int16_t(0));
    // A blank entry leaves its route text alone.
    QCOMPARE(w.OutMaps.value(2), QStringLiteral("[9][9][0][0][0][0][0][0]"));
    QCOMPARE(w.OutUnits.value(3), int16_t(4));
    QCOMPARE(w.OutChannels.value(3), int16_t(5));
    QCOMPARE(w.InNames.value(0), QStringLiteral("Unassigned"));
    QCOMPARE(w.InNames.value(1), QStringLiteral("Desk"));
    QCOMPARE(w.InUnits.value(1), int16_t(7));
    QCOMPARE(w.InChannels.value(1), int16_t(8));
    QCOMPARE(w.InUnits.value(2), int16_t(32767));
    QCOMPARE(w.InChannels.value(2), int16_t(-2));
    QCOMPARE(int(w.OutputCount), 3);
    QCOMPARE(int(w.InputCount), 2);
}

void TestIniRead::refused_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("no file") << QStringList{};
    QTest::newRow("empty System") << QStringList{"[VornSix]", "System=", "Output 1=A,1,1"};
    QTest::newRow("blank System") << QStringList{"[VornSix]", "System=  \t ", "Output 1=A,1,1"};
    QTest::newRow("no System") << QStringList{"[VornSix]", "CommPort=3", "Output 1=A,1,1"};
    QTest::newRow("other section") << QStringList{"[Vorn]", "System=S", "Output 1=A,1,1"};
    QTest::newRow("no section") << QStringList{"System=S", "Output 1=A,1,1"};
}

void TestIniRead::refused()
{
    QFETCH(QStringList, lines);
    WindowHarness h({});
    if (lines.isEmpty()) {
        QVERIFY(QFile::remove(h.dir.filePath(QStringLiteral("Vorn6.ini"))));
    } else {
        h.writeIni(lines);
    }
    QVERIFY(!h.w().IniRead());
    QCOMPARE(h.w().SystemName, QString());
    QCOMPARE(h.w().List1->rowCount(), 0);
    QCOMPARE(h.w().list2->rowCount(), 0);
    QCOMPARE(int(h.w().VornSixCommport), 0);
    QCOMPARE(int(h.w().EnabledUnitCount), 0);
}

void TestIniRead::portAndUnits_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("port");
    QTest::addColumn<QList<int16_t>>("units");

    QTest::newRow("defaults") << QStringList{"System=S"} << 1 << QList<int16_t>{0};
    QTest::newRow("port 4, three units")
        << QStringList{"System=S", "CommPort=4", "EnabledUnits=1,2,5"} << 4 << QList<int16_t>{1, 2, 5};
    QTest::newRow("port 0, trailing comma")
        << QStringList{"System=S", "CommPort=0", "EnabledUnits=3,"} << 1 << QList<int16_t>{3, 0};
    QTest::newRow("COM3") << QStringList{"System=S", "CommPort=COM3"} << 1 << QList<int16_t>{0};
    QTest::newRow("2.5") << QStringList{"System=S", "CommPort=2.5"} << 2 << QList<int16_t>{0};
    QTest::newRow("port beyond a byte")
        << QStringList{"System=S", "CommPort=1000"} << 255 << QList<int16_t>{0};
    QList<int16_t> fifty;
    QStringList numbers;
    for (int u = 1; u <= 50; ++u) {
        fifty.append(int16_t(u));
        numbers.append(QString::number(u));
    }
    QTest::newRow("fifty units") << QStringList{"System=S", "EnabledUnits=" + numbers.join(u',')} << 1
                                 << fifty;
}

void TestIniRead::portAndUnits()
{
    QFETCH(QStringList, keys);
    QFETCH(int, port);
    QFETCH(QList<int16_t>, units);
    WindowHarness h(keys);
    QVERIFY(h.w().IniRead());
    QCOMPARE(int(h.w().VornSixCommport), port);
    QCOMPARE(int(h.w().EnabledUnitCount), units.size());
    QList<int16_t> read;
    for (int k = 1; k <= h.w().EnabledUnitCount; ++k) {
        read.append(h.w().EnabledUnitList.value(k));
    }
    QCOMPARE(read, units);
}

void TestIniRead::commDevice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute") << "/dev/ttyUSB7"
                              << "/dev/ttyUSB7";
    QTest::newRow("raw TCP") << "tcp://studio-cpu:4001"
                             << "tcp://studio-cpu:4001";
    QTest::newRow("RFC 2217") << "RFC2217://[::1]:2217"
                              << "rfc2217://[::1]:2217";
    QTest::newRow("relative to the program") << "link/port"
                                             << "@/link/port";
    QTest::newRow("none: port number") << ""
                                       << "/dev/ttyS2";
}

void TestIniRead::commDevice()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    WindowHarness h({});
    h.writeIni({"[VornSix]", "System=S", "CommPort=3", "CommDevice=" + value});
    QVERIFY(h.w().IniRead());
    expected.replace(u'@', h.dir.path());
    QCOMPARE(h.port.address().text(), expected);
}

// A file as an editor on another system might leave it: a byte order mark, CR LF, tabs,
// comments, quotes, keys in another case and a repeated section.
void TestIniRead::syntax()
{
    WindowHarness h({});
    QFile ini(h.dir.filePath(QStringLiteral("Vorn6.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("\xEF\xBB\xBF"
              "System=Ignored\r\n"
              "; the studio\r\n"
              "[vornsix]\r\n"
              "\tSYSTEM\t=\t\"Studio B\"\t\r\n"
              "# outputs\r\n"
              "output 1 = Cam 1 ,1,1\r\n"
              "[Other]\r\n"
              "Output 2=Wrong,9,9\r\n"
              "[VORNSIX]\r\n"
              "Output 2=Cam 2,1,2\r\n"
              "Output 1=Duplicate,5,5\r\n");
    ini.close();
    QVERIFY(h.w().IniRead());
    QCOMPARE(h.w().SystemName, QStringLiteral("Studio B"));
    QCOMPARE(rowsOf(h.w().List1), (QStringList{"Cam 1 \t", "Cam 2\t"}));
    QCOMPARE(h.w().OutChannels.value(2), int16_t(2));
}

QTEST_MAIN(TestIniRead)
#include "tst_ini_read.moc"
