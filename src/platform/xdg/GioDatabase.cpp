// The desktop's application database read through GIO: in a module of its own, loaded at the
// first look into the database (see Applications.cpp), so that a start that never looks there
// maps no GIO, GObject, libmount or libselinux.
#include "platform/xdg/ApplicationDatabase.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/posix/ProgramSearch.h"
#include "platform/posix/Spawn.h"
#include "platform/xdg/DatabaseFiles.h"
#include "platform/xdg/FieldCodes.h"
#include "resources/CommandLine.h"

namespace platform::xdg {

namespace {

GDesktopAppInfo* DesktopEntry(GAppInfo* app) {
    return G_IS_DESKTOP_APP_INFO(app) ? G_DESKTOP_APP_INFO(app) : nullptr;
}

bool HasCategory(GAppInfo* app, std::string_view category) {
    GDesktopAppInfo* entry = DesktopEntry(app);
    const char* categories = entry != nullptr ? g_desktop_app_info_get_categories(entry) : nullptr;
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

// The absolute file a command names: as it stands, or found in the absolute PATH entries
// where it is bare; a relative path names nothing, as it would mean the current directory.
std::optional<std::string> ExecutableOf(std::string_view command) {
    if (command.starts_with('/')) {
        std::string file(command);
        return posix::IsExecutableFile(file) ? std::optional(file) : std::nullopt;
    }
    return posix::FindOnPath(command);
}

std::string StringOf(GDesktopAppInfo* entry, const char* key) {
    char* value = g_desktop_app_info_get_string(entry, key);
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

// The entry's command line without a file to open (FieldCodes.h), split as the shell would.
std::optional<std::vector<std::string>> CommandLineOf(GDesktopAppInfo* entry) {
    const std::string exec = StringOf(entry, "Exec");
    gchar** split = nullptr;
    if (exec.empty() || !g_shell_parse_argv(exec.c_str(), nullptr, &split, nullptr)) {
        return std::nullopt;
    }
    std::vector<std::string> words;
    for (gchar** word = split; *word != nullptr; ++word) {
        words.emplace_back(*word);
    }
    g_strfreev(split);
    const char* file = g_desktop_app_info_get_filename(entry);
    const EntryFields fields{StringOf(entry, "Icon"), g_app_info_get_name(G_APP_INFO(entry)),
                             file != nullptr ? file : ""};
    std::vector<std::string> arguments = ExpandFieldCodes(words, fields);
    if (arguments.empty() || arguments.front().empty()) {
        return std::nullopt;
    }
    return arguments;
}

// The program an entry's command line names, as its launch reads it: GIO's own reading of it
// leaves the quotes of a path with spaces in it.
std::string CommandOf(GAppInfo* app) {
    GDesktopAppInfo* entry = DesktopEntry(app);
    const auto command = entry != nullptr ? CommandLineOf(entry) : std::nullopt;
    return command ? command->front() : "";
}

// The terminals a Terminal=true entry runs in, each with the option after which its command
// follows, found by the same search as every program.
struct Terminal {
    std::string_view name;
    std::string_view option;
};
constexpr std::array<Terminal, 11> kTerminals{{
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"mate-terminal", "-x"},
    {"xfce4-terminal", "-x"},
    {"tilix", "-e"},
    {"konsole", "-e"},
    {"nxterm", "-e"},
    {"color-xterm", "-e"},
    {"rxvt", "-e"},
    {"dtterm", "-e"},
    {"xterm", "-e"},
}};

std::optional<std::vector<std::string>> InATerminal(std::vector<std::string> command) {
    for (const Terminal& terminal : kTerminals) {
        if (const auto file = posix::FindOnPath(terminal.name)) {
            std::vector<std::string> arguments{*file, std::string(terminal.option)};
            arguments.insert(arguments.end(), command.begin(), command.end());
            return arguments;
        }
    }
    return std::nullopt;
}

// The folders GIO reads the database from, found as GLib finds them (HOME unset: the
// password file's home).
DatabaseFolders FoldersOfTheDatabase() {
    DatabaseFolders folders;
    folders.config.emplace_back(g_get_user_config_dir());
    for (const gchar* const* folder = g_get_system_config_dirs(); *folder != nullptr; ++folder) {
        folders.config.emplace_back(*folder);
    }
    folders.data.emplace_back(g_get_user_data_dir());
    for (const gchar* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder) {
        folders.data.emplace_back(*folder);
    }
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view rest = desktops != nullptr ? desktops : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        std::string lower(rest.substr(0, colon));
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!lower.empty()) {
            folders.desktops.push_back(lower);
        }
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
    return folders;
}

std::string LeftUnread(const DatabaseFault& fault) {
    switch (fault.kind) {
        case DatabaseFault::Kind::TooLarge:
            return resources::DatabaseFileTooLarge(fault.path);
        case DatabaseFault::Kind::NotAFile:
            return resources::DatabaseFileNotAFile(fault.path);
        case DatabaseFault::Kind::FolderLoop:
            return resources::DatabaseFolderLoop(fault.path);
        case DatabaseFault::Kind::TooManyFiles:
            return resources::DatabaseTooManyFiles(fault.path);
    }
    return {};
}

// One entry of the database, held while an Application refers to it.
class GioEntry final : public Application::Info {
public:
    explicit GioEntry(GAppInfo* owned) : app_(owned) {}
    ~GioEntry() override { g_object_unref(app_); }
    GioEntry(const GioEntry&) = delete;
    GioEntry& operator=(const GioEntry&) = delete;

