// Peak memory of a long batch: `orvessa-cli -j 1 --json` over N files (by default 100, 1 000 and
// 10 000), made at run time in a temporary folder as links to the example spectra and the real
// instrument files of the shared test data, taken in turn. A batch whose memory does not grow with
// the files has the same peak at every N. Prints for each N the peak resident memory and the CPU
// time of the child, and the growth per file between the smallest and the largest batch.
//   bench_batch_memory [N...]
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Usage {
    double CpuS = 0;  // user + system of the child
    long PeakKb = 0;
    int Status = -1;
    long Lines = 0;   // JSON lines written
    long Errors = 0;  // of them, files that could not be analysed
};

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the command line in `folder` with a settings folder of its own; its standard output is
// read through and its lines counted.
Usage RunCli(const std::string& cli, const std::vector<std::string>& files, const fs::path& folder,
             const fs::path& configHome)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("HOME", configHome.c_str(), 1);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        std::vector<char*> args{const_cast<char*>(cli.c_str()), const_cast<char*>("-j"), const_cast<char*>("1"),
                                const_cast<char*>("--json")};
        for (const std::string& f : files)
            args.push_back(const_cast<char*>(f.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    Usage u;
    // A JSON line of a refused file starts with its name and then the error.
    const std::string errorKey = "\"error\":";
    std::string line;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                if (line.size() < 4096)
                    line += buffer[i];
                continue;
            }
            ++u.Lines;
            u.Errors += line.find(errorKey) != std::string::npos ? 1 : 0;
            line.clear();
        }
    close(fds[0]);
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    u.CpuS = Seconds(r.ru_utime) + Seconds(r.ru_stime);
    u.PeakKb = r.ru_maxrss;
    u.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return u;
}

// The spectra a batch takes in turn: every example (a spectrometer pair by its first file, which
// brings the second), then every real instrument file of the shared test data.
std::vector<fs::path> Sources(const fs::path& examples, const fs::path& testdata)
{
    std::vector<fs::path> sources;
    for (const fs::path& folder : {examples, testdata / "sif", testdata / "asc", testdata / "libs"}) {
        std::vector<fs::path> inFolder;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || name.find("_spectrometer_2") != std::string::npos)
                continue;
            if (ext == ".sif" || ext == ".asc" || ext == ".csv" || ext == ".spa" || ext == ".txt")
                if (name.find(".info.") == std::string::npos && name != "README.md")
                    inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        sources.insert(sources.end(), inFolder.begin(), inFolder.end());
    }
    return sources;
}

// `count` links in `folder` to the sources taken in turn, named so that a pair's partner is found
// beside its first file; returns the names to pass.
std::vector<std::string> LinkBatch(const std::vector<fs::path>& sources, int count, const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const fs::path& source = sources[static_cast<size_t>(i) % sources.size()];
        const std::string name = std::to_string(i) + "_" + source.filename().string();
        fs::create_symlink(source, folder / name);
        const std::string stem = source.filename().string();
        if (const auto at = stem.find("_spectrometer_1"); at != std::string::npos) {
            std::string partner = stem;
            partner.replace(at, 15, "_spectrometer_2");
            fs::create_symlink(source.parent_path() / partner, folder / (std::to_string(i) + "_" + partner));
        }
        names.push_back(name);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {100, 1000, 10000};
    const std::string cli = std::string(ORVESSA_BIN_DIR) + "/orvessa-cli";
    const std::vector<fs::path> sources = Sources(ORVESSA_EXAMPLES_DIR, fs::path(ORVESSA_SHARED_DIR) / "testdata");
    if (!fs::exists(cli) || sources.empty()) {
        std::cerr << "Build the programs and the examples first (the default build target).\n";
        return 1;
    }

    const fs::path work = fs::temp_directory_path() / ("orvessa-batch-memory-" + std::to_string(getpid()));
    fs::create_directories(work / "config");
    std::cout << "orvessa-cli -j 1 --json, " << sources.size() << " different spectra taken in turn\n";
    std::cout << "files   analysed  refused  CPU s   ms/file  peak RSS MB\n";
    long firstPeak = 0;
    long lastPeak = 0;
    int status = 0;
    for (int count : counts) {
        const fs::path folder = work / std::to_string(count);
        const std::vector<std::string> names = LinkBatch(sources, count, folder);
        const Usage u = RunCli(cli, names, folder, work / "config");
        fs::remove_all(folder);
        if (u.Lines != count || u.Status < 0 || u.Status > 1) {
            std::cerr << "the batch of " << count << " files ended with status " << u.Status << " after " << u.Lines
                      << " lines\n";
            status = 1;
            continue;
        }
        std::printf("%-7d %-9ld %-8ld %-7.2f %-8.2f %.1f\n", count, u.Lines - u.Errors, u.Errors, u.CpuS,
                    1e3 * u.CpuS / count, static_cast<double>(u.PeakKb) / 1024);
        if (firstPeak == 0)
            firstPeak = u.PeakKb;
        lastPeak = u.PeakKb;
    }
    if (counts.size() > 1 && firstPeak > 0)
        std::printf("growth from %d to %d files: %.2f kB per file\n", counts.front(), counts.back(),
                    static_cast<double>(lastPeak - firstPeak) / (counts.back() - counts.front()));
    fs::remove_all(work);
    return status;
}
