// phmap-host: loads libphmap.so (phmap.dll on Windows) the way the host application does and
// calls its four exports in the host's order, so the module can be driven from a shell, a test
// or the demo.
//
//   phmap-host [--module PATH] --connection FILE [--company N]... [--screen modal|modeless]
//   phmap-host --help | --version
//
// FILE holds the connection parameter block exactly as the host would pass it (its bytes, ended
// by a NUL that phmap-host adds). The calls are DBSyncXE with the block, SetEmpresa for each
// --company in order, Ex_F_RMapaRegistroPHV12 when --screen is given, then LibExit; then the
// module is unloaded. An exception that leaves an export is printed as "error: <text>"; the
// module is then still taken down (LibExit, unloaded) and phmap-host exits with 1. Wrong
// arguments exit with 2, as in the other tools.
//
// The host is deliberately not a Qt program: like the real one, it has no QApplication, so the
// module creates its own.
#include "module/exports.h"
#include "tools/host/module_library.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <getopt.h>

namespace {

struct Options {
    std::string module;
    std::string connection;
    std::vector<double> companies;
    std::optional<bool> modal;
};

const char* const Usage =
    "Usage: phmap-host [--module PATH] --connection FILE [--company N]... [--screen modal|modeless]\n";

const char* const Help =
    "Loads the pH map module (libphmap.so) as the host application does and calls its exports in the\n"
    "host's order: DBSyncXE with the connection parameter block, SetEmpresa for each --company in\n"
    "order, Ex_F_RMapaRegistroPHV12 when --screen is given, then LibExit; the module is unloaded\n"
    "last. An error raised by the module is printed as \"error: <text>\", and the module is still\n"
    "taken down. phmap-host is not a Qt program: the module starts Qt itself, as under the host.\n"
    "\n"
    "Options:\n"
    "  --module PATH        the module to load (default: the one built with phmap-host, or the\n"
    "                       installed one in the library folder's phmap/ subfolder)\n"
    "  --connection FILE    the connection parameter block, as the host hands it: NAME=value lines\n"
    "                       (SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY) in the code set of\n"
    "                       the locale; SERVER NAME=standin:FILE opens an embedded server database\n"
    "  --company N          select company N after connecting; may be repeated\n"
    "  --screen MODE        open the report screen, modal (returns when it is closed) or modeless\n"
    "  -h, --help           show this help and exit\n"
    "  -v, --version        show the version and exit\n"
    "\n"
    "Every option but --company is given once.\n"
    "\n"
    "Environment:\n"
    "  PHMAP_CONFIG         the settings file holding [Session] RolePassword= (default: phmap.ini\n"
    "                       beside the module, else beside phmap-host)\n"
    "  PHMAP_ROLE_PASSWORD  the role password, over the settings file\n"
    "  PHMAP_SQL_TRACE      a file to which one JSON line per statement is appended (no secrets)\n"
    "  QT_LOGGING_RULES     \"phmap.*=true\" prints what the module does (statements, pages, files)\n"
    "\n"
    "Exit status: 0 done, 1 the module raised an error or could not be loaded, 2 wrong arguments.\n";

[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "phmap-host: " << problem << "\n" << Usage << "run phmap-host --help for the options\n";
    std::exit(2);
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

// An option that takes one value, given twice, would silently keep the last: refused instead.
void once(std::set<std::string>& seen, const char* option)
{
    if (!seen.insert(option).second)
        usage(std::string(option) + " is given more than once");
}

Options parse(int argc, char** argv)
{
    // getopt_long rather than Qt's parser: the host is deliberately not a Qt program.
    static const option longOptions[] = {
        {"module", required_argument, nullptr, 'm'},  {"connection", required_argument, nullptr, 'c'},
        {"company", required_argument, nullptr, 'e'}, {"screen", required_argument, nullptr, 's'},
        {"help", no_argument, nullptr, 'h'},          {"version", no_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    std::set<std::string> seen;
    opterr = 0; // the messages below name the option the way the usage line does
    optind = 1;
    for (;;) {
        const int c = getopt_long(argc, argv, ":hv", longOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'm':
            once(seen, "--module");
            options.module = optarg;
            break;
        case 'c':
            once(seen, "--connection");
            options.connection = optarg;
            break;
        case 'e': options.companies.push_back(companyCode(optarg)); break;
        case 's': {
            once(seen, "--screen");
            const std::string mode = optarg;
            if (mode != "modal" && mode != "modeless")
                usage("--screen is modal or modeless, not '" + mode + "'");
            options.modal = mode == "modal";
            break;
        }
        case 'h':
            std::cout << Usage << Help;
            std::exit(0);
        case 'v':
            std::cout << "phmap-host " << PHMAP_VERSION << "\n";
            std::exit(0);
        case ':':
            usage(std::string(argv[optind - 1]) + " needs a value");
        default:
            usage(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    if (optind < argc)
        usage(std::string("unexpected argument '") + argv[optind] + "'");
    if (options.connection.empty())
        usage("--connection FILE is required");
    if (options.module.empty())
        options.module = ModuleLibrary::defaultPath();
    return options;
}

template <typename Function>
Function exported(const ModuleLibrary& library, const char* name)
{
    void* symbol = library.symbol(name);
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

    ModuleLibrary library;
    if (!library.open(options.module)) {
        std::cerr << "error: cannot load the module: " << library.error() << std::endl;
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
    } catch (const std::bad_alloc&) {
        // what() is only "std::bad_alloc".
        std::cerr << "error: out of memory" << std::endl;
        status = 1;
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
    library.close();
    return status;
}
