#pragma once
// One column of a Dataset: its name, type, provider flags and Required flag, and typed readings of
// the value in the dataset's current row. Fields are created and owned by their Dataset when it
// opens and live until it closes; a Field* taken from an open dataset is valid until then.
#include "platform/base/date_time.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

namespace phmap::data {

class Dataset;

/// Field types as the module's datasets deliver them, after the connection's data-type mapping.
enum class FieldType {
    Unknown,
    Int8,      ///< decimal number of precision 0-2, scale 0
    Int16,     ///< precision 3-4, scale 0
    Int32,     ///< precision 5-8, scale 0
    Int64,     ///< other whole numbers
    Float,     ///< double-precision floating point; a whole number a double would not hold
               ///< exactly is kept as a 64-bit integer or as its digits (asString() gives them all)
    String,
    DateTime,  ///< timestamp
    Blob,
};

/// How a provider writes changes of a field back: written by updates, compared in the update's
/// condition, part of the row's key, hidden from the client.
enum class ProviderFlag : unsigned {
    InUpdate = 0x1,
    InWhere = 0x2,
    InKey = 0x4,
    Hidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

/// The description a dataset's field is created from.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  ///< declared length for text fields, 0 otherwise
};

class Field {
public:
    Field(Dataset* owner, int index, QString name, FieldType type, int size);

    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    /// Declared length for text fields, 0 otherwise.
    int size() const { return m_size; }
    /// Position in the dataset's field list.
    int index() const { return m_index; }
    Dataset* dataset() const { return m_owner; }

    /// Readings of the current row. A closed or empty dataset reads as null.
    QVariant value() const;
    bool isNull() const;
    double asFloat() const;          ///< null gives 0; text is read with a full stop or the locale's decimal separator
    qint64 asInteger() const;        ///< null gives 0; floats are rounded to nearest
    QString asString() const;        ///< null gives ""; numbers in plain decimal with the locale's separator
    /// The text asString() gives for a value of any row (grids read rows without moving to them).
    static QString toText(const QVariant& value);
    DateTimeValue asDateTime() const;///< null gives 0
    QDateTime asQDateTime() const;   ///< null gives an invalid QDateTime
    QByteArray asBytes() const;

    /// Writes the current row's value; the dataset must be in Edit or Insert state.
    void setValue(const QVariant& value);

    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

private:
    Dataset* m_owner;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    ProviderFlags m_flags = ProviderFlag::InUpdate | ProviderFlag::InWhere;
    bool m_required = false;
};

} // namespace phmap::data
