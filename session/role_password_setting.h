#pragma once
// Where the session set-up finds the password of the database role it enables. The password is a
// setting of the installation, never part of the code, and it is a secret: no text this class
// produces (errors included) carries it, and nothing here logs it.
//
// Sources, first match wins:
//   1. the environment variable PHMAP_ROLE_PASSWORD, when set and not empty;
//   2. the file named by the environment variable PHMAP_CONFIG, when that is set;
//   3. phmap.ini in the folder of the loaded module library (libphmap.so, found with dladdr);
//   4. phmap.ini in the folder of the running executable.
// A settings file is INI text read with QSettings: the key RolePassword in the section [Session]
// (section and key names compared without regard to case, as the installations' files have always
// been written; blanks around the value trimmed; ';' starts a comment; an INI quoted value is
// unquoted). The first file of 2-4 that exists is the one read: it must be readable INI text and
// hold the key, or the read fails naming the file; later candidates are not tried.
//
// The value must be upper-case letters A-Z and digits only. That is what the installation's role
// password looks like, and it is what keeps the value from changing the SET ROLE statement it is
// appended to.
#include <QString>
#include <QStringList>

namespace phmap {

class RolePasswordSetting {
public:
    /// The role password from the first source that has one. Throws phmap::Error naming the
    /// source and what is wrong (missing, unreadable, no key, malformed); never the value.
    static QString read();

    /// The settings files looked for when neither environment variable is set, in order.
    static QStringList candidateFiles();

    /// Upper-case ASCII letters and digits only, at least one character.
    static bool isWellFormed(const QString& password);
};

} // namespace phmap
