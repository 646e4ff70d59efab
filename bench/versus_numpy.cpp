// orvessa-cli against the numpy/scipy yardstick of the shared material, measured side by side in one
// run: CPU time per spectrometer pair with every element enabled (verified and literal verdicts),
// the start-up, the peer's CPU time per pair and the ratio; then -j 2 against -j 1 on the batch and
// on one five times as long, and the peak memory of the batch. The machines are shared and noisy:
// every figure is the best of a few rounds, and only ratios taken in one run mean much. The CPUs of
// a virtual machine need not be equally fast, so the single-threaded runs of both programs are
// pinned to one CPU, and -j 1 is timed on each of the first two.
//   bench_versus_numpy [--pairs N] [--rounds R]
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Usage {
    double CpuMs = 0;  // user + system of the child
    double WallMs = 0;
    long PeakKb = 0;
    int Status = -1;
    std::string Out;  // first line of standard output, when kept
};

double Ms(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs a program with its arguments (no shell), standard output to /dev/null or kept; on CPU `cpu`
// alone when it is not negative.
Usage Run(const std::vector<std::string>& argv, const fs::path& configHome, bool keepOutput = false, int cpu = -1)
{
    int pipeFds[2] = {-1, -1};
    if (keepOutput && pipe(pipeFds) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("HOME", configHome.c_str(), 1);
        if (cpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        if (keepOutput) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
        } else if (std::FILE* null = std::freopen("/dev/null", "w", stdout); null == nullptr) {
            _exit(127);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Usage u;
    if (keepOutput) {
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            u.Out.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
    }
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    u.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    u.CpuMs = Ms(r.ru_utime) + Ms(r.ru_stime);
    u.PeakKb = r.ru_maxrss;
    u.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return u;
}

// The CPUs this process may run on.
std::vector<int> AllowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cpus.push_back(c);
    return cpus;
}

// The peer prints "W ms per spectrum (numpy/scipy peer), cpu C ms".
double PeerCpuMs(const std::string& out)
{
    const auto at = out.find("cpu ");
    return at == std::string::npos ? -1 : std::strtod(out.c_str() + at + 4, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    int pairs = 40;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pairs")
            pairs = std::max(2, std::atoi(argv[i + 1]));
        else if (option == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const fs::path examples = ORVESSA_EXAMPLES_DIR;
    const fs::path shared = ORVESSA_SHARED_DIR;
    const std::string cli = std::string(ORVESSA_BIN_DIR) + "/orvessa-cli";
    const fs::path blue = examples / "steel_spectrometer_1.txt";
    const fs::path peer = shared / "perf" / "peer_numpy.py";
    if (!fs::exists(blue) || !fs::exists(cli)) {
        std::cerr << "Build the programs and the examples first (the default build target).\n";
        return 1;
    }

    // The pair copied `pairs` times, and a fresh settings folder: every element with lines enabled.
    const fs::path work = fs::temp_directory_path() / ("orvessa-versus-numpy-" + std::to_string(getpid()));
    fs::create_directories(work / "config");
    std::vector<std::string> files;
    for (int i = 0; i < pairs; ++i) {
        for (int side : {1, 2}) {
            const std::string name = "steel" + std::to_string(i) + "_spectrometer_" + std::to_string(side) + ".txt";
            fs::copy_file(examples / ("steel_spectrometer_" + std::to_string(side) + ".txt"), work / name);
        }
        files.push_back((work / ("steel" + std::to_string(i) + "_spectrometer_1.txt")).string());
    }
    // The long batch names every pair five times: how -j scales once the start-up weighs little.
    std::vector<std::string> longBatch;
    for (int i = 0; i < 5; ++i)
        longBatch.insert(longBatch.end(), files.begin(), files.end());
    // The single-threaded runs of both programs on one CPU; -j 1 also on a second one.
    std::vector<int> cpus = AllowedCpus();
    if (cpus.empty())
        cpus.push_back(-1);
    if (cpus.size() > 2)
        cpus.resize(2);
    const int pin = cpus.front();
    const auto runOver = [&](const std::vector<std::string>& list, const std::vector<std::string>& extra, size_t count,
                             int cpu) {
        std::vector<std::string> args = {cli};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
        return Run(args, work / "config", false, cpu);
    };
    const auto batch = [&](const std::vector<std::string>& extra, size_t count, int cpu) {
        return runOver(files, extra, count, cpu);
    };

    double best = std::numeric_limits<double>::infinity();
    struct Best {
        double Pair = std::numeric_limits<double>::infinity();
        double Startup = std::numeric_limits<double>::infinity();
    } verified, literal;
    double peerMs = best, j2 = best, longJ2 = best;
    std::vector<double> j1(cpus.size(), best), longJ1(cpus.size(), best);  // per CPU
    long peakKb = 0;
    bool failed = false;
    for (int round = 0; round < rounds; ++round) {
        for (auto* mode : {&verified, &literal}) {
            std::vector<std::string> extra = {"-j", "1", "--json"};
            if (mode == &literal)
                extra.push_back("--literal");
            const Usage one = batch(extra, 1, pin);
            const Usage all = batch(extra, files.size(), pin);
            failed = failed || one.Status != 0 || all.Status != 0;
            const double perPair = (all.CpuMs - one.CpuMs) / static_cast<double>(files.size() - 1);
            mode->Pair = std::min(mode->Pair, perPair);
            mode->Startup = std::min(mode->Startup, one.CpuMs - perPair);
            peakKb = std::max(peakKb, all.PeakKb);
        }
        const Usage p = Run(
            {"/usr/bin/python3", peer.string(), (shared / "linedata").string(), blue.string(), std::to_string(pairs)},
            work / "config", true, pin);
        if (p.Status == 0 && PeerCpuMs(p.Out) > 0)
            peerMs = std::min(peerMs, PeerCpuMs(p.Out));
        for (size_t c = 0; c < cpus.size(); ++c) {
            j1[c] = std::min(j1[c], batch({"-j", "1", "--json"}, files.size(), cpus[c]).WallMs);
            longJ1[c] =
                std::min(longJ1[c], runOver(longBatch, {"-j", "1", "--json"}, longBatch.size(), cpus[c]).WallMs);
        }
        j2 = std::min(j2, batch({"-j", "2", "--json"}, files.size(), -1).WallMs);
        longJ2 = std::min(longJ2, runOver(longBatch, {"-j", "2", "--json"}, longBatch.size(), -1).WallMs);
    }
    fs::remove_all(work);

    std::printf("%d copies of the example steel pair, every element enabled, best of %d rounds (CPU time, on CPU %d)\n",
                pairs, rounds, pin);
    std::printf("  orvessa-cli -j 1, verified verdicts: %8.2f ms per pair, start-up %6.1f ms\n", verified.Pair,
                verified.Startup);
    std::printf("  orvessa-cli -j 1, literal verdicts:  %8.2f ms per pair, start-up %6.1f ms\n", literal.Pair,
                literal.Startup);
    if (peerMs < best) {
        std::printf("  numpy/scipy peer:                    %8.2f ms per pair\n", peerMs);
        std::printf("  peer / orvessa: %.1fx (verified), %.1fx (literal)\n", peerMs / verified.Pair,
                    peerMs / literal.Pair);
    } else {
        std::printf("  numpy/scipy peer: did not run (Debian's python3 with numpy and scipy is needed)\n");
    }
    for (size_t c = 0; c < cpus.size(); ++c)
        std::printf("  orvessa-cli -j 1 on CPU %d alone: %.0f ms over %zu pairs, %.0f ms over %zu (wall time)\n",
                    cpus[c], j1[c], files.size(), longJ1[c], longBatch.size());
    const double fastJ1 = *std::min_element(j1.begin(), j1.end());
    const double fastLongJ1 = *std::min_element(longJ1.begin(), longJ1.end());
    std::printf("  -j 2 against -j 1 on the faster CPU (wall time, %ld cores): %.2fx over %zu pairs, %.2fx over %zu\n",
                sysconf(_SC_NPROCESSORS_ONLN), fastJ1 / j2, files.size(), fastLongJ1 / longJ2, longBatch.size());
    if (cpus.size() == 2)
        std::printf("  (two workers on these two CPUs can give at most %.2fx: one on each, at each CPU's own speed)\n",
                    1 + fastLongJ1 / *std::max_element(longJ1.begin(), longJ1.end()));
    std::printf("  peak resident memory of the batch: %.1f MB\n", static_cast<double>(peakKb) / 1024);
    if (failed)
        std::printf("  (a run of orvessa-cli failed)\n");
    return failed ? 1 : 0;
}
