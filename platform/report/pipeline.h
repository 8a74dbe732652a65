#pragma once
// A pipeline is how a report reads rows: a cursor over a dataset. The engine moves the cursor with
// setCurrentRow() before it fires the events of a band and lays the band out, so report code that
// looks at "the current row" of the dataset behind it sees the row being printed.
//
// Ordering rule: a band's before-print event may close and re-open the dataset behind another
// pipeline. The engine therefore asks rowCount() again every time it needs it and keeps nothing it
// read from a pipeline across an event. Implementations must answer from the dataset's state at
// the time of the call.
//
// Owned by whoever owns the dataset (the report code); the report only points at it.
#include <QString>
#include <QVariant>

namespace phmap::report {

class Pipeline {
public:
    virtual ~Pipeline() = default;

    /// Rows the dataset holds now; 0 for a closed dataset.
    virtual int rowCount() const = 0;
    /// Moves the cursor. Precondition: 0 <= row < rowCount().
    virtual void setCurrentRow(int row) = 0;
    virtual int currentRow() const = 0;
    /// The value of a field of the current row, the name matched without regard to case.
    /// An unknown field or a cursor outside the rows gives an invalid QVariant.
    virtual QVariant value(const QString& field) const = 0;
};

} // namespace phmap::report
