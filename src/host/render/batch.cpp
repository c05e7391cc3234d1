// Each file is rendered by a forked worker, so a file that crashes or hangs its worker is
// reported and the batch goes on; the parent only walks folders (and archives), starts
// workers and collects their one-line answers through pipes. A worker on an archive entry
// opens the archive itself: the parent's handle on it is not shared across processes. SIGINT and SIGTERM reach the parent's
// wait through a pipe of their own, so an interrupted batch cleans up after its workers.
#include "host/render/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "host/render/art_files.h"

namespace render {

// Every art file a pack holds: ANSI and its kin, plain text, RIP, binary text and the
// formats of the editors of the time.
const std::vector<std::string> defaultMasks = {"*.ANS", "*.ASC", "*.NFO", "*.DIZ", "*.TXT", "*.ICE",
                                               "*.CIA", "*.VOR", "*.RIP", "*.BIN", "*.XB",  "*.ADF",
                                               "*.IDF", "*.PCB", "*.AVT", "*.TND"};

namespace {

namespace fs = std::filesystem;

// A worker that has not answered after this long is stopped and its file reported.
constexpr unsigned workerSeconds = 120;

struct Work {
    ArtSource source;
    std::string file;  // as reports name it
    std::string output;
};

struct Worker {
    pid_t pid = -1;
    int pipe = -1;
    size_t work = 0;
    std::string answer;
};

bool selected(const std::vector<std::string>& masks, const std::string& name) {
    for (const std::string& mask : masks)
        if (maskMatches(mask, name)) return true;
    return false;
}

// Every file of an archive, whatever its folder, into OUTBASE/<path in the archive>.png. An
// entry the archive leaves out fails when a mask selects it, else it is skipped.
void walkArchive(const std::string& archive, const fs::path& outputBase, const std::vector<std::string>& masks,
                 std::vector<Work>& work, BatchReport& report) {
    ArchiveListing listing;
    std::string error;
    if (!listArchive(archive, listing, error)) {
        report.failed.push_back({archive, error});
        return;
    }
    for (const auto& [entry, reason] : listing.leftOut) {
        const std::string name = ArtSource{archive, entry}.name();
        if (selected(masks, fs::path(entry).filename().string()))
            report.failed.push_back({name, "left out of the archive: " + reason});
        else
            report.skipped.push_back({name, "left out of the archive: " + reason});
    }
    for (const std::string& entry : listing.files) {
        const ArtSource source{archive, entry};
        const std::string name = fs::path(entry).filename().string();
        if (!selected(masks, name)) {
            report.skipped.push_back({source.name(), "no mask selects it"});
            continue;
        }
        work.push_back({source, source.name(), (outputBase / entry).string() + ".png"});
        ++report.selected[int(textart::formatOfName(name))];
    }
}

void walk(const fs::path& folder, const fs::path& skipFolder, const BatchOptions& options,
          const std::vector<std::string>& masks, std::vector<Work>& work, BatchReport& report) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        report.failed.push_back({folder.string(), "cannot read the folder"});
        return;
    }
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory(ec)) {
            if (!options.recursive) {
                ++report.foldersNotWalked;
                continue;
            }
            // A link to a folder may lead back up the tree: it is not followed.
            if (entry.is_symlink(ec)) {
                report.skipped.push_back({entry.path().string(), "a link to a folder, not followed"});
                continue;
            }
            std::error_code same;
            if (!skipFolder.empty() && fs::equivalent(entry.path(), skipFolder, same)) continue;
            walk(entry.path(), skipFolder, options, masks, work, report);
            continue;
        }
        // With -r an archive is walked as a folder, its pictures in a folder of its name.
        if (options.recursive && isArchiveName(name)) {
            const std::string output = outputPathFor(options.inputDir, options.outputDir, entry.path().string());
            walkArchive(entry.path().string(), output.substr(0, output.size() - 4), masks, work, report);
            continue;
        }
        if (!selected(masks, name)) {
            report.skipped.push_back({entry.path().string(), "no mask selects it"});
            continue;
        }
        work.push_back({ArtSource{entry.path().string(), ""}, entry.path().string(),
                        outputPathFor(options.inputDir, options.outputDir, entry.path().string())});
        ++report.selected[int(textart::formatOfName(name))];
    }
}

