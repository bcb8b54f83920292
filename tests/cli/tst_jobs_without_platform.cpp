// The jobs need no display and no Qt platform plugin: the real vorn6 with no DISPLAY and a
// platform that no Qt has, against the simulator on a pty.
#include "support/job_program.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList IniKeys{u"System=Studio A"_s,          u"EnabledUnits=1,2"_s,
                          u"Output 1=Cam 1 Tally,3,4"_s, u"Output 2=Cam 2 Tally,3,5"_s,
                          u"Input 1=Camera 1,1,1"_s,     u"Input 2=Camera 2,1,2"_s};

const QByteArray DeviceTable("[3][5][1][2][1][0][0][0]\r\n"
                             "[3][4][1][1][1][0][0][0]\r\n");

const QByteArray LoadedFile("[3][4][1][2][1][0][0][0]\r\n");

} // namespace

class tst_JobsWithoutPlatform : public QObject
{
    Q_OBJECT

private slots:
    void runsWithoutPlatformPlugin_data();
    void runsWithoutPlatformPlugin();
};

void tst_JobsWithoutPlatform::runsWithoutPlatformPlugin_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    // The lines the device receives after the probe and the version query.
    QTest::addColumn<QStringList>("lines");
    // The file the job leaves, and its bytes ("" for none).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("backup") << QStringList{u"backup"_s, u"backup.vn6"_s} << QString() << readingLines(2)
                            << u"backup.vn6"_s << DeviceTable;
    QTest::newRow("compare") << QStringList{u"compare"_s, u"device.vn6"_s}
                             << u"the device agrees with <dir>/device.vn6\n"_s << readingLines(2) << QString()
                             << QByteArray();
    QTest::newRow("restore") << QStringList{u"restore"_s, u"loaded.vn6"_s} << QString()
                             << QStringList{u"Init\\r\\n"_s, u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s,
                                            u"Map 3 4 1 2\\r\\n"_s} +
                                    readingLines(1)
                             << QString() << QByteArray();
    QTest::newRow("send") << QStringList{u"send"_s, u"GetMap 3  5"_s} << u"[3][5][1][2][1][0][0][0]\n"_s
                          << QStringList{u"GetMap 3  5\\r\\n"_s} << QString() << QByteArray();
}

void tst_JobsWithoutPlatform::runsWithoutPlatformPlugin()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(QStringList, lines);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    JobFixture f(IniKeys, DeviceTable);
    f.harness.port.close();
    QVERIFY(writeBytes(f.path(u"device.vn6"_s), DeviceTable));
    QVERIFY(writeBytes(f.path(u"loaded.vn6"_s), LoadedFile));
    for (QString &arg : args) {
        if (arg.endsWith(".vn6"_L1)) {
            arg = f.path(arg);
        }
    }
    // No DISPLAY, no WAYLAND_DISPLAY (the environment is empty), a platform no Qt has, and
    // Qt telling of every plugin it looks for.
    f.program.setVariable(u"QT_QPA_PLATFORM"_s, u"none-such"_s);
    f.program.setVariable(u"QT_DEBUG_PLUGINS"_s, u"1"_s);

    const JobResult job = f.program.run(args);
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QVERIFY2(!job.err.contains("/platforms"_L1), qPrintable(job.err));
    QCOMPARE(job.out, QString(out).replace(u"<dir>"_s, f.harness.dir.path()));
    QCOMPARE(f.harness.sim.receivedLines(), OnlineLines + lines);
    if (!file.isEmpty()) {
        QCOMPARE(fileBytes(f.path(file)), bytes);
    }
}

QTEST_MAIN(tst_JobsWithoutPlatform)
#include "tst_jobs_without_platform.moc"
