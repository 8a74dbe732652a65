#pragma once
// The in-memory copy of a query's result: open() opens the provider query, copies its whole result
// (fields and rows) and closes the query again. This is the client dataset + provider pair of the
// module's dataset chain; parameters are set on the provider query, never here. Edits stay in
// this copy. The provider is not owned; it must outlive every open() of this dataset.
#include "platform/data/dataset.h"

namespace phmap::data {

class Query;

class ClientDataset : public Dataset {
    Q_OBJECT
public:
    explicit ClientDataset(QObject* parent = nullptr);
    ~ClientDataset() override;
    void setProvider(Query* query);
    Query* provider() const { return m_provider; }

protected:
    /// Throws phmap::Error without a provider, and whatever the provider's opening throws.
    void doOpen() override;

private:
    Query* m_provider = nullptr;
};

} // namespace phmap::data
