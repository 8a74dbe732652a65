/*
 * Turns the tool's command line into a checked set of plain values, or into a UsageError that says
 * what is wrong. decodeArguments() makes text of the raw bytes, the form parse() takes; parse()
 * and usage() each build a fresh Parser, so the help and the reading share one option table.
 * parse() goes from syntax to help and version, then to single values, then to the rules that span
 * options, and throws at the first thing it cannot accept.
 */
#include "tools/render/render_options.h"

#include "platform/base/locale_text.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace phmap {

namespace {

using namespace Qt::StringLiterals;

double readKey(const QString& option, const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw UsageError(u"--%1 expects a number, got \"%2\""_s.arg(option, text));
    return value;
}

// The option objects are members because parse() looks values up through them once the arguments
// are read. An option declared here must also go into the addOptions() list, or the parser refuses
// it as unknown.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption connection{{u"connection"_s, u"block"_s},
                                  u"Connection parameter block (SERVER NAME=, USER NAME=, PASSWORD=, DEFAULT COMPANY=)."_s,
                                  u"FILE"_s};
    QCommandLineOption config{u"config"_s, u"Settings file holding [Session] RolePassword= (default: as the module finds it)."_s,
                              u"FILE"_s};
    QCommandLineOption company{u"company"_s, u"Select this company after connecting."_s, u"CODE"_s};
    QCommandLineOption line{u"line"_s, u"Production line (default: the first line the selection screen lists)."_s, u"ID"_s};
    QCommandLineOption date{u"date"_s, u"Slaughter date (default: today)."_s, u"YYYY-MM-DD"_s};
    QCommandLineOption situation{u"situation"_s, u"0 Conforme, 1 Não Conforme, 2 Todas (default 2)."_s, u"N"_s};
    QCommandLineOption destination{u"destination"_s, u"Judge the status for this export destination (default: by origin)."_s,
                                   u"ID"_s};
    QCommandLineOption signatures{u"signatures"_s, u"Print the signature lines."_s};
    QCommandLineOption pdf{u"pdf"_s, u"Write a PDF."_s, u"FILE"_s};
    QCommandLineOption png{u"png"_s, u"Write one PNG per page into DIR."_s, u"DIR"_s};
    QCommandLineOption print{u"print"_s, u"Send to the default printer."_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help and exit."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Show the version and exit."_s};

    Parser()
    {
        parser.setApplicationDescription(u"Produces the pH registration map without a screen.\n"
                                         "Exit status: 0 done, 1 the report could not be made, 2 wrong arguments."_s);
        parser.addOptions({connection, config, company, line, date, situation, destination, signatures, pdf, png, print,
                           help, version});
    }
};

} // namespace

QStringList RenderOptions::decodeArguments(const QList<QByteArray>& arguments)
{
    QStringList decoded;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& raw = arguments[i];
        // Which option the argument is, or belongs to, for the message.
        QString what = u"argument %1"_s.arg(i + 1);
        // "--pdf=x" is named by the part before "=", since the bytes after it may be the ones that
        // cannot be decoded. In "--pdf" followed by "x", the second is called "the value of
        // --pdf"; otherwise the argument keeps its position, counted from 1.
        if (raw.startsWith("--") && raw.contains('='))
            what = QString::fromLatin1(raw.left(raw.indexOf('=')));
        else if (i > 0 && arguments[i - 1].startsWith("--") && !arguments[i - 1].contains('=') && !raw.startsWith("-"))
            what = u"the value of %1"_s.arg(QString::fromLatin1(arguments[i - 1]));
        const std::optional<QString> text = LocaleText::decodeExactly(raw);
        if (!text)
            throw UsageError(u"%1 is not valid text in the locale's code set (%2)"_s
                                 .arg(what, QString::fromLatin1(LocaleText::codeSet())));
        // In a Latin-1 locale the byte E9 decodes to "é", but encodeName() writes it back as the
        // two bytes C3 A9, so the argument is refused; plain ASCII comes back unchanged. The test
        // covers every argument, whether or not it is a path.
        if (QFile::encodeName(*text) != raw)
            throw UsageError(u"%1 (%2) cannot be used: as a file name it would name another file (file names are UTF-8 "
                             "here, the locale's code set is %3)"_s
                                 .arg(what, *text, QString::fromLatin1(LocaleText::codeSet())));
        decoded.append(*text);
    }
    return decoded;
}

