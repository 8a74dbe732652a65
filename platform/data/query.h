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

    /// Declared parameters, in order of first occurrence.
    QList<BoundParam> params() const;
    /// Declares a parameter's type ahead of binding (as a form definition does).
    void declareParam(const QString& name, ParamType type);
    void setFloat(const QString& name, double value);
    void setInteger(const QString& name, qint64 value);
    void setDate(const QString& name, const QDate& value);
    void setText(const QString& name, const QString& value);
    void setNull(const QString& name);
    /// Binds by the declared type (a float parameter given a QString is converted, and so on).
    void setValue(const QString& name, const QVariant& value);

    /// Runs a statement that returns no rows; returns the rows affected.
    qint64 execute();

protected:
    void doOpen() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The in-memory copy of a query's result: open() opens the provider query, copies its whole
/// result and closes it again. This is the client dataset + provider pair of the module's chain.
class ClientDataset : public Dataset {
    Q_OBJECT
public:
    explicit ClientDataset(QObject* parent = nullptr);
    void setProvider(Query* query);
    Query* provider() const { return m_provider; }

protected:
    void doOpen() override;

private:
    Query* m_provider = nullptr;
};

} // namespace phmap::data
