#include "tools/render/render_options.h"

#include "platform/base/error.h"

#include <cmath>

namespace phmap {

namespace {

using namespace Qt::StringLiterals;

double readKey(const QString& option, const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Error(u"%1 expects a number, got \"%2\""_s.arg(option, text));
    return value;
}

} // namespace

QString RenderOptions::usage()
{
    return u"usage: phmap-render --block FILE [--config FILE] [--company CODE] [--line ID]\n"
           "                    [--date YYYY-MM-DD] [--situation 0|1|2] [--destination ID] [--signatures]\n"
           "                    (--pdf FILE | --png DIR | --print)\n"
           "\n"
           "Produces the pH registration map without a screen.\n"
           "  --block FILE        connection parameter block (SERVER NAME=, USER NAME=, PASSWORD=, DEFAULT COMPANY=)\n"
           "  --config FILE       settings file holding [Session] RolePassword= (default: as the module finds it)\n"
           "  --company CODE      select this company after connecting\n"
           "  --line ID           production line (default: the first line the selection screen lists)\n"
           "  --date YYYY-MM-DD   slaughter date (default: today)\n"
           "  --situation N       0 Conforme, 1 Não Conforme, 2 Todas (default 2)\n"
           "  --destination ID    judge the status for this export destination (default: by origin)\n"
           "  --signatures        print the signature lines\n"
           "  --pdf FILE          write a PDF\n"
           "  --png DIR           write one PNG per page into DIR\n"
           "  --print             send to the default printer\n"_s;
}

RenderOptions RenderOptions::parse(const QStringList& arguments)
{
    RenderOptions options;
    int outputs = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw Error(u"%1 needs a value"_s.arg(option));
            return arguments.at(++i);
        };
        if (option == u"--help"_s || option == u"-h"_s) {
            options.help = true;
            return options;
        } else if (option == u"--block"_s) {
            options.blockFile = value();
        } else if (option == u"--config"_s) {
            options.configFile = value();
        } else if (option == u"--company"_s) {
            options.company = readKey(option, value());
        } else if (option == u"--line"_s) {
            options.line = readKey(option, value());
        } else if (option == u"--date"_s) {
            const QString text = value();
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (!date.isValid())
                throw Error(u"--date expects YYYY-MM-DD, got \"%1\""_s.arg(text));
            options.date = date;
        } else if (option == u"--situation"_s) {
            const QString text = value();
            if (text != u"0"_s && text != u"1"_s && text != u"2"_s)
                throw Error(u"--situation expects 0, 1 or 2, got \"%1\""_s.arg(text));
            options.situation = text.toInt();
        } else if (option == u"--destination"_s) {
            options.destination = readKey(option, value());
        } else if (option == u"--signatures"_s) {
            options.signatures = true;
        } else if (option == u"--pdf"_s) {
            options.output = Output::Pdf;
            options.outputPath = value();
            ++outputs;
        } else if (option == u"--png"_s) {
            options.output = Output::Png;
            options.outputPath = value();
            ++outputs;
        } else if (option == u"--print"_s) {
            options.output = Output::Printer;
            options.outputPath.clear();
            ++outputs;
        } else {
            throw Error(u"unknown option \"%1\""_s.arg(option));
        }
    }
    if (options.blockFile.isEmpty())
        throw Error(u"--block FILE is required"_s);
    if (outputs != 1)
        throw Error(u"choose exactly one of --pdf FILE, --png DIR, --print"_s);
    if (options.destination && *options.destination == 0)
        throw Error(u"--destination expects a destination's key; leave it out to judge by origin"_s);
    return options;
}

} // namespace phmap
