// Runs a command-line program to its end and keeps what it wrote: for tests of
// programs that people script (their output, messages and exit status).
#pragma once

#include <string>
#include <vector>

namespace tarnek::testing {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// `environment` entries ("NAME=value") replace or add to the test's own.
ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});

// The lines a program wrote, each without its '\n'; a last line without one
// counts too.
std::vector<std::string> output_lines(const std::string& output);

// The cells of a CSV line the programs wrote (their cells are never quoted):
// the texts between commas, so "a,,b" has three and "a," two.
std::vector<std::string> csv_cells(const std::string& line);

// A file in a fresh temporary folder, removed with the folder at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const;
    static std::string read(const std::string& path);

private:
    std::string folder_;
};

}  // namespace tarnek::testing
