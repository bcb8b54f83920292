#include "core/command_line/command_line.h"
#include "core/command_line/subcommand_line.h"
#include "jobs/jobs.h"
#include "server/serve_job.h"
#include "server/serve_line.h"
#include "window/app/window_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <climits>
#include <cstdio>
#include <type_traits>
#include <unistd.h>

namespace {

static_assert(std::is_same_v<decltype(SheetPainting::application), decltype(&Vorn6PaintingApplication)> &&
              std::is_same_v<decltype(SheetPainting::pdf), decltype(&Vorn6RouteSheetPdf)>);

// The directory of the running program itself, links resolved; empty when unknown.
QString ProgramDir()
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || std::size_t(length) >= sizeof target || target[0] != '/') {
        return {};
    }
    return QFileInfo(QString::fromLocal8Bit(target, qsizetype(length))).absolutePath();
}

// Loads the window module from beside the program (the build tree, a program directory),
// else from where the package installs it, both found from the program's own place only:
// no search path, working directory or variable changes what is loaded. False after
// telling why on stderr.
bool LoadWindowModule(QLibrary &module)
{
    const QString programDir = ProgramDir();
    if (programDir.isEmpty()) {
        std::fprintf(stderr, "vorn6: the window module cannot be found: the program's own path is unknown\n");
        return false;
    }
    const QStringList places{
        QDir(programDir).filePath(QStringLiteral(VORN6_WINDOW_MODULE)),
        QDir::cleanPath(programDir + QStringLiteral("/" VORN6_INSTALLED_MODULE_DIR "/" VORN6_WINDOW_MODULE))};
    for (const QString &place : places) {
        if (!QFileInfo::exists(place)) {
            continue;
        }
        module.setFileName(place);
        if (module.load()) {
            return true;
        }
        std::fprintf(stderr, "vorn6: the window module %s cannot be loaded: %s\n", qPrintable(place),
                     qPrintable(module.errorString()));
        return false;
    }
    std::fprintf(stderr, "vorn6: the window module is missing: looked in %s\n",
                 qPrintable(places.join(u", ")));
    return false;
}

template <typename Function> bool Resolve(QLibrary &module, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(module.resolve(name));
    if (function == nullptr) {
        std::fprintf(stderr, "vorn6: the window module %s lacks %s: %s\n", qPrintable(module.fileName()),
                     name, qPrintable(module.errorString()));
    }
    return function != nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any application object: --help, --version, usage errors and the jobs need no
    // display, and only the window and export --pdf load the window module (Qt Gui).
    const QStringList arguments = ArgumentList(argc, argv);
    if (NamesServe(arguments)) {
        const ServeLine line = ParseServeLine(arguments);
        if (!line.errorText.isEmpty()) {
            std::fprintf(stderr, "vorn6: %s\n\n%s", qPrintable(line.errorText),
                         qPrintable(SubcommandHelpText()));
            return ExitStatus::Usage;
        }
        return line.addOperator.isEmpty() ? RunServe(line) : AddOperator(line);
    }
    QLibrary module;
    if (NamesSubcommand(arguments)) {
        const SubcommandLine line = ParseSubcommandLine(arguments);
        if (!line.errorText.isEmpty()) {
            std::fprintf(stderr, "vorn6: %s\n\n%s", qPrintable(line.errorText),
                         qPrintable(SubcommandHelpText()));
            return ExitStatus::Usage;
        }
        SheetPainting painting;
        if (PaintsRouteSheet(line) && (!LoadWindowModule(module) ||
                                       !Resolve(module, "Vorn6PaintingApplication", painting.application) ||
                                       !Resolve(module, "Vorn6RouteSheetPdf", painting.pdf))) {
            return ExitStatus::Failure;
        }
        return RunJob(line, painting);
    }
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (const std::optional<int> status = FinishEarly(commandLine)) {
        return *status;
    }
    decltype(&Vorn6RunWindow) runWindow = nullptr;
    if (!LoadWindowModule(module) || !Resolve(module, "Vorn6RunWindow", runWindow)) {
        return ExitStatus::Failure;
    }
    return runWindow(&commandLine, &argc, argv);
}
