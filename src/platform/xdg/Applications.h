#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's own application database (desktop entries, mimeapps.list, Flatpak's exports),
// read through GLib's GIO in a module loaded at the first look (ApplicationDatabase.h). A
// module that cannot be loaded is said in one line on standard error; the database then finds
// nothing.
namespace platform::xdg {

// One installed application, as its desktop entry describes it.
class Application final {
public:
    // The entry as the database's module holds it.
    class Info {
    public:
        Info() = default;
        virtual ~Info() = default;
        Info(const Info&) = delete;
        Info& operator=(const Info&) = delete;
        [[nodiscard]] virtual std::string Id() const = 0;
        [[nodiscard]] virtual std::optional<std::string> Executable() const = 0;
        [[nodiscard]] virtual int Launch() const = 0;
    };
    explicit Application(std::shared_ptr<const Info> info) : info_(std::move(info)) {}

    [[nodiscard]] std::string Id() const { return info_->Id(); }
    // The absolute file the entry runs, found in the absolute PATH entries where the entry
    // names it bare; none when it is not installed.
    [[nodiscard]] std::optional<std::string> Executable() const { return info_->Executable(); }
    // Starts its command line without a file, in a terminal where the entry says so, as
    // posix::SpawnDetached starts a program; the command and the terminal are found in the
    // absolute PATH entries only, and an entry that D-Bus would activate is started by its
    // command line too. Returns an errno value when it could not be started (ENOENT where the
    // program or the terminal is missing), 0 once it runs.
    [[nodiscard]] int Launch() const { return info_->Launch(); }

private:
    std::shared_ptr<const Info> info_;
};

// Whether the database can be read at all: not when one of its files or folders lies beyond
// what any sane one holds (DatabaseFiles.h), which is then said in one line on standard error.
// Where it cannot, the two below find nothing.
bool DatabaseReadable();

// The user's default application for plain text, if there is one that is not hidden.
std::optional<Application> DefaultTextEditor();
// The installed applications of the category RasterGraphics: the known paint programs first,
// in the order given, then any other in the database's order.
std::vector<Application> PaintPrograms(const std::vector<std::string>& knownFirst);

}  // namespace platform::xdg
