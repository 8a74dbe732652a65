#include "platform/data/client_dataset.h"

#include "platform/base/error.h"
#include "platform/data/query.h"

namespace phmap::data {

ClientDataset::ClientDataset(QObject* parent) : Dataset(parent) {}

ClientDataset::~ClientDataset() = default;

void ClientDataset::setProvider(Query* query)
{
    close();
    m_provider = query;
}

void ClientDataset::doOpen()
{
    if (!m_provider)
        throw Error(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    // A provider query left open would hand over an old result: always fetch afresh.
    m_provider->close();
    m_provider->open();
    QList<FieldDef> fields = m_provider->fieldDefs();
    QList<QVariantList> rows = m_provider->rows();
    m_provider->close();
    setData(fields, std::move(rows));
}

} // namespace phmap::data
