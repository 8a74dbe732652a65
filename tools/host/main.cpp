// phmap-host: loads libphmap.so the way the host application does and calls its four exports in
// the host's order, so the module can be driven from a shell, a test or the demo.
//
//   phmap-host [--module PATH] --connection FILE [--company N]... [--screen modal|modeless]
//
// FILE holds the connection parameter block exactly as the host would pass it (its bytes, ended
// by a NUL that phmap-host adds). The calls are DBSyncXE with the block, SetEmpresa for each
// --company in order, Ex_F_RMapaRegistroPHV12 when --screen is given, then LibExit and dlclose.
// An exception that leaves an export is printed as "error: <text>"; the module is then still
// taken down (LibExit, dlclose) and phmap-host exits with 1. Wrong arguments exit with 2.
//
// The host is deliberately not a Qt program: like the real one, it has no QApplication, so the
// module creates its own.
#include "module/exports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

struct Options {
    std::string module;
    std::string connection;
    std::vector<double> companies;
    std::optional<bool> modal;
};

[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "phmap-host: " << problem << "\n"
              << "usage: phmap-host [--module PATH] --connection FILE [--company N]... [--screen modal|modeless]\n";
    std::exit(2);
}

// The module built next to this program, found from the program's own folder.
std::string defaultModule()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "libphmap.so";
    std::string folder(path, std::size_t(n));
    folder.erase(folder.rfind('/') + 1);
    return folder + PHMAP_HOST_DEFAULT_MODULE;
}

double companyCode(const std::string& text)
{
    // The code is read in the C locale: it is a command-line argument, not workstation input.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0)
        usage("--company needs a number, not '" + text + "'");
    return value;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--module")
            options.module = value();
        else if (arg == "--connection")
            options.connection = value();
        else if (arg == "--company")
            options.companies.push_back(companyCode(value()));
        else if (arg == "--screen") {
            const std::string mode = value();
            if (mode != "modal" && mode != "modeless")
                usage("--screen is modal or modeless, not '" + mode + "'");
            options.modal = mode == "modal";
        } else
            usage("unknown argument '" + arg + "'");
    }
    if (options.connection.empty())
        usage("--connection FILE is required");
    if (options.module.empty())
        options.module = defaultModule();
    return options;
}

template <typename Function>
Function exported(void* library, const char* name)
{
    void* symbol = dlsym(library, name);
    if (!symbol)
        throw std::runtime_error(std::string("the module has no export ") + name);
    return reinterpret_cast<Function>(symbol);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);

    std::ifstream file(options.connection, std::ios::binary);
    if (!file) {
        std::cerr << "error: cannot read the connection file " << options.connection << std::endl;
        return 1;
    }
    std::string block((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    block.push_back('\0'); // the host hands over NUL-terminated text

    void* library = dlopen(options.module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cerr << "error: cannot load the module: " << dlerror() << std::endl;
        return 1;
    }

    int status = 0;
    LibExitFunction libExit = nullptr;
    try {
        const auto dbSyncXE = exported<DBSyncXEFunction>(library, "DBSyncXE");
        const auto setEmpresa = exported<SetEmpresaFunction>(library, "SetEmpresa");
        const auto exF = exported<Ex_F_RMapaRegistroPHV12Function>(library, "Ex_F_RMapaRegistroPHV12");
        libExit = exported<LibExitFunction>(library, "LibExit");

        dbSyncXE(0, 0, block.c_str());
        for (double company : options.companies)
            setEmpresa(company);
        if (options.modal)
            exF(0, *options.modal ? 1u : 0u);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << std::endl;
        status = 1;
    } catch (...) {
        std::cerr << "error: an exception that is not a std::exception" << std::endl;
        status = 1;
    }

    // The host takes the module down whatever happened before.
    if (libExit) {
        try {
            libExit();
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << std::endl;
            status = 1;
        }
    }
    dlclose(library);
    return status;
}
