// The tests' own Videohub client as a command: connects to PORT on loopback, waits for the
// prelude, sends one routing block of the LINES given ("2 1"), and prints the answer and the
// routing block pushed back, one block each, then leaves. Exit status 0 when both came.

#include "support/videohub_test_client.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: videohub_take PORT LINE...\n");
        return 2;
    }
    VideohubTestClient client;
    if (!client.connectTo(arguments.at(1).toUShort()) || client.prelude().isEmpty()) {
        std::fprintf(stderr, "no prelude\n");
        return 1;
    }
    client.send(QStringLiteral("VIDEO OUTPUT ROUTING:\n%1\n\n").arg(arguments.mid(2).join(u'\n')).toUtf8());
    const QString answer = client.nextBlock();
    std::printf("%s", qUtf8Printable(answer));
    std::fflush(stdout);
    const QString pushed = client.nextBlock();
    std::printf("%s", qUtf8Printable(pushed));
    std::fflush(stdout);
    return answer == QLatin1String("ACK\n\n") && !pushed.isEmpty() ? 0 : 1;
}