QString RenderOptions::usage()
{
    // helpText() names the program from QCoreApplication, which may not exist yet: the first line
    // is written here.
    QString text = Parser().parser.helpText();
    // Without the multiline option ^ matches only at the very start, and [^\n]* ends before the
    // line break, so the option list below stays as it is.
    text.replace(QRegularExpression(u"^Usage: [^\n]*"_s),
                 u"Usage: phmap-render --connection FILE [options] (--pdf FILE | --png DIR | --print)"_s);
    return text;
}

RenderOptions RenderOptions::parse(const QStringList& arguments)
{
    Parser p;
    // QCommandLineParser skips the first word, the program's name.
    if (!p.parser.parse(QStringList{u"phmap-render"_s} + arguments))
        throw UsageError(p.parser.errorText());

    RenderOptions options;
    // An unknown option or a missing value has already thrown above, so those are errors even next
    // to --help.
    if (p.parser.isSet(p.help)) {
        options.help = true;
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.version = true;
        return options;
    }
    if (!p.parser.positionalArguments().isEmpty())
        throw UsageError(u"unexpected argument \"%1\""_s.arg(p.parser.positionalArguments().first()));

    // A repeated option would silently take its last value: refuse it instead.
    for (const QCommandLineOption* option : {&p.connection, &p.config, &p.company, &p.line, &p.date, &p.situation,
                                              &p.destination, &p.pdf, &p.png})
        if (p.parser.values(*option).size() > 1)
            throw UsageError(u"--%1 is given more than once"_s.arg(option->names().constFirst()));

    // value() gives an empty string for an option not given, so the later isEmpty() test on
    // blockFile catches both a missing --connection and "--connection=".
    options.blockFile = p.parser.value(p.connection);
    options.configFile = p.parser.value(p.config);
    if (p.parser.isSet(p.company))
        options.company = readKey(u"company"_s, p.parser.value(p.company));
    if (p.parser.isSet(p.line))
        options.line = readKey(u"line"_s, p.parser.value(p.line));
    if (p.parser.isSet(p.date)) {
        // Exactly ten characters of a real day: Qt's ISO reading would take "2026-12-10xyz".
        const QString text = p.parser.value(p.date);
        static const QRegularExpression shape(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
        // "2026-02-30" fits the pattern but is no day, so fromString() returns an invalid date and
        // it is refused as well.
        const QDate date = shape.match(text).hasMatch() ? QDate::fromString(text, u"yyyy-MM-dd"_s) : QDate();
        if (!date.isValid())
            throw UsageError(u"--date expects a day as YYYY-MM-DD, got \"%1\""_s.arg(text));
        options.date = date;
    }
    if (p.parser.isSet(p.situation)) {
        const QString text = p.parser.value(p.situation);
        // Compared as text because toInt() would also take "+1" or "01"; after this test the
        // conversion cannot fail.
        if (text != u"0"_s && text != u"1"_s && text != u"2"_s)
            throw UsageError(u"--situation expects 0, 1 or 2, got \"%1\""_s.arg(text));
        options.situation = text.toInt();
    }
    if (p.parser.isSet(p.destination))
        options.destination = readKey(u"destination"_s, p.parser.value(p.destination));
    options.signatures = p.parser.isSet(p.signatures);

    const int outputs = int(p.parser.isSet(p.pdf)) + int(p.parser.isSet(p.png)) + int(p.parser.isSet(p.print));
    if (options.blockFile.isEmpty())
        throw UsageError(u"--connection FILE is required"_s);
    // "--pdf a --print" counts 2 and no output option counts 0; both end here, so the last else
    // below can only mean --print.
    if (outputs != 1)
        throw UsageError(u"choose exactly one of --pdf FILE, --png DIR, --print"_s);
    if (p.parser.isSet(p.pdf)) {
        options.output = Output::Pdf;
        options.outputPath = p.parser.value(p.pdf);
    } else if (p.parser.isSet(p.png)) {
        options.output = Output::Png;
        options.outputPath = p.parser.value(p.png);
    } else {
        options.output = Output::Printer;
    }
    // Judging by origin is asked for by leaving the option out, so a key of 0 is refused, whether
    // written "0" or "0.0".
    if (options.destination && *options.destination == 0)
        throw UsageError(u"--destination expects a destination's key; leave it out to judge by origin"_s);
    return options;
}

} // namespace phmap
