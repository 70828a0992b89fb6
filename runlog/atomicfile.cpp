#include "atomicfile.h"

#include "failure.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- Temporary files that have a name --------------------------------------
//
// An unnamed temporary file (O_TMPFILE) vanishes with the process, however it
// ends, and the ending signals are held back for the moment between naming
// it and renaming it. Where the file system has no unnamed files, the file has
// a name for as long as it is written, which the signals that end a program
// from outside must not leave behind. For that time only, their handler
// removes every such file, then lets the signal do what it did before: end a
// command-line program, or reach the handler of the program that loaded this
// code (an interpreter's Ctrl-C).

constexpr std::size_t mostNamed = 8;
std::array<std::atomic<bool>, mostNamed> namedInUse;
std::array<std::array<char, PATH_MAX>, mostNamed> namedPaths;

constexpr std::array endingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
std::array<struct sigaction, endingSignals.size()> actionsBefore;
std::array<bool, endingSignals.size()> handled;

void restoreEndingSignals()
{
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        if (handled[i])
            ::sigaction(endingSignals[i], &actionsBefore[i], nullptr);
        handled[i] = false;
    }
}

extern "C" void removeNamedAndEnd(int signal)
{
    for (std::size_t i = 0; i < mostNamed; ++i) {
        if (namedInUse[i].exchange(false))
            ::unlink(namedPaths[i].data());
    }
    // The signal is blocked until this handler returns; then it is
    // delivered again, to whatever handled it before.
    restoreEndingSignals();
    ::raise(signal);
}

void handleEndingSignals()
{
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        // A signal that the program was started ignoring (nohup) stays so.
        if (::sigaction(endingSignals[i], nullptr, &actionsBefore[i]) != 0 || actionsBefore[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {
        };
        action.sa_handler = removeNamedAndEnd;
        sigemptyset(&action.sa_mask);
        handled[i] = ::sigaction(endingSignals[i], &action, nullptr) == 0;
    }
}

bool anyNamed()
{
    return std::any_of(namedInUse.begin(), namedInUse.end(), [](const std::atomic<bool> &used) { return used.load(); });
}

// The ending signals held back while a name is made and registered, or
// renamed and forgotten, so that no handler sees one half done.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : endingSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t before_;
};

// Both with the signals held.
void rememberNamed(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return;
    if (!anyNamed())
        handleEndingSignals();
    for (std::size_t i = 0; i < mostNamed; ++i) {
        if (!namedInUse[i].load()) {
            std::memcpy(namedPaths[i].data(), path.c_str(), path.size() + 1);
            namedInUse[i].store(true);
            return;
        }
    }
}

void forgetNamed(const std::string &path)
{
    for (std::size_t i = 0; i < mostNamed; ++i) {
        if (namedInUse[i].load() && path == namedPaths[i].data())
            namedInUse[i].store(false);
    }
    if (!anyNamed())
        restoreEndingSignals();
}

// --- Where a path leads -----------------------------------------------------

struct Target {
    enum Kind { replace, writeThrough, folder };
    Kind kind;
    std::string path; // after the links were followed
    int stream = -1;  // one of the process's own streams, written through
};

// The descriptor that a name for one of the process's own streams stands
// for: "-", /dev/stdout, /dev/fd/N, /proc/self/fd/N.
std::optional<int> ownStream(const std::string &path)
{
    if (path == "-" || path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder))
            continue;
        int descriptor = -1;
        const char *const end = path.data() + path.size();
        const auto [stop, error] = std::from_chars(path.data() + folder.size(), end, descriptor);
        if (error == std::errc() && stop == end)
            return descriptor;
    }
    return std::nullopt;
}

[[noreturn]] void failWith(const std::string &path, const char *what, int error)
{
    throw Failure(Failure::data, path + ": " + what + ": " + std::strerror(error));
}

// Follows the links from path, as the shell's > would, to what is written.
Target resolve(const std::string &path)
{
    std::filesystem::path current = path;
    for (int links = 0; links < 40; ++links) {
        if (const std::optional<int> stream = ownStream(current.string()))
            return {Target::writeThrough, current.string(), *stream};
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT)
                failWith(path, "cannot be written", errno);
            return {Target::replace, current.string()};
        }
        if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            const std::filesystem::path link = std::filesystem::read_symlink(current, error);
            if (error)
                failWith(path, "cannot be written", error.value());
            current = link.is_absolute() ? link : current.parent_path() / link;
            continue;
        }
        if (S_ISDIR(status.st_mode))
            return {Target::folder, current.string()};
        return {S_ISREG(status.st_mode) ? Target::replace : Target::writeThrough, current.string()};
    }
    failWith(path, "cannot be written", ELOOP);
}

std::string folderOf(const std::string &path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// What tells two names of one file apart from two files: the device and
// inode of what exists, the folder's and the name of what does not yet.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const Identity &) const = default;
};

Identity identityOf(const std::string &path)
{
    struct stat status;
    if (path == "-" ? ::fstat(STDIN_FILENO, &status) == 0 : ::stat(path.c_str(), &status) == 0)
        return {status.st_dev, status.st_ino, {}};
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folderOf(path), error);
    return {0, 0, (error ? std::filesystem::path(folderOf(path)) : folder) / std::filesystem::path(path).filename()};
}

Identity outputIdentity(const Target &target)
{
    struct stat status;
    if (target.stream >= 0 && ::fstat(target.stream, &status) == 0)
        return {status.st_dev, status.st_ino, {}};
    return identityOf(target.path);
}

