#include "platform/xdg/StandIns.h"

#include <algorithm>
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

// The desktop's applications for the job a Windows program name stands for.
std::vector<Application> ApplicationsFor(std::string_view windowsName) {
    const std::string name = posix::LowerCase(windowsName);
    if (name == "notepad.exe") {
        std::vector<Application> editors;
        if (auto editor = DefaultTextEditor()) {
            editors.push_back(*editor);
        }
        return editors;
    }
    if (name == "mspaint.exe" || name == "paint.exe") {
        return PaintPrograms(posix::KnownPrograms(windowsName));
    }
    return {};
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

bool StandInExists(std::string_view windowsPath) {
    if (posix::ProgramFileExists(windowsPath)) {
        return true;
    }
    const posix::SplitPath split = posix::SplitWindowsPath(windowsPath);
    if (split.name.empty()) {
        return false;
    }
    const auto applications = ApplicationsFor(split.name);
    return std::any_of(applications.begin(), applications.end(), [&](const Application& app) {
        const auto executable = app.Executable();
        return executable &&
               SameFolder(std::filesystem::path(*executable).parent_path(), split.folder);
    });
}

void StartStandIn(std::string_view bareName) {
    if (posix::StartFirstOnPath(posix::OwnNames(bareName), bareName)) {
        return;
    }
    for (const Application& app : ApplicationsFor(bareName)) {
        const int error = app.Launch();
        if (error == 0) {
            return;
        }
        if (posix::IsResourceError(error)) {
            throw RuntimeError(resources::CannotStart(bareName, error));
        }
    }
    if (posix::StartFirstOnPath(posix::KnownPrograms(bareName), bareName)) {
        return;
    }
    throw RuntimeError(resources::FileNotFound(bareName));
}

}  // namespace platform::xdg
