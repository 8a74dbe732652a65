#pragma once
// The type of a value as the server describes it: declared columns keep their NUMBER(p,s) or
// VARCHAR2(n); computed numbers have precision 0 and scale -127, as the server reports them.
// Values of Unknown type (binds, NULL) are typed by what they hold when they are fetched.
#include <QString>

namespace phmap::standin {

struct SqlType {
    enum class Kind { Unknown, Number, Text, Date, Blob };
    Kind kind = Kind::Unknown;
    int precision = 0;
    int scale = -127;
    int size = 0;  ///< Text: length in characters

    static SqlType number(int precision = 0, int scale = -127) { return {Kind::Number, precision, scale, 0}; }
    static SqlType text(int size) { return {Kind::Text, 0, -127, size < 0 ? 0 : (size > 4000 ? 4000 : size)}; }
    static SqlType date() { return {Kind::Date, 0, -127, 0}; }
    static SqlType blob() { return {Kind::Blob, 0, -127, 0}; }
    static SqlType unknown() { return {}; }

    /// Parses a declared column type: NUMBER, NUMBER(p), NUMBER(p,s), VARCHAR2(n), DATE, BLOB.
    static SqlType fromDeclaration(const QString& declared);
    /// The declaration text for a CREATE TABLE.
    QString declaration() const;
};

} // namespace phmap::standin