// Only a regular file is damaged by writing what is read from it: standard
// input and output on one terminal, or both on /dev/null, are no clash.
bool isRegularFile(const Target &target)
{
    struct stat status;
    if (target.stream >= 0)
        return ::fstat(target.stream, &status) == 0 && S_ISREG(status.st_mode);
    return target.kind == Target::replace;
}

} // namespace

AtomicFile::AtomicFile(std::string path)
    : path_(std::move(path))
{
    const Target target = resolve(path_);
    if (target.kind == Target::folder)
        throw Failure(Failure::usage, path_ + ": is a folder: name a file to write");
    if (target.kind == Target::replace) {
        target_ = target.path;
        openTemporary();
        return;
    }
    const int fd = target.stream >= 0 ? ::fcntl(target.stream, F_DUPFD_CLOEXEC, 0)
                                      : ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    useDescriptor(fd);
}

// The stream over what was opened, or a failure that says why not.
void AtomicFile::useDescriptor(int fd)
{
    if (fd < 0)
        fail("cannot be written");
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        fail("cannot be written");
    }
}

AtomicFile::~AtomicFile()
{
    if (file_)
        std::fclose(file_);
    discardNamed();
}

void AtomicFile::discardNamed()
{
    if (named_.empty())
        return;
    const SignalsHeld held;
    ::unlink(named_.c_str());
    forgetNamed(named_);
    named_.clear();
}

// Unnamed where the file system allows it and /proc can name it at the
// end; else named and remembered for the signals.
void AtomicFile::openTemporary()
{
    const std::string folder = folderOf(target_);
    int fd = ::access("/proc/self/fd", X_OK) == 0 ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    unnamed_ = fd >= 0;
    if (!unnamed_) {
        std::string name = folder + "/." + std::filesystem::path(target_).filename().string() + ".XXXXXX";
        const SignalsHeld held;
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            named_ = name;
            rememberNamed(named_);
        }
    }
    useDescriptor(fd);
}

// The replaced file's permissions, and its owner and group where this
// process may give them (a user may not give a file away; root may); a new
// file gets the permissions that the umask leaves.
void AtomicFile::keepOwnership(int fd) const
{
    struct stat old;
    if (::stat(target_.c_str(), &old) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return;
    }
    // Root may give the file its old owner; a user only a group of theirs,
    // and else the file becomes theirs, as any file they write does.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        errno = 0;
    ::fchmod(fd, old.st_mode & 07777);
}

// Gives the unnamed file a name beside the target, for the rename; the
// caller holds the ending signals until the name is gone.
void AtomicFile::linkIn()
{
    const std::string from = "/proc/self/fd/" + std::to_string(::fileno(file_));
    const std::string stem = folderOf(target_) + "/." + std::filesystem::path(target_).filename().string() + ".";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(random() % 1'000'000'000);
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named_ = name;
            return;
        }
        if (errno != EEXIST)
            fail("cannot be written");
    }
    fail("cannot be written");
}

void AtomicFile::commit()
{
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    if (!written)
        fail("cannot be written");
    if (replaces()) {
        const int fd = ::fileno(file_);
        keepOwnership(fd);
        // On disk before it takes the target's place: after a crash the
        // target is the old file or the new one, never an empty one.
        if (::fsync(fd) != 0)
            fail("cannot be written");
        const SignalsHeld held;
        if (unnamed_)
            linkIn();
        if (::rename(named_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            discardNamed();
            failWith(path_, "cannot be replaced", error);
        }
        forgetNamed(named_);
        named_.clear();
        const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    std::FILE *file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
        fail("cannot be written");
}

void AtomicFile::fail(const char *what) const
{
    failWith(path_, what, errno);
}

bool isStandardOutput(const std::string &path)
{
    struct stat status;
    if (path == "-" || ::fstat(STDOUT_FILENO, &status) != 0)
        return path == "-";
    const Target target = resolve(path);
    return target.kind != Target::folder && outputIdentity(target) == Identity{status.st_dev, status.st_ino, {}};
}

void checkOutputs(const std::vector<std::pair<std::string, std::string>> &outputs,
                  const std::vector<std::string> &inputs)
{
    std::vector<Identity> inputIdentities;
    for (const std::string &input : inputs)
        inputIdentities.push_back(identityOf(input));
    std::vector<std::pair<std::string, Identity>> seen;
    for (const auto &[option, path] : outputs) {
        if (path.empty())
            continue;
        const Target target = resolve(path);
        if (target.kind == Target::folder)
            throw Failure(Failure::usage, option + " " + path + ": is a folder: name a file to write");
        const Identity identity = outputIdentity(target);
        if (isRegularFile(target)
            && std::find(inputIdentities.begin(), inputIdentities.end(), identity) != inputIdentities.end())
            throw Failure(Failure::usage, path + ": is the input, which aet never writes to");
        for (const auto &[otherOption, other] : seen) {
            if (other == identity)
                throw Failure(Failure::usage,
                              otherOption + " and " + option + " name the same file, " + path
                                  + ": each output needs one of its own");
        }
        seen.emplace_back(option, identity);
        const bool writable = target.kind == Target::replace
            ? ::access(folderOf(target.path).c_str(), W_OK | X_OK) == 0
            : target.stream >= 0 || ::access(target.path.c_str(), W_OK) == 0;
        if (!writable)
            failWith(path, "cannot be written", errno);
    }
}
