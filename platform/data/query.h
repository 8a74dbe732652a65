#pragma once
// A statement on a Connection: stored lines joined with line breaks, named parameters declared
// with a type, opened (a dataset of the whole result) or executed. Parameter names are matched
// without regard to case, and a name that occurs several times in the statement is one parameter.
//
// Lifecycle: create on a connection; set the lines; setFloat/setInteger/setDate/setText for each
// parameter; open() or execute(); close() before binding new values and opening again. A query
// made for one task is owned by a std::unique_ptr (or a Qt parent) so it is released on every path.
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

#include <QDate>

namespace phmap::data {

class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Query() override;

    Connection* connection() const;
    void setConnection(Connection* connection);

    /// Stored lines. Changing them closes the query and re-declares the parameters from the text
    /// (":name" outside literals and comments), keeping values already bound to the same names.
    QStringList sql() const;
    void setSql(const QStringList& lines);
    void addLine(const QString& line);
    void clearSql();
    /// The statement as sent: the lines joined with "\n".
    QString text() const;

    /// Declared parameters, in order of first occurrence; a parameter never bound reads as a null
    /// value.
    QList<BoundParam> params() const;
    bool hasParam(const QString& name) const;
    /// Declares a parameter's type ahead of binding (as a form definition does). The declaration
    /// is remembered by name, so it also applies when the name appears in later lines.
    void declareParam(const QString& name, ParamType type);
    /// Typed binds; each sets the parameter's type too. A name that is not in the statement throws
    /// phmap::Error ("Parameter 'X' not found"). Values stay bound across close/open.
    void setFloat(const QString& name, double value);
    void setInteger(const QString& name, qint64 value);
    void setDate(const QString& name, const QDate& value);
    void setText(const QString& name, const QString& value);
    /// NULL of the parameter's type. An empty text is sent as it is: the server treats it as NULL.
    void setNull(const QString& name);
    /// Binds by the declared type (a float parameter given a QString is read as a number with a
    /// full stop or the locale's decimal separator, and so on); an undeclared parameter takes the
    /// value's own type. Throws phmap::Error for a value that does not convert.
    void setValue(const QString& name, const QVariant& value);

    /// Runs a statement that returns no rows; returns the rows affected. The query's dataset is
    /// left as it is. A parameter with neither a type nor a value throws phmap::Error before
    /// anything is sent; one with a type and no value is sent as NULL.
    qint64 execute();

protected:
    void doOpen() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace phmap::data

// Kept here as well: the dataset chain is always used together.
#include "platform/data/client_dataset.h"

