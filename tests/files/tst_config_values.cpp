#include "files/config_values.h"

#include <QTest>

class tst_ConfigValues : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void commPort_data();
    void commPort();
    void enabledUnits_data();
    void enabledUnits();
};

void tst_ConfigValues::entry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("wellFormed");

    QTest::newRow("plain") << "Cam 1,2,3"
                           << "Cam 1" << 2 << 3 << true;
    QTest::newRow("blanks ignored in numbers") << "Cam 1, 2 , 3"
                                               << "Cam 1" << 2 << 3 << true;
    QTest::newRow("blanks belong to the name") << " Cam ,1,2"
                                               << " Cam " << 1 << 2 << true;
    QTest::newRow("further comma ends the channel") << "Cam,1,2,3"
                                                    << "Cam" << 1 << 2 << true;
    QTest::newRow("empty name") << ",4,5"
                                << "" << 4 << 5 << true;
    QTest::newRow("no comma") << "Spare"
                              << "" << 0 << 0 << false;
    QTest::newRow("one comma") << "Spare,4"
                               << "" << 0 << 0 << false;
    QTest::newRow("no numbers") << "Cam,x,y"
                                << "Cam" << 0 << 0 << true;
    QTest::newRow("half to even") << "Cam,2.5,3.5"
                                  << "Cam" << 2 << 4 << true;
    QTest::newRow("hexadecimal and octal") << "Cam,&H10,&O10"
                                           << "Cam" << 16 << 8 << true;
    QTest::newRow("beyond 16 bits held") << "Cam,99999,-99999"
                                         << "Cam" << 32767 << -32768 << true;
    QTest::newRow("markup is just a name") << "<b>x</b>,1,2"
                                           << "<b>x</b>" << 1 << 2 << true;
}

void tst_ConfigValues::entry()
{
    QFETCH(QString, value);
    const ConfigEntry entry = SplitConfigEntry(value);
    QTEST(entry.name, "name");
    QTEST(int(entry.unit), "unit");
    QTEST(int(entry.channel), "channel");
    QTEST(entry.wellFormed, "wellFormed");
}

void tst_ConfigValues::commPort_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("port");

    QTest::newRow("4") << "4" << 4;
    QTest::newRow("zero gives 1") << "0" << 1;
    QTest::newRow("empty gives 1") << "" << 1;
    QTest::newRow("COM3 gives 1") << "COM3" << 1;
    QTest::newRow("2.5 gives 2") << "2.5" << 2;
    QTest::newRow("3.5 gives 4") << "3.5" << 4;
    QTest::newRow("above 255 held") << "300" << 255;
    QTest::newRow("negative gives 1") << "-5" << 1;
}

void tst_ConfigValues::commPort()
{
    QFETCH(QString, value);
    QTEST(int(CommPortNumber(value)), "port");
}

void tst_ConfigValues::enabledUnits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int16_t>>("units");

    QTest::newRow("three") << "1,2,5" << QList<int16_t>{1, 2, 5};
    QTest::newRow("trailing comma") << "3," << QList<int16_t>{3, 0};
    QTest::newRow("empty") << "" << QList<int16_t>{0};
    QTest::newRow("blanks") << " 1 , 2 " << QList<int16_t>{1, 2};
    QTest::newRow("text") << "a,7" << QList<int16_t>{0, 7};
}

void tst_ConfigValues::enabledUnits()
{
    QFETCH(QString, value);
    QTEST(SplitEnabledUnits(value), "units");
}

QTEST_GUILESS_MAIN(tst_ConfigValues)
#include "tst_config_values.moc"
