/*
 * Connects controls to dataset fields and tracks which links belong to which dataset. Dataset
 * signals lead to dataChange(), which has the control reload; in the other direction, the hook run
 * on a post walks the shared registry and has each link write its pending value. A link moves
 * between registry entries in setDataSource() and leaves in its destructor, so the registry holds
 * no destroyed links.
 */
#include "FieldLink.h"

#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QHash>
#include <QList>

namespace orvex {

namespace {
QMultiHash<const data::DataSet *, FieldLink *> &registry()
{
    static QMultiHash<const data::DataSet *, FieldLink *> links;
    return links;
}
} // namespace

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{
    // Every post asks the controls bound to its dataset for their pending text.
    static const bool hooked = [] {
        data::DataSet::setUpdateRecordHook([](data::DataSet &ds) { FieldLink::updateRecord(&ds); });
        return true;
    }();
    Q_UNUSED(hooked);
}

FieldLink::~FieldLink()
{
    // Uses the raw key because m_dataSet turns null when the dataset dies.
    registry().remove(m_registered, this);
}

void FieldLink::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    // The old connections and registry entry go first; otherwise the former dataset would still
    // refresh this control and rebinding to the same one would register it twice.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    registry().remove(m_registered, this);
    m_registered = dataSet;
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (m_dataSet) {
        registry().insert(m_registered, this);
        connectDataSet();
    }
    // Runs for a null dataset too, so the control can clear what it was showing.
    dataChange();
}

void FieldLink::connectDataSet()
{
    data::DataSet *ds = m_dataSet.data();
    auto refresh = [this] { dataChange(); };
    m_connections << connect(ds, &data::DataSet::rowsReset, this, refresh)
                  << connect(ds, &data::DataSet::currentChanged, this, refresh)
                  << connect(ds, &data::DataSet::stateChanged, this, refresh)
                  // A change of another field of the record being edited is not ours:
                  // reloading would throw away what the user is typing here.
                  << connect(ds, &data::DataSet::rowChanged, this,
                             [this](int row) {
                                 if (m_dataSet && !m_dataSet->isEditing() && row == m_dataSet->recNo())
                                     dataChange();
                             })
                  << connect(ds, &data::DataSet::fieldChanged, this,
                             [this](data::Field *f) {
                                 if (f && f->name().compare(m_fieldName, Qt::CaseInsensitive) == 0)
                                     dataChange();
                             })
                  << connect(ds, &QObject::destroyed, this, [this] {
                         // QPointers are already null when destroyed is emitted, so the key serves
                         // only to find the entry, and the refresh then sees no field.
                         registry().remove(m_registered, this);
                         m_registered = nullptr;
                         dataChange();
                     });
}

data::Field *FieldLink::field() const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_fieldName.isEmpty())
        return nullptr;
    // Looked up by name on every call instead of being cached, so no field pointer is kept across
    // a close and reopen.
    return m_dataSet->findField(m_fieldName);
}

QVariant FieldLink::value() const
{
    data::Field *f = field();
    if (!f || (m_dataSet->isEmpty() && !m_dataSet->isEditing()))
        return {};
    return f->value();
}

bool FieldLink::canModify() const
{
    data::Field *f = field();
    return f && !f->isReadOnly() && !f->isCalculated();
}

bool FieldLink::iniciaAlteracao(const std::function<void()> &mostraValor)
{
    if (!canModify()) {
        mostraValor();
        return false;
    }
    try {
        edit();
    } catch (...) {
        mostraValor();
        throw;
    }
    return true;
}

void FieldLink::edit()
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->isEditing())
        return;
    // The record keeps its values: the control keeps what the user is typing.
    m_startingEdit = true;
    try {
        m_dataSet->edit();
    } catch (...) {
        m_startingEdit = false;
        throw;
    }
    m_startingEdit = false;
}

void FieldLink::dataChange()
{
    if (OnDataChange && !m_startingEdit)
        guarded([this] { OnDataChange(); });
}

void FieldLink::updateRecord(data::DataSet *dataSet)
{
    if (!dataSet)
        return;
    // Copy: writing may rebind or destroy controls.
    const QList<FieldLink *> links = registry().values(dataSet);
    for (FieldLink *link : links) {
        // An earlier handler may have destroyed or rebound this link, so it is dereferenced only
        // while still registered here. An exception ends the loop and reaches the caller, leaving
        // later links unasked.
        if (registry().contains(dataSet, link) && link->OnUpdateData)
            link->OnUpdateData();
    }
}

} // namespace orvex
