// Start to the first presented frame of the real game program, idle and under load. Each iteration
// starts the game (offscreen driver, dummy sound, the dragon game's menu, five frames, a data folder
// kept between starts as a player's is) and reads the process age at its first presented frame
// from its --timings line; the counters are the median and the worst start. The argument is the
// number of busy loops spinning meanwhile, as other programs on a loaded machine would. The
// phase_* counters are each start-up phase's median (the --timings "start-up" lines: the process
// start, the window, the first scene...), to show where a start goes.
// BENCH_BASELINE=FILE also starts another build's program (an older tree's), alternating with this
// build's so that both meet the same load: its figures are the baseline_ counters.
//
//   build/release/bench_startup
//   BENCH_BASELINE=/path/to/old/build/game build/release/bench_startup
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string gameProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game").string();
}

void report(benchmark::State& state, const std::string& prefix, std::vector<double> starts) {
    if (starts.empty()) return;
    std::sort(starts.begin(), starts.end());
    state.counters[prefix + "median_ms"] = starts[starts.size() / 2];
    state.counters[prefix + "worst_ms"] = starts.back();
}

using Phases = std::map<std::string, std::vector<double>>;

// "timings: start-up window and GL context      69.7 ms (done at 94 ms)" → phases["window_and_GL_context"].
void readPhases(const std::string& text, Phases& phases) {
    const std::string key = "timings: start-up ";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key, 0) != 0) continue;
        const size_t ms = line.find(" ms (done");
        if (ms == std::string::npos) continue;
        const std::string_view rest = std::string_view(line).substr(key.size(), ms - key.size());
        const size_t cut = rest.find_last_of(' ');
        if (cut == std::string_view::npos) continue;
        const std::string_view label = rest.substr(0, rest.find_last_not_of(' ', cut) + 1);
        std::string name;
        for (char c : label)
            if (c != ',') name += c == ' ' ? '_' : c;
        phases[name].push_back(std::atof(std::string(rest.substr(cut + 1)).c_str()));
    }
}

// Milliseconds from the process start to its first presented frame; negative if the run failed.
double startOnce(const std::string& game, const std::string& dataDir, Phases* phases = nullptr) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {game, "--frames", "5", "--timings", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string key = "first frame presented ";
    const size_t at = text.find(key);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return -1;
    if (phases) readPhases(text, *phases);
    return std::atof(text.c_str() + at + key.size());
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string game = gameProgram();
    const char* baselineEnv = std::getenv("BENCH_BASELINE");
    const std::string baseline = baselineEnv ? baselineEnv : "";
    const auto dataDir = std::filesystem::temp_directory_path() / "bench-startup";
    const auto baselineDir = std::filesystem::temp_directory_path() / "bench-startup-baseline";
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove_all(baselineDir);
    // The first start makes the saved game and fills the file and shader caches; it is not counted.
    if (startOnce(game, dataDir.string()) < 0) {
        state.SkipWithError(("the game did not start: " + game).c_str());
        return;
    }
    if (!baseline.empty() && startOnce(baseline, baselineDir.string()) < 0) {
        state.SkipWithError(("the baseline did not start: " + baseline).c_str());
        return;
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < state.range(0); ++i)
        load.emplace_back([&stop] {
            volatile unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
        });
    std::vector<double> starts, baselineStarts;
    Phases phases, baselinePhases;
    for (auto _ : state) {
        const double ms = startOnce(game, dataDir.string(), &phases);
        const double baselineMs =
            baseline.empty() ? 0 : startOnce(baseline, baselineDir.string(), &baselinePhases);
        if (ms < 0 || baselineMs < 0) {
            state.SkipWithError("a start failed");
            break;
        }
        starts.push_back(ms);
        if (!baseline.empty()) baselineStarts.push_back(baselineMs);
        state.SetIterationTime(ms / 1000.0);
    }
    stop = true;
    for (auto& t : load) t.join();
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove_all(baselineDir);
    report(state, "", starts);
    report(state, "baseline_", baselineStarts);
    const std::pair<std::string, Phases*> tables[] = {{"phase_", &phases},
                                                      {"baseline_phase_", &baselinePhases}};
    for (const auto& [prefix, table] : tables)
        for (auto& [name, times] : *table) {
            std::sort(times.begin(), times.end());
            state.counters[prefix + name + "_ms"] = times[times.size() / 2];
        }
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(12)
    ->ArgName("busy_loops")
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
