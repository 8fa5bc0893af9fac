#include "platform/xdg/Applications.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/ProgramSearch.h"
#include "platform/posix/Signals.h"

namespace platform::xdg {

struct Application::Info {
    explicit Info(GAppInfo* owned) : app(owned) {}
    ~Info() { g_object_unref(app); }
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;
    GAppInfo* app;
};

namespace {

Application Wrap(GAppInfo* owned) {
    return Application(std::make_shared<Application::Info>(owned));
}

bool HasCategory(GAppInfo* app, std::string_view category) {
    if (!G_IS_DESKTOP_APP_INFO(app)) {
        return false;
    }
    const char* categories = g_desktop_app_info_get_categories(G_DESKTOP_APP_INFO(app));
    std::string_view rest = categories != nullptr ? categories : "";
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        if (rest.substr(0, semicolon) == category) {
            return true;
        }
        rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
    }
    return false;
}

std::string Basename(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// GLib's spawn errors as errno values.
int ErrnoOf(const GError* error) {
    if (error == nullptr || error->domain != G_SPAWN_ERROR) {
        return EIO;
    }
    switch (error->code) {
        case G_SPAWN_ERROR_NOENT:
        case G_SPAWN_ERROR_NOTDIR:
            return ENOENT;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
            return EACCES;
        case G_SPAWN_ERROR_NOEXEC:
            return ENOEXEC;
        case G_SPAWN_ERROR_FORK:
            return EAGAIN;
        case G_SPAWN_ERROR_NOMEM:
            return ENOMEM;
        case G_SPAWN_ERROR_MFILE:
            return EMFILE;
        case G_SPAWN_ERROR_NFILE:
            return ENFILE;
        default:
            return EIO;
    }
}

// In the started program's process before its exec: the signal actions and mask it would have
// had from the desktop, not the launcher's (which ignores SIGPIPE).
void DefaultSignals(gpointer /*unused*/) {
    posix::ResetSignalsToDefaults();
}

// The launcher's PATH without its relative entries, so that the program is never found in
// the current directory.
std::string AbsolutePath() {
    std::string path;
    for (const std::string& folder : posix::SearchFolders()) {
        path.append(path.empty() ? "" : ":").append(folder);
    }
    return path;
}

}  // namespace

std::string Application::Id() const {
    const char* id = g_app_info_get_id(info_->app);
    return id != nullptr ? id : "";
}

std::optional<std::string> Application::Executable() const {
    const char* executable = g_app_info_get_executable(info_->app);
    if (executable == nullptr || *executable == '\0') {
        return std::nullopt;
    }
    if (executable[0] == '/') {
        return posix::IsExecutableFile(executable) ? std::optional<std::string>(executable)
                                                   : std::nullopt;
    }
    return posix::FindOnPath(executable);
}

int Application::Launch() const {
    if (!Executable()) {
        return ENOENT;
    }
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return errno;
    }
    GAppLaunchContext* context = g_app_launch_context_new();
    g_app_launch_context_setenv(context, "PATH", AbsolutePath().c_str());
    GError* error = nullptr;
    gboolean started = FALSE;
    if (G_IS_DESKTOP_APP_INFO(info_->app)) {
        started = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(info_->app), nullptr, context, G_SPAWN_DEFAULT, DefaultSignals,
            nullptr, nullptr, nullptr, input, -1, -1, &error);
    } else {
        started = g_app_info_launch(info_->app, nullptr, context, &error);
    }
    const int result = started != FALSE ? 0 : ErrnoOf(error);
    g_clear_error(&error);
    g_object_unref(context);
    ::close(input);
    return result;
}

std::optional<Application> DefaultTextEditor() {
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (app == nullptr) {
        return std::nullopt;
    }
    return Wrap(app);
}

std::vector<Application> PaintPrograms(const std::vector<std::string>& knownFirst) {
    std::vector<std::pair<std::size_t, GAppInfo*>> ranked;
    GList* all = g_app_info_get_all();
    for (GList* entry = all; entry != nullptr; entry = entry->next) {
        auto* app = static_cast<GAppInfo*>(entry->data);
        if (!g_app_info_should_show(app) || !HasCategory(app, "RasterGraphics")) {
            continue;
        }
        const char* executable = g_app_info_get_executable(app);
        const std::string name = Basename(executable != nullptr ? executable : "");
        const auto known = std::find(knownFirst.begin(), knownFirst.end(), name);
        ranked.emplace_back(static_cast<std::size_t>(known - knownFirst.begin()),
                            G_APP_INFO(g_object_ref(app)));
    }
    g_list_free_full(all, g_object_unref);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Application> programs;
    programs.reserve(ranked.size());
    for (const auto& [rank, app] : ranked) {
        programs.push_back(Wrap(app));
    }
    return programs;
}

}  // namespace platform::xdg
