/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status with what it
 * wrote to standard output and standard error. Both streams go to files in a TemporaryFolder
 * instead of pipes, so the child cannot block on a full pipe while the parent waits. The files are
 * read once waitpid has reported the end, and before the folder is removed with its owner. Two
 * small splitters cut such text into lines and comma-separated cells.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tarnek::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnek-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so `pattern` then holds the real name;
    // folder_ stays empty when it fails.
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& content) const {
    const std::string file = path(name);
    // The unnamed stream is destroyed at the end of this statement, so the content is flushed and
    // the file closed before the path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TemporaryFolder::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    const TemporaryFolder folder;
    const std::string out_path = folder.path("out");
    const std::string err_path = folder.path("err");

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        // Names are compared whole, up to '=': an added "TERM=xterm" drops the inherited TERM but
        // keeps TERMINFO.
        for (const std::string& added : environment)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced) variables.push_back(variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());

    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // These pointers lead into the strings of `variables`, which must not grow or change from here
    // until the spawn.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Nothing ran, so the caller gets status -1 and empty texts.
    if (spawned != 0) return run;
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
    }
    // A program ended by a signal keeps the status -1, but its output is still read.
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    run.out = TemporaryFolder::read(out_path);
    run.err = TemporaryFolder::read(err_path);
    return run;
}

std::vector<std::string> output_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        // Without a further '\n', `end` is npos and the count reaches past the end, so substr
        // takes the rest.
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

std::vector<std::string> csv_cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        cells.push_back(line.substr(start, comma - start));
    cells.push_back(line.substr(start));
    return cells;
}

}  // namespace tarnek::testing
