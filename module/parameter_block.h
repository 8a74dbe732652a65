#pragma once
// The connection parameter block the host hands to DBSyncXE: NUL-terminated 8-bit text in the
// process locale's encoding, lines of "name=value". Lines are cut at CR LF and at a lone CR or LF.
// The name is the text before the first "=", compared without regard to case; blanks are kept on
// both sides, so "USER NAME = x" names the entry "USER NAME " (which the module does not know).
// The first occurrence of a name wins; a missing name reads as empty.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace phmap {

class ParameterBlock {
public:
    /// Reads the block up to its NUL. A null pointer reads as an empty block. The block is read
    /// during the call only; nothing points into it afterwards.
    static ParameterBlock fromNulTerminated(const char* block);
    /// Reads text already decoded (a settings file, a test).
    static ParameterBlock fromText(const QString& text);

    /// The value of the first entry whose name equals `name` without regard to case, or an empty
    /// string when no line names it.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;

    /// Throws phmap::Error naming the first entry whose bytes were not valid text in the
    /// locale's code set (its value is never shown: it may be the password). Such a value was
    /// read with replacement characters, so it would name another file, user or company.
    void refuseInvalidText() const;

    QString serverName() const { return value(QStringLiteral("SERVER NAME")); }
    QString userName() const { return value(QStringLiteral("USER NAME")); }
    QString password() const { return value(QStringLiteral("PASSWORD")); }
    QString defaultCompany() const { return value(QStringLiteral("DEFAULT COMPANY")); }

private:
    QList<QPair<QString, QString>> m_entries; // in block order, repeated names kept
    QStringList m_invalid;                    // names of the lines that were not valid text
};

} // namespace phmap
