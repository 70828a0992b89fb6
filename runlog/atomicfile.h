#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// An output file that appears whole or not at all, where the user meant it:
//   - a regular file (or none yet) is written to an unnamed temporary file
//     in the same folder, flushed to disk and put in the target's place in
//     one rename, keeping the replaced file's permissions, owner and group
//     where the process may set them; a run that fails, or is stopped by a
//     signal, leaves the target as it was and nothing beside it;
//   - a symbolic link is followed: the file it points to is replaced;
//   - "-", /dev/stdout and the like, a FIFO or a device are written
//     through, as the shell's > would, never replaced by a regular file.
class AtomicFile
{
public:
    // Throws a data Failure when the file cannot be written.
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    std::FILE *file() const { return file_; }
    // The name the user gave.
    const std::string &path() const { return path_; }
    // Whether the output replaces a file whole (false: written through).
    bool replaces() const { return !target_.empty(); }
    void commit();

private:
    void openTemporary();
    void useDescriptor(int fd);
    void keepOwnership(int fd) const;
    void linkIn();
    void discardNamed();
    [[noreturn]] void fail(const char *what) const;

    std::string path_;
    std::string target_; // the regular file to replace; empty when written through
    std::string named_;  // the temporary file's name, while it has one
    std::FILE *file_ = nullptr;
    bool unnamed_ = false; // an O_TMPFILE, named only while the signals are held
};

// Whether the path names standard output ("-", /dev/stdout, or the file
// that standard output already goes to).
bool isStandardOutput(const std::string &path);

// Checks every output before any input is read, so that a run that would
// fail on its outputs fails before it changes anything: no output is an
// input, a folder, or the same file as another output, and each one's
// folder takes new files. Throws a usage Failure naming the option, or a
// data Failure naming the file. outputs: option and path, as in
// {"-o", "run-aet.csv"}; empty paths are ignored.
void checkOutputs(const std::vector<std::pair<std::string, std::string>> &outputs,
                  const std::vector<std::string> &inputs);
