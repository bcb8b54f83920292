/*
 * Feeds address texts to ParseDeviceAddress together with a base directory and checks both
 * outcomes: an address, or a problem worded for the user. Accepted rows compare kind, path, host,
 * port and the text written back, then parse that text again. Refused rows expect no address and
 * the exact message, so a change of wording has to be made in the table too.
 */
#include "core/platform/device_address.h"

#include <QTest>

// The one reader of device addresses, shared by the "CommDevice" key and --device.
class tst_DeviceAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
};

using Kind = DeviceAddress::Kind;
Q_DECLARE_METATYPE(DeviceAddress::Kind)

void tst_DeviceAddress::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");

    // A path leaves the host empty and the port 0; the network rows below leave the path empty
    // instead.
    QTest::newRow("absolute path") << "/dev/ttyUSB0" << Kind::Path << "/dev/ttyUSB0"
                                   << "" << 0 << "/dev/ttyUSB0";
    QTest::newRow("by-id link") << "/dev/serial/by-id/usb-FTDI_A1-if00-port0" << Kind::Path
                                << "/dev/serial/by-id/usb-FTDI_A1-if00-port0"
                                << "" << 0 << "/dev/serial/by-id/usb-FTDI_A1-if00-port0";
    QTest::newRow("relative path from the base") << "link/port" << Kind::Path << "/etc/vorn6/link/port"
                                                 << "" << 0 << "/etc/vorn6/link/port";
    // The ".." must not be folded away as text: if /etc/vorn6 is a symbolic link, the system goes
    // up from the link's target, so /etc/tty could be another file.
    QTest::newRow("dot dot kept, links decide") << "../tty" << Kind::Path << "/etc/vorn6/../tty"
                                                << "" << 0 << "/etc/vorn6/../tty";
    // The slash before "://" makes this a path, not an address with an unknown scheme.
    QTest::newRow("path with :// after a slash") << "/dev/odd://x" << Kind::Path << "/dev/odd://x"
                                                 << "" << 0 << "/dev/odd://x";
    QTest::newRow("raw TCP by name") << "tcp://studio-cpu:4001" << Kind::RawTcp << ""
                                     << "studio-cpu" << 4001 << "tcp://studio-cpu:4001";
    QTest::newRow("raw TCP IPv4") << "tcp://192.168.10.20:23" << Kind::RawTcp << ""
                                  << "192.168.10.20" << 23 << "tcp://192.168.10.20:23";
    // Brackets part the address's own colons from the one before the port. The host is kept
    // without them and text() puts them back.
    QTest::newRow("RFC 2217 IPv6") << "rfc2217://[fd00::7]:2217" << Kind::Rfc2217 << ""
                                   << "fd00::7" << 2217 << "rfc2217://[fd00::7]:2217";
    QTest::newRow("RFC 2217 loopback IPv6") << "rfc2217://[::1]:65535" << Kind::Rfc2217 << ""
                                            << "::1" << 65535 << "rfc2217://[::1]:65535";
    // The scheme is read in any case and written back in small letters, while the host keeps its
    // capitals. Port 1 is the lowest allowed, 65535 above the highest.
    QTest::newRow("scheme in capitals") << "TCP://Cpu.Studio.example:1" << Kind::RawTcp << ""
                                        << "Cpu.Studio.example" << 1 << "tcp://Cpu.Studio.example:1";
    // The port is kept as a number, so 00080 becomes 80 and the zeros are gone from the text
    // written back.
    QTest::newRow("leading zeros in the port") << "tcp://cpu:00080" << Kind::RawTcp << ""
                                               << "cpu" << 80 << "tcp://cpu:80";
}

