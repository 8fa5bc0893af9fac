#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xdg/Applications.h"

namespace platform::xdg {

// What the database's module gives: the reader of Applications.h's three questions. The module
// stays loaded for the rest of the process, as the entries it hands out refer to its code.
class ApplicationDatabase {
public:
    ApplicationDatabase() = default;
    virtual ~ApplicationDatabase() = default;
    ApplicationDatabase(const ApplicationDatabase&) = delete;
    ApplicationDatabase& operator=(const ApplicationDatabase&) = delete;

    [[nodiscard]] virtual bool Readable() const = 0;
    [[nodiscard]] virtual std::optional<Application> DefaultTextEditor() const = 0;
    [[nodiscard]] virtual std::vector<Application> PaintPrograms(
        const std::vector<std::string>& knownFirst) const = 0;
};

// The module's file, beside the program's own.
inline constexpr char kDatabaseModule[] = "nurapon-applications.so";

// The name of the module's entry point carries the version of the interface between the two
// (the classes above and Application::Info): a change to either gives it a new number, so a
// program never takes a module of another layout, as an upgrade leaves one under a program
// that is running. One of another version is said in one line, as a missing one is.
inline constexpr char kDatabaseEntry[] = "nurapon_application_database_v2";

}  // namespace platform::xdg

// The module's one entry point: a new reader, the caller's to delete. A program that has the
// reader linked in (the tests) finds it without loading the module.
extern "C" platform::xdg::ApplicationDatabase* nurapon_application_database_v2();
