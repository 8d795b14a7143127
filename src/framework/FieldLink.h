#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace orvex {

// Binds one control to one field of a dataset: tells the control when to
// show the field again (cursor moves, reopen, state changes, the field's own
// changes) and helps it write. Data-aware controls aggregate one.
//
// Controls hold typed text that is not yet in the record; updateRecord()
// asks every control bound to a dataset to write it, so a post started from
// a button that never took the focus (tool buttons don't) still sees what
// the user typed.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);
    ~FieldLink() override;

    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_fieldName; }
    // The bound field while the dataset is open and has it, else nullptr.
    data::Field *field() const;
    // The field's value, null while there is nothing to show.
    QVariant value() const;
    // True when the user may change the field now or after an edit().
    bool canModify() const;
    // Puts the dataset into edit when it is browsing; throws what edit()
    // throws (a BeforeEdit handler may refuse).
    void edit();
    // The user changed the control's value: starts the record's edit and
    // returns true; when the field cannot be changed now, `mostraValor` shows
    // the field again and false comes back; a refused edit shows the field
    // again and rethrows.
    bool iniciaAlteracao(const std::function<void()> &mostraValor);

    // Runs whenever the control should show the field again.
    std::function<void()> OnDataChange;
    // Writes what the control holds and the record lacks; set by the control.
    std::function<void()> OnUpdateData;

    // Asks every control bound to dataSet to write its pending text.
    static void updateRecord(data::DataSet *dataSet);

private:
    void dataChange();
    void connectDataSet();

    QPointer<data::DataSet> m_dataSet;
    const data::DataSet *m_registered = nullptr; // the registry's key, valid after the dataset is gone
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_startingEdit = false;
};

} // namespace orvex
