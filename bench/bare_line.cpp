// The baseline of the job start-up figures: a bare Qt Core program that opens the serial
// line as the program does (9600 8N1, no flow control, the line cleared), sends the probe
// (CR LF) and waits for the answer's "." for at most 2 s. No Gui, no platform plugin.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        return 2;
    }
    QSerialPort port(args[1]);
    if (!port.open(QIODevice::ReadWrite)) {
        return 1;
    }
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.clear();
    port.write("\r\n");
    QByteArray answer;
    const QDeadlineTimer deadline(2000);
    while (!answer.contains('.') && port.waitForReadyRead(int(deadline.remainingTime()))) {
        answer += port.readAll();
    }
    return answer.contains('.') ? 0 : 1;
}
