#pragma once
// An in-memory dataset: a list of fields and the whole of its rows, with a current row. This is the
// client dataset of the module's dataset chain (a query's result copied whole on open) and the base
// of Query. Datasets are closed, re-parameterised and re-opened, never filtered.
//
// Lifecycle: closed at creation; open() fills it (subclasses fetch in doOpen(); load() fills it from
// values given in code) and moves to the first row; close() drops fields and rows. Edits
// (edit/append, Field::setValue, post/cancel) change only the memory copy.
#include "platform/data/field.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <memory>
#include <vector>

namespace phmap::data {

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    /// Opens the dataset on the given fields and rows (values: double, qint64, QString, QDateTime,
    /// QByteArray or null). Closes it first if it is open.
    void load(const QList<FieldDef>& fields, QList<QVariantList> rows);

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    /// 0-based current row; -1 when closed or empty.
    int recNo() const { return isActive() && !m_rows.isEmpty() ? m_row : -1; }
    void first();
    void last();
    void next();   ///< past the last row sets eof() and stays on the last row
    void prior();  ///< before the first row sets bof() and stays on the first row
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const;
    QList<Field*> fields() const;
    /// The field of that name, compared without regard to case. Throws phmap::Error
    /// ("Field 'X' not found") when there is none.
    Field& fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;

    /// A value by row and column, without moving the current row (for grids and report pipelines).
    QVariant valueAt(int row, int column) const;
    /// The descriptions of the open dataset's fields, and all of its rows (implicitly shared,
    /// cheap to copy).
    QList<FieldDef> fieldDefs() const;
    QList<QVariantList> rows() const { return m_rows; }

    void edit();
    void append();
    void post();    ///< keeps the edited row; a Required field left null throws phmap::Error
    void cancel();

signals:
    void afterOpen();
    void afterClose();
    /// The current row changed (navigation, open, close).
    void afterScroll();
    /// A row's values changed through post().
    void rowPosted(int row);

protected:
    /// Fetches the data of an opening; the default keeps what load() gave. Subclasses call
    /// setData() from here.
    virtual void doOpen();
    void setData(const QList<FieldDef>& fields, QList<QVariantList> rows);

private:
    friend class Field;
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant& value);
    void setRow(int row);

    std::vector<std::unique_ptr<Field>> m_fields;
    struct KnownName {
        QString name;
        Field* field;
    };
    mutable std::vector<KnownName> m_knownNames;  ///< findField's answers for the current fields
    QList<QVariantList> m_rows;
    QVariantList m_editBuffer;
    State m_state = State::Inactive;
    int m_row = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_pendingLoad = false;
};

} // namespace phmap::data
