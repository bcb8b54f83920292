// Asks for a password as --add-operator does and prints what was read, in hex, or "none".

#include "server/web/operator_file.h"

#include <cstdio>

int main()
{
    const std::optional<QString> password = ReadPasswordWithoutEcho(QStringLiteral("Password: "));
    std::printf("read: %s\n", password ? password->toUtf8().toHex().constData() : "none");
    return 0;
}
