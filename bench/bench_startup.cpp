// Start-up time and peak memory: starts startup_window (the main window with 999 outputs
// and 999 inputs, offline) and bare_window (a bare Qt program with the same controls)
// alternately, each as a fresh process, and takes the time from just before the start to
// the first paint that the child reports, and the child's peak RSS from wait4.
// No Qt here, so that the launcher adds nothing to what it measures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
    std::string output;
};

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// measured: the child reports its first paint ("shown <ns>"); otherwise only its exit counts.
Run runChild(const std::vector<std::string> &command, bool measured = true)
{
    Run run;
    int out[2];
    if (pipe(out) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    argv.reserve(command.size() + 1);
    for (const std::string &arg : command) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long started = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "bench_startup: cannot start %s\n", argv[0]);
        return run;
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const size_t shown = run.output.find("shown ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (measured && shown == std::string::npos)) {
        std::fprintf(stderr, "bench_startup: %s failed: %s\n", argv[0], run.output.c_str());
        return run;
    }
    run.ok = true;
    if (!measured) {
        return run;
    }
    run.seconds = double(std::atoll(run.output.c_str() + shown + 6) - started) / 1e9;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    return run;
}

// The words after "controls " in the product's output: bare_window's arguments.
std::vector<std::string> controlArguments(const std::string &output)
{
    std::vector<std::string> words;
    const size_t at = output.find("controls ");
    if (at == std::string::npos) {
        return words;
    }
    const std::string line = output.substr(at + 9, output.find('\n', at) - at - 9);
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) {
            words.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void printFigure(const char *figure, double value, const char *baselineName, double baseline,
                 const char *unit, double maxRatio)
{
    std::printf("FIGURE\t%s\t%.6g\t%s\t%.6g\t%s\t%.6g\n", figure, value, baselineName, baseline, unit,
                maxRatio);
}

} // namespace

int main(int argc, char *argv[])
{
    int repeats = 11;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0) {
            repeats = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    char dirTemplate[] = "/tmp/vorn6-bench-startup-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string product = STARTUP_WINDOW_PATH;
    const std::string bare = BARE_WINDOW_PATH;
    if (!runChild({product, "--prepare", dir}, false).ok) {
        std::fprintf(stderr, "bench_startup: cannot write the configuration\n");
        return 1;
    }

    std::vector<double> productTimes, bareTimes, productPeaks, barePeaks;
    // The first start of each warms the page cache; it is not counted.
    for (int i = -1; i < repeats; ++i) {
        const Run p = runChild({product, "--dir", dir});
        std::vector<std::string> bareCommand{bare};
        for (const std::string &word : controlArguments(p.output)) {
            bareCommand.push_back(word);
        }
        const Run b = runChild(bareCommand);
        if (!p.ok || !b.ok) {
            return 1;
        }
        if (i >= 0) {
            productTimes.push_back(p.seconds * 1000);
            bareTimes.push_back(b.seconds * 1000);
            productPeaks.push_back(p.peakMiB);
            barePeaks.push_back(b.peakMiB);
        }
    }
    std::system(("rm -rf " + dir).c_str());

    printFigure("Start-up to the window shown, 999 outputs/999 inputs", median(productTimes),
                "bare Qt window, same controls", median(bareTimes), "ms", 1.3);
    printFigure("Peak memory (RSS) of that start-up", median(productPeaks), "bare Qt window, same controls",
                median(barePeaks), "MiB", 1.3);
    return 0;
}
