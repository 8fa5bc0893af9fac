/*
 * Turns a Windows program name into something that can run on a freedesktop desktop, either to
 * test whether it exists in a folder or to start it. Both paths draw on the same three sources:
 * the name's own forms, the desktop's applications for the job and a fixed table of native
 * programs. StartStandIn takes them in that order and stops at the first that starts.
 * StandInExists leaves the applications until last, since order cannot change a yes-or-no answer.
 * No state is kept between calls except the constant table.
 */
#include "platform/xdg/StandIns.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/posix/ProgramSearch.h"
#include "platform/posix/Spawn.h"
#include "platform/xdg/Applications.h"
#include "resources/Errors.h"

namespace platform::xdg {
namespace {

// Both fields are views that own nothing, so entries must point at text that lives as long as the
// table, as string literals do.
struct KnownJob {
    std::string_view windowsName;  // in lower case
    std::vector<std::string_view> natives;
};

// Built on the first call and constant afterwards. Keys must be lower case, because KnownPrograms
// compares them with a lowered name. A job that also has desktop applications needs its name in
// ApplicationsFor too.
const std::vector<KnownJob>& KnownJobs() {
    static const std::vector<KnownJob> jobs{
        {"notepad.exe",
         {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
          "featherpad"}},
        {"mspaint.exe", {"kolourpaint", "pinta", "drawing", "mtpaint", "gpaint"}},
        {"paint.exe", {"kolourpaint", "pinta", "drawing", "mtpaint", "gpaint"}},
    };
    return jobs;
}

std::string LowerCase(std::string_view name) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of a non-ASCII name can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string DirectoryFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // Only an unset variable selects the fallback; one set to nothing yields an empty string.
    return value != nullptr ? value : fallback;
}

// The desktop's applications for the job a Windows program name stands for.
std::vector<Application> ApplicationsFor(std::string_view windowsName) {
    const std::string name = LowerCase(windowsName);
    if (name == "notepad.exe") {
        std::vector<Application> editors;
        if (auto editor = DefaultTextEditor()) {
            editors.push_back(*editor);
        }
        return editors;
    }
    if (name == "mspaint.exe" || name == "paint.exe") {
        return PaintPrograms(KnownPrograms(windowsName));
    }
    return {};
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    // With an error code the comparison does not throw: a folder that cannot be examined counts as
    // different. Symbolic links are followed, so two spellings of one directory match.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

bool NamedFileIn(const std::string& folder, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return posix::IsExecutableFile(std::string(folder).append("/").append(name));
    });
}

class StandInFileTest final : public FileSystemObject {
public:
    bool FileExists(std::string_view path) override { return StandInExists(path); }
};

}  // namespace

std::string WindowsDirectory() {
    return DirectoryFromEnvironment("NURAPON_WINDOWS_DIR", "/usr/bin");
}

std::string SystemDirectory() {
    return DirectoryFromEnvironment("NURAPON_SYSTEM_DIR", "/usr/local/bin");
}

std::vector<std::string> OwnNames(std::string_view windowsName) {
    std::vector<std::string> names{std::string(windowsName)};
    const std::string lower = LowerCase(windowsName);
    const auto dot = lower.rfind('.');
    // A leading dot alone gives no stem, which would be empty. Only the last extension goes:
    // "A.B.EXE" yields "A.B.EXE" and "a.b".
    if (dot != std::string::npos && dot > 0) {
        names.push_back(lower.substr(0, dot));
    }
    return names;
}

std::vector<std::string> KnownPrograms(std::string_view windowsName) {
    std::vector<std::string> names;
    const std::string lower = LowerCase(windowsName);
    for (const KnownJob& job : KnownJobs()) {
        if (job.windowsName == lower) {
            names.insert(names.end(), job.natives.begin(), job.natives.end());
        }
    }
    return names;
}

// "/usr/bin\mspaint.exe" gives "/usr/bin" and "mspaint.exe"; a bare name gets the folder ".", and
// a trailing separator leaves the name empty.
SplitPath SplitWindowsPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    const std::string folder = path.substr(0, slash);
    return {folder.empty() ? "/" : folder, path.substr(slash + 1)};
}

bool StandInExists(std::string_view windowsPath) {
    const SplitPath split = SplitWindowsPath(windowsPath);
    // An empty name would make the file test below look at the folder itself.
    if (split.name.empty()) {
        return false;
    }
    if (NamedFileIn(split.folder, OwnNames(split.name)) ||
        NamedFileIn(split.folder, KnownPrograms(split.name))) {
        return true;
    }
    const auto applications = ApplicationsFor(split.name);
    return std::any_of(applications.begin(), applications.end(), [&](const Application& app) {
        const auto executable = app.Executable();
        return executable &&
               SameFolder(std::filesystem::path(*executable).parent_path(), split.folder);
    });
}

std::unique_ptr<FileSystemObject> CreateStandInFileTest() {
    return std::make_unique<StandInFileTest>();
}

// A program that cannot run (not an executable after all, its command line too long) gives
// way to the next; a lack of resources would stop every other one too. Where none starts, an
// application that was there but could not run is said as such, not as a missing file.
void StartStandIn(std::string_view bareName) {
    if (posix::StartFirstOnPath(OwnNames(bareName), bareName)) {
        return;
    }
    int firstError = 0;
    for (const Application& app : ApplicationsFor(bareName)) {
        const int error = app.Launch();
        if (error == 0) {
            return;
        }
        if (posix::IsResourceError(error)) {
            throw RuntimeError(resources::CannotStart(bareName, error));
        }
        // ENOENT is not recorded, so if every application is merely missing the final error is
        // FileNotFound. Otherwise the first other error is kept: ENOENT, E2BIG, EACCES reports
        // E2BIG.
        if (error != ENOENT && firstError == 0) {
            firstError = error;
        }
    }
    // Reached even after an application failed; the recorded error matters only if nothing here
    // starts either.
    if (posix::StartFirstOnPath(KnownPrograms(bareName), bareName)) {
        return;
    }
    throw RuntimeError(firstError != 0 ? resources::CannotStart(bareName, firstError)
                                       : resources::FileNotFound(bareName));
}

}  // namespace platform::xdg