class Progress {
public:
    Progress(bool quiet, size_t total) : quiet_(quiet), total_(total), start_(std::chrono::steady_clock::now()) {
        terminal_ = !quiet && ::isatty(STDERR_FILENO);
    }
    void update(size_t done, size_t failed, const std::string& file, const std::string& outcome) {
        if (quiet_) return;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        double rate = seconds > 0 ? double(done) / seconds : 0;
        if (!terminal_) {
            std::fprintf(stderr, "[%zu/%zu] %s: %s\n", done, total_, file.c_str(), outcome.c_str());
            return;
        }
        constexpr int barWidth = 30;
        int filled = total_ ? int(double(done) / double(total_) * barWidth) : barWidth;
        std::string bar(size_t(filled), '#');
        bar.resize(barWidth, '.');
        std::string name = fs::path(file).filename().string();
        if (name.size() > 30) name = name.substr(0, 27) + "...";
        std::fprintf(stderr, "\r\033[K[%s] %zu/%zu  %zu failed  %.1f files/s  %s", bar.c_str(), done, total_, failed,
                     rate, name.c_str());
        std::fflush(stderr);
    }
    void end() {
        if (terminal_) std::fprintf(stderr, "\n");
    }

private:
    bool quiet_;
    bool terminal_ = false;
    size_t total_;
    std::chrono::steady_clock::time_point start_;
};

// SIGINT and SIGTERM while a batch runs: a byte into this pipe wakes the parent's poll.
int interruptPipe[2] = {-1, -1};
volatile sig_atomic_t interruptSignal = 0;

