#include "server/serve_job.h"

#include "app/command_line.h"
#include "cli/subcommand_line.h"
#include "platform/terminal.h"
#include "server/web/operator_file.h"
#include "server/web/web_operators.h"

int AddOperator(const ServeLine &line)
{
    const QString path = AbsoluteArgumentPath(line.webOperators);
    const QString why =
        AddOperatorToFile(path, line.addOperator, ReadPasswordWithoutEcho, DefaultPasswordIterations);
    if (!why.isEmpty()) {
        ReportOnTerminal(QStringLiteral("serve: %1 was not added: %2").arg(line.addOperator, why));
        return ExitStatus::Failure;
    }
    ReportOnTerminal(QStringLiteral("serve: %1 written to %2; a server started with --web-operators %2 "
                                    "lets the operator sign in from its next start")
                         .arg(line.addOperator, path));
    return ExitStatus::Success;
}