void tst_DeviceAddress::parse()
{
    QFETCH(QString, text);
    // The base counts only for a relative path. The second parse below passes another base on
    // purpose: text() already gives link/port as /etc/vorn6/link/port, so the result must stay the
    // same.
    const DeviceAddressParse parse = ParseDeviceAddress(text, QStringLiteral("/etc/vorn6"));
    // A failed check leaves the function here, before the lines below reach into an address that
    // is not there, and prints the parser's reason.
    QVERIFY2(parse.address.has_value(), qPrintable(parse.problem));
    QCOMPARE(parse.problem, QString());
    QTEST(parse.address->kind, "kind");
    QTEST(parse.address->path, "path");
    QTEST(parse.address->host, "host");
    // QTEST compares with the column by type, and the column holds an int.
    QTEST(int(parse.address->port), "port");
    QTEST(parse.address->text(), "shown");
    // What text() gives reads back as the same address.
    QCOMPARE(ParseDeviceAddress(parse.address->text(), QStringLiteral("/elsewhere")).address, parse.address);
}

void tst_DeviceAddress::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    QTest::newRow("empty") << ""
                           << "it is empty; give a device path, tcp://HOST:PORT or rfc2217://HOST:PORT";
    QTest::newRow("unknown scheme") << "telnet://cpu:23"
                                    << "\"telnet://\" is not a kind of address; give a device path, "
                                       "tcp://HOST:PORT or rfc2217://HOST:PORT";
    QTest::newRow("no port") << "tcp://cpu"
                             << "the port number is missing";
    QTest::newRow("empty port") << "tcp://cpu:"
                                << "the port number is missing";
    // With both parts absent one message names both, rather than the host first and the port on
    // the next try.
    QTest::newRow("nothing after the scheme") << "rfc2217://"
                                              << "the host and the port number are missing";
    QTest::newRow("no host") << "tcp://:4001"
                             << "the host is missing";
    QTest::newRow("port 0") << "tcp://cpu:0"
                            << "the port \"0\" is not a number from 1 to 65535";
    // One past the largest 16-bit value: cut to 16 bits before the range check, it would turn into
    // 0.
    QTest::newRow("port too big") << "tcp://cpu:65536"
                                  << "the port \"65536\" is not a number from 1 to 65535";
    // Everything after the colon is taken as the port, so a trailing slash is refused, not
    // dropped.
    QTest::newRow("port with a path") << "tcp://cpu:4001/"
                                      << "the port \"4001/\" is not a number from 1 to 65535";
    // Qt's own number conversion accepts a leading plus, so converting alone would let this
    // through as 80.
    QTest::newRow("signed port") << "tcp://cpu:+80"
                                 << "the port \"+80\" is not a number from 1 to 65535";
    // Without brackets the end is ambiguous: 2217 could be the port or the last group of the
    // address.
    QTest::newRow("IPv6 without brackets") << "tcp://fd00::7:2217"
                                           << "an IPv6 address goes in brackets, as in [fd00::7]";
    QTest::newRow("bracket not closed") << "tcp://[fd00::7:2217"
                                        << "the IPv6 address has no closing \"]\"";
    QTest::newRow("IPv4 in brackets") << "tcp://[10.0.0.1]:23"
                                      << "\"10.0.0.1\" is not an IPv6 address";
    // The colons inside the brackets do not count as the start of a port.
    QTest::newRow("brackets without port") << "tcp://[::1]"
                                           << "the port number is missing";
    QTest::newRow("user in the host") << "tcp://op@cpu:23"
                                      << "\"op@cpu\" is not a host name or address";
    QTest::newRow("space in the host") << "tcp://studio cpu:23"
                                       << "\"studio cpu\" is not a host name or address";
    QTest::newRow("empty label") << "tcp://cpu..studio:23"
                                 << "\"cpu..studio\" is not a host name or address";
    // Digits and dots alone are judged as an IPv4 address, not let through as a host name made of
    // the labels 10, 0, 0 and 256.
    QTest::newRow("IPv4 out of range") << "tcp://10.0.0.256:23"
                                       << "\"10.0.0.256\" is not an IPv4 address";
    QTest::newRow("IPv4 short") << "tcp://10.1:23"
                                << "\"10.1\" is not an IPv4 address";
}

void tst_DeviceAddress::refused()
{
    QFETCH(QString, text);
    const DeviceAddressParse parse = ParseDeviceAddress(text, QStringLiteral("/etc/vorn6"));
    QVERIFY(!parse.address.has_value());
    QTEST(parse.problem, "problem");
}

QTEST_APPLESS_MAIN(tst_DeviceAddress)
#include "tst_device_address.moc"