void onInterrupt(int signal) {
    interruptSignal = signal;
    const int saved = errno;
    const char byte = 1;
    ssize_t written = ::write(interruptPipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

// Catches SIGINT and SIGTERM while it lives, and puts the handlers before it back.
class InterruptWatch {
public:
    InterruptWatch() {
        interruptSignal = 0;
        if (::pipe(interruptPipe) != 0) return;
        for (int fd : interruptPipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC), ::fcntl(fd, F_SETFL, O_NONBLOCK);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &savedInt_);
        ::sigaction(SIGTERM, &action, &savedTerm_);
        active_ = true;
    }
    ~InterruptWatch() {
        if (!active_) return;
        ::sigaction(SIGINT, &savedInt_, nullptr);
        ::sigaction(SIGTERM, &savedTerm_, nullptr);
        for (int& fd : interruptPipe) ::close(fd), fd = -1;
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    int fd() const { return active_ ? interruptPipe[0] : -1; }
    bool raised() const { return interruptSignal != 0; }
    // A worker takes the default actions again (Ctrl+C at a terminal stops it at once) and
    // lets go of the parent's pipe.
    static void forWorker() {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        for (int& fd : interruptPipe)
            if (fd >= 0) ::close(fd), fd = -1;
    }
    // Empties the pipe once its byte has woken the poll.
    void drain() const {
        char bytes[16];
        while (active_ && ::read(interruptPipe[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    bool active_ = false;
    struct sigaction savedInt_ {};
    struct sigaction savedTerm_ {};
};

// The worker: renders one file and writes "ok" (then a line saying what was cut, if
// anything) or the reason to the pipe.
[[noreturn]] void workerMain(const Work& work, const RenderOptions& options, int pipe) {
    InterruptWatch::forWorker();
    ::alarm(workerSeconds);
    std::string error, cut;
    std::error_code ec;
    const fs::path folder = fs::path(work.output).parent_path();
    bool ok = false;
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec)
        error = "cannot create the folder '" + folder.string() + "': " + ec.message();
    else
        ok = renderToPng(work.source, work.output, options, error, &cut);
    std::string answer = ok ? (cut.empty() ? "ok" : "ok\n" + cut) : error;
    ssize_t written = ::write(pipe, answer.data(), answer.size());
    (void)written;
    ::close(pipe);
    ::_exit(ok ? 0 : 1);
}

bool renderedOk(const std::string& answer) { return answer == "ok" || answer.rfind("ok\n", 0) == 0; }

std::string reasonForStatus(int status, const std::string& answer) {
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM)
            return "the render took longer than " + std::to_string(workerSeconds) + " s and was stopped";
        return std::string("the render crashed (") + strsignal(WTERMSIG(status)) + ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && renderedOk(answer)) return "";
    return answer.empty() ? "the render ended without an answer" : answer;
}


// The input folder (or archive) exists; else the reason is reported.
bool usableInput(const BatchOptions& options, BatchReport& report) {
    std::error_code ec;
    if (!fs::is_directory(options.inputDir, ec) && !isZipArchive(options.inputDir)) {
        report.failed.push_back({options.inputDir, "neither a folder nor a ZIP archive"});
        return false;
    }
    return true;
}

// The output folder, made when there are pictures to write; false with the system's reason
// in report.stopped when it cannot be.
bool makeOutputFolder(const BatchOptions& options, BatchReport& report) {
    std::error_code ec;
    if (fs::create_directories(options.outputDir, ec) || (!ec && fs::is_directory(options.outputDir, ec))) return true;
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    report.stopped = "cannot create the output folder '" + options.outputDir + "': " + ec.message();
    return false;
}

// The batch as it runs: the selected files, the workers rendering them, how many are done.
struct Run {
    Run(const BatchOptions& options, BatchReport& report, const std::vector<Work>& work, Progress& progress,
        const InterruptWatch& interrupt)
        : options(options), report(report), work(work), progress(progress), interrupt(interrupt) {}
    const BatchOptions& options;
    BatchReport& report;
    const std::vector<Work>& work;
    Progress& progress;
    const InterruptWatch& interrupt;
    std::vector<Worker> running;
    size_t next = 0, done = 0;
};

void reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// A worker on the next file; a file no worker can be started for is reported as failed.
void startWorker(Run& run) {
    const size_t index = run.next++;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.report.failed.push_back({run.work[index].file, "cannot start a worker"});
        ++run.done;
        return;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        for (const Worker& other : run.running) ::close(other.pipe);
        workerMain(run.work[index], run.options.render, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        run.report.failed.push_back({run.work[index].file, "cannot start a worker"});
        ++run.done;
        return;
    }
    run.running.push_back({pid, fds[0], index, ""});
}

// A worker whose pipe closed: it is reaped, and its file's outcome goes to the report and
// the progress bar.
void finishWorker(Run& run, const Worker& worker) {
    ::close(worker.pipe);
    int status = 0;
    reap(worker.pid, status);
    const Work& w = run.work[worker.work];
    std::string reason = reasonForStatus(status, worker.answer);
    std::string outcome = "rendered";
    if (reason.empty()) {
        ++run.report.rendered;
        if (worker.answer.size() > 3) {
            run.report.cut.push_back({w.file, worker.answer.substr(3)});
            outcome += ", " + run.report.cut.back().second;
        }
    } else {
        // A worker that died mid-write leaves its temporary file: it goes, and the
        // final name never held a picture.
        std::error_code removeError;
        fs::remove(temporaryPathFor(w.output, long(worker.pid)), removeError);
        run.report.failed.push_back({w.file, reason});
    }
    ++run.done;
    run.progress.update(run.done, run.report.failed.size(), w.file, reason.empty() ? outcome : "failed: " + reason);
}

// Waits until a worker writes or ends, reads whatever the workers say, then finishes the
// ones whose pipe closed.
void collectAnswers(Run& run) {
    std::vector<pollfd> fds;
    for (const Worker& w : run.running) fds.push_back({w.pipe, POLLIN, 0});
    if (run.interrupt.fd() >= 0) fds.push_back({run.interrupt.fd(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) return;
    if (run.interrupt.fd() >= 0 && fds.back().revents) run.interrupt.drain();
    if (run.interrupt.raised()) return;
    for (size_t i = run.running.size(); i-- > 0;) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[512];
        ssize_t got = ::read(run.running[i].pipe, buffer, sizeof buffer);
        if (got > 0) {
            run.running[i].answer.append(buffer, size_t(got));
            continue;
        }
        finishWorker(run, run.running[i]);
        run.running.erase(run.running.begin() + long(i));
    }
}

// After SIGINT or SIGTERM: the running workers are stopped and reaped and their unfinished
// pictures removed (a worker that had already finished counts as it ended); what was not
// rendered is counted.
void stopWorkers(Run& run) {
    for (const Worker& worker : run.running) ::kill(worker.pid, SIGTERM);
    for (Worker& worker : run.running) {
        int status = 0;
        reap(worker.pid, status);
        char buffer[512];
        for (ssize_t got; (got = ::read(worker.pipe, buffer, sizeof buffer)) != 0;) {
            if (got > 0) worker.answer.append(buffer, size_t(got));
            else if (errno != EINTR) break;
        }
        ::close(worker.pipe);
        if (reasonForStatus(status, worker.answer).empty()) {
            ++run.report.rendered;
            ++run.done;
            continue;
        }
        std::error_code ec;
        fs::remove(temporaryPathFor(run.work[worker.work].output, long(worker.pid)), ec);
    }
    run.report.notRendered = run.work.size() - run.done;
    run.running.clear();
}

}  // namespace

bool maskMatches(const std::string& mask, const std::string& name) {
    // Iterative wildcard match with one backtrack point for the last `*`.
    size_t m = 0, n = 0, star = std::string::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && same(mask[m], name[n])))) {
            ++m, ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

bool isArchiveName(const std::string& name) { return name.size() > 4 && maskMatches("*.zip", name); }

std::string outputPathFor(const std::string& inputDir, const std::string& outputDir, const std::string& file) {
    fs::path relative = fs::path(file).lexically_relative(inputDir);
    if (relative.empty() || *relative.begin() == "..") relative = fs::path(file).filename();
    return (fs::path(outputDir) / relative).string() + ".png";
}

int runBatch(const BatchOptions& options, BatchReport& report) {
    if (!usableInput(options, report)) return 2;
    InterruptWatch interrupt;
    const std::vector<std::string>& masks = options.masks.empty() ? defaultMasks : options.masks;
    std::vector<Work> work;
    std::error_code ec;
    if (fs::is_directory(options.inputDir, ec))
        walk(options.inputDir, fs::path(options.outputDir), options, masks, work, report);
    else
        walkArchive(options.inputDir, options.outputDir, masks, work, report);
    if (!work.empty() && !makeOutputFolder(options, report)) return 1;

    const int jobs = options.jobs > 0 ? options.jobs : int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    Progress progress(options.quiet, work.size());
    Run run(options, report, work, progress, interrupt);
    std::fflush(stdout);
    std::fflush(stderr);
    while ((run.next < work.size() || !run.running.empty()) && !interrupt.raised()) {
        while (run.next < work.size() && int(run.running.size()) < jobs && !interrupt.raised()) startWorker(run);
        if (!run.running.empty()) collectAnswers(run);
    }
    if (interrupt.raised()) {
        stopWorkers(run);
        report.interrupted = true;
    }
    progress.end();
    if (report.interrupted) return interruptedExitCode;
    return report.failed.empty() && !work.empty() ? 0 : 1;
}

}  // namespace render