    [[nodiscard]] std::string Id() const override;
    [[nodiscard]] std::optional<std::string> Executable() const override;
    [[nodiscard]] int Launch() const override;

private:
    GAppInfo* app_;
};

Application Wrap(GAppInfo* owned) {
    return Application(std::make_shared<GioEntry>(owned));
}

std::string GioEntry::Id() const {
    const char* id = g_app_info_get_id(app_);
    return id != nullptr ? id : "";
}

std::optional<std::string> GioEntry::Executable() const {
    const std::string command = CommandOf(app_);
    return command.empty() ? std::nullopt : ExecutableOf(command);
}

// Started as the PATH's programs are (posix::SpawnDetached), not through GIO's launch: that
// one leaves the program in the launcher's session, finds a terminal through relative PATH
// entries, waits on the session bus (for ever, if it hangs), and reports an activation over
// D-Bus that starts nothing as a success.
int GioEntry::Launch() const {
    GDesktopAppInfo* entry = DesktopEntry(app_);
    if (entry == nullptr) {
        return ENOENT;
    }
    std::optional<std::vector<std::string>> command = CommandLineOf(entry);
    const std::optional<std::string> file = command ? ExecutableOf(command->front()) : std::nullopt;
    if (!file) {
        return ENOENT;
    }
    command->front() = *file;
    if (g_desktop_app_info_get_boolean(entry, "Terminal") != FALSE) {
        command = InATerminal(*command);
        if (!command) {
            return ENOENT;
        }
    }
    // The folder it runs in, where the entry names one (Path=).
    return posix::SpawnDetached(command->front(), *command, StringOf(entry, "Path"));
}

class GioDatabase final : public ApplicationDatabase {
public:
    [[nodiscard]] bool Readable() const override;
    [[nodiscard]] std::optional<Application> DefaultTextEditor() const override;
    [[nodiscard]] std::vector<Application> PaintPrograms(
        const std::vector<std::string>& knownFirst) const override;
};

std::optional<Application> GioDatabase::DefaultTextEditor() const {
    if (!Readable()) {
        return std::nullopt;
    }
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (app == nullptr) {
        return std::nullopt;
    }
    // A hidden entry is a deleted one (the Desktop Entry rules).
    GDesktopAppInfo* entry = DesktopEntry(app);
    if (entry != nullptr && g_desktop_app_info_get_is_hidden(entry) != FALSE) {
        g_object_unref(app);
        return std::nullopt;
    }
    return Wrap(app);
}

std::vector<Application> GioDatabase::PaintPrograms(
    const std::vector<std::string>& knownFirst) const {
    if (!Readable()) {
        return {};
    }
    std::vector<std::pair<std::size_t, GAppInfo*>> ranked;
    GList* all = g_app_info_get_all();
    for (GList* entry = all; entry != nullptr; entry = entry->next) {
        auto* app = static_cast<GAppInfo*>(entry->data);
        if (!g_app_info_should_show(app) || !HasCategory(app, "RasterGraphics")) {
            continue;
        }
        const std::string name = Basename(CommandOf(app));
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

// GIO's reading starts GLib's worker thread, and GLib ends the process (SIGTRAP) where it
// cannot make it: under a memory limit (ulimit -v) that leaves no room for one more thread's
// stack. Asked just before, with a thread of the same size that ends at once.
void* EndAtOnce(void* /*nothing*/) {
    return nullptr;
}

bool RoomForAThread() {
    pthread_t thread{};
    if (::pthread_create(&thread, nullptr, EndAtOnce, nullptr) != 0) {
        return false;
    }
    ::pthread_join(thread, nullptr);
    return true;
}

bool GioDatabase::Readable() const {
    const auto fault = FirstFault(FoldersOfTheDatabase());
    const bool room = fault || RoomForAThread();
    if (fault || !room) {
        std::fputs((fault ? LeftUnread(*fault) : resources::DatabaseNoRoomForAThread()).c_str(),
                   stderr);
        std::fflush(stderr);
    }
    return !fault && room;
}

}  // namespace
}  // namespace platform::xdg

// The module's one entry point.
extern "C" platform::xdg::ApplicationDatabase* nurapon_application_database_v2() {
    return new platform::xdg::GioDatabase;
}
