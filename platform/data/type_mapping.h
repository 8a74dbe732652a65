#pragma once
// The data-type mapping rules of the main connection: how a result column that the server
// describes (kind, precision, scale) becomes a field of the module's datasets, and how each value
// is converted on the way. Both back ends (embedded server and Oracle driver) describe their columns
// as standin::Column so that one set of rules serves them.
//
//   NUMBER, precision 0-38, scale 1-38   -> Float
//   NUMBER, precision 0-2,  scale 0      -> Int8
//   NUMBER, precision 3-4,  scale 0      -> Int16
//   NUMBER, precision 5-8,  scale 0      -> Int32
//   DATE / TIMESTAMP                     -> DateTime
//   anything else keeps the driver's type (see mapColumnType for what that is here)
#include "platform/data/dataset.h"
#include "platform/standin/session.h"

namespace phmap::data {

/// The field a result column becomes.
FieldDef mapColumn(const standin::Column& column);
FieldType mapColumnType(standin::ColumnKind kind, int precision, int scale);

/// A value delivered by a back end converted to what a field of `type` holds: double for Float
/// (a whole number past 2^53 as qint64, or past 64 bits as its text, so no digit is lost),
/// qint64 for the integer types, QString, QDateTime, QByteArray; null stays null. Throws
/// phmap::Error when a number arrives as text that is not a number.
QVariant mapValue(FieldType type, const QVariant& value);

} // namespace phmap::data
