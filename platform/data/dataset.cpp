/*
 * Keeps a whole result in memory and moves a current row over it, with one edit buffer between the
 * fields and the stored rows. open() lets doOpen() supply data through setData(), then activates
 * the dataset and goes to the first row. edit() and append() fill the buffer, fields read and
 * write it through currentValue() and setCurrentValue(), and post() checks it and stores it as a
 * row while cancel() drops it. Field objects live until the next setData() or close(), so pointers
 * to them must not be kept longer.
 */
#include "platform/data/dataset.h"

#include "platform/base/error.h"

namespace phmap::data {

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

void Dataset::open()
{
    if (isActive())
        return;
    // Runs while the dataset is still inactive: if it throws, the dataset stays closed and no
    // signal is sent.
    doOpen();
    if (!m_pendingLoad && m_fields.empty())
        setData({}, {});
    m_pendingLoad = false;
    // Set before setRow(), because listeners of afterScroll ask isActive() and would otherwise
    // take the dataset for closed.
    m_state = State::Browse;
    setRow(0);
    emit afterOpen();
}

void Dataset::doOpen() {}

void Dataset::close()
{
    if (!isActive())
        return;
    m_state = State::Inactive;
    m_fields.clear();
    // These entries point into m_fields, so the two must be cleared together.
    m_knownNames.clear();
    m_rows.clear();
    m_editBuffer.clear();
    m_row = 0;
    m_eof = m_bof = true;
    emit afterClose();
}

// Replaces fields and rows but touches neither the state nor the current row; open() does that
// afterwards. Every earlier Field pointer becomes invalid here.
void Dataset::setData(const QList<FieldDef>& fields, QList<QVariantList> rows)
{
    m_fields.clear();
    m_knownNames.clear();
    m_fields.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(this, i, fields[i].name, fields[i].type, fields[i].size));
    // Each row gets exactly one value per field, padded with nulls or cut, so a field's index is
    // valid in each stored row and in an edit buffer copied from it.
    for (QVariantList& row : rows)
        row.resize(fields.size());
    m_rows = std::move(rows);
    m_pendingLoad = true;
}

void Dataset::load(const QList<FieldDef>& fields, QList<QVariantList> rows)
{
    close();
    setData(fields, std::move(rows));
    open();
}

void Dataset::setRow(int row)
{
    if (m_rows.isEmpty()) {
        m_row = 0;
        m_eof = m_bof = true;
    } else {
        // Out-of-range rows are pulled in: with 5 rows, 9 becomes 4 and -3 becomes 0.
        m_row = std::clamp(row, 0, int(m_rows.size()) - 1);
        m_eof = m_bof = false;
    }
    emit afterScroll();
}

void Dataset::first()
{
    if (isActive()) {
        setRow(0);
        // Set after setRow(), which clears both flags. last() does the same with m_eof.
        m_bof = true;
    }
}

void Dataset::last()
{
    if (isActive()) {
        setRow(int(m_rows.size()) - 1);
        m_eof = true;
    }
}

void Dataset::next()
{
    if (!isActive() || m_rows.isEmpty())
        return;
    // Staying on the last row lets a loop of "until eof(), then next()" visit each row once: with
    // 3 rows, the third next() finds 2 + 1 >= 3 and sets the flag without moving or signalling.
    if (m_row + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setRow(m_row + 1);
}

void Dataset::prior()
{
    if (!isActive() || m_rows.isEmpty())
        return;
    if (m_row == 0) {
        m_bof = true;
        return;
    }
    setRow(m_row - 1);
}

void Dataset::moveTo(int row)
{
    if (isActive())
        setRow(row);
}

Field& Dataset::field(int index) const
{
    Q_ASSERT(index >= 0 && index < int(m_fields.size()));
    return *m_fields[size_t(index)];
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> result;
    result.reserve(qsizetype(m_fields.size()));
    for (const auto& f : m_fields)
        result.append(f.get());
    return result;
}

Field* Dataset::findField(const QString& name) const
{
    // Reports ask for the same few names on every row they print, nearly always through the very
    // same string: comparing its address answers them without hashing or comparing characters.
    // An entry keeps its string, so no other string can take that address while it is known. The
    // answer (a miss too) holds until the fields are made again.
    for (const KnownName& known : m_knownNames)
        if (known.name.constData() == name.constData() && known.name.size() == name.size())
            return known.field;
    // Catches equal text held in another string. This comparison minds case, so "Name" and "NAME"
    // get an entry each, both leading to the same field.
    for (const KnownName& known : m_knownNames)
        if (known.name == name)
            return known.field;
    Field* found = nullptr;
    // When two fields differ in case alone or share a name, the first one is found.
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) {
            found = f.get();
            break;
        }
    m_knownNames.push_back({name, found});
    return found;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw Error(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

// Reads the stored rows, so an edit shows here once it is posted, not before. Positions out of
// range give a null value.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

QList<FieldDef> Dataset::fieldDefs() const
{
    QList<FieldDef> defs;
    defs.reserve(qsizetype(m_fields.size()));
    for (const auto& f : m_fields)
        defs.append({f->fieldName(), f->dataType(), f->size()});
    return defs;
}

// During an edit or insert the fields read the buffer and so see their own unposted changes.
QVariant Dataset::currentValue(int column) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_editBuffer.value(column);
    if (!isActive() || m_rows.isEmpty())
        return {};
    return m_rows[m_row].value(column);
}

void Dataset::setCurrentValue(int column, const QVariant& value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    m_editBuffer[column] = value;
}

void Dataset::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    // There is no row to copy, so editing an empty dataset starts a new one.
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    m_editBuffer = m_rows[m_row];
    m_state = State::Edit;
}

void Dataset::append()
{
    if (!isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    // All values start as null. The current row is left alone until post(), so cancel() returns to
    // where the insert began.
    m_editBuffer = QVariantList(qsizetype(m_fields.size()));
    m_state = State::Insert;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Checked before anything is stored: a failed post leaves the buffer and the edit state as
    // they were, and the caller can correct the value and post again or cancel.
    for (const auto& f : m_fields)
        if (f->required() && m_editBuffer.value(f->index()).isNull())
            throw Error(QStringLiteral("Field '%1' must have a value").arg(f->fieldName()));
    if (m_state == State::Insert) {
        m_rows.append(m_editBuffer);
        // A new row goes to the end and becomes the current one.
        m_row = int(m_rows.size()) - 1;
    } else {
        m_rows[m_row] = m_editBuffer;
    }
    m_editBuffer.clear();
    m_state = State::Browse;
    m_eof = m_bof = false;
    // Sent last, when the row is stored and the state is Browse again, so listeners read the new
    // values.
    emit rowPosted(m_row);
}

void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_editBuffer.clear();
        m_state = State::Browse;
    }
}

} // namespace phmap::data
