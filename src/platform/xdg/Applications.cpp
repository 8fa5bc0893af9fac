#include "platform/xdg/Applications.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/posix/SystemCalls.h"
#include "platform/xdg/ApplicationDatabase.h"
#include "resources/CommandLine.h"

// Linked in where the reader is part of the program (the tests); otherwise it is null, and the
// module is loaded.
#pragma weak nurapon_application_database_v2

namespace platform::xdg {
namespace {

using Entry = ApplicationDatabase* (*)();

// The module beside the program's own file; where that cannot be known (no /proc), in the
// installed program's folder.
std::string ModulePath() {
    std::array<char, 4096> own{};
    const std::size_t length = system_calls::OwnExecutable(own.data(), own.size());
    std::string path = length > 0 ? std::string(own.data(), length)
                                  : std::string(NURAPON_INSTALLED_PROGRAM_FOLDER "/nurapon");
    path.erase(path.rfind('/') + 1);
    return path.append(kDatabaseModule);
}

Entry LoadModule() {
    const std::string path = ModulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, kDatabaseEntry) : nullptr;
    if (entry == nullptr) {
        const char* why = dlerror();
        std::fputs(resources::ModuleNotLoaded(path, why != nullptr ? why : "").c_str(), stderr);
        std::fflush(stderr);
        if (module != nullptr) {
            dlclose(module);
        }
        return nullptr;
    }
    return reinterpret_cast<Entry>(entry);
}

// Loaded at the first look and never unloaded; one that cannot be loaded is said once, however
// often the database is looked into after.
Entry LoadEntry() {
    if (nurapon_application_database_v2 != nullptr) {
        return nurapon_application_database_v2;
    }
    static const Entry loaded = LoadModule();
    return loaded;
}

std::unique_ptr<ApplicationDatabase> Database() {
    const Entry entry = LoadEntry();
    return std::unique_ptr<ApplicationDatabase>(entry != nullptr ? entry() : nullptr);
}

}  // namespace

bool DatabaseReadable() {
    const auto database = Database();
    return database && database->Readable();
}

std::optional<Application> DefaultTextEditor() {
    const auto database = Database();
    return database ? database->DefaultTextEditor() : std::nullopt;
}

std::vector<Application> PaintPrograms(const std::vector<std::string>& knownFirst) {
    const auto database = Database();
    return database ? database->PaintPrograms(knownFirst) : std::vector<Application>{};
}

}  // namespace platform::xdg
