#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// The system calls a start makes that can fail for want of resources; a test puts its own in.
struct SpawnCalls {
    pid_t (*fork)() = nullptr;
    // A pipe closed on exec, as system_calls::MakePipe makes it.
    int (*pipe)(int ends[2], int flags) = nullptr;
};
const SpawnCalls& SystemSpawnCalls();

// Starts the file with the arguments (the first is the name it runs under), detached: a child
// that forks the program and exits at once, so nothing is left to reap. The program gets a
// clean start: its own session and process group, standard input from /dev/null, standard
// output and error as the launcher has them, no other descriptor, the default action of every
// signal and an empty mask, and the launcher's environment (as the session gave it:
// KeepForPrograms), in the folder given (the
// launcher's own where it is empty). Returns 0 once the program runs, or the errno of what
// failed: the pipe, either fork, the change of folder, or the exec.
int SpawnDetached(const std::string& file, const std::vector<std::string>& arguments,
                  const std::string& folder = {}, const SpawnCalls& calls = SystemSpawnCalls());

// What the programs started get of one variable where the launcher's own differs from the
// session's: the session's value (none: unset), until forgotten again.
void KeepForPrograms(const std::string& name, std::optional<std::string> value);
void ForgetForPrograms(const std::string& name);

// Whether an error is the system's lack of resources (descriptors, processes, memory) rather
// than something about the program.
bool IsResourceError(int error);

}  // namespace platform::posix
